// L'audit d'accessibilité axe-core sur la vraie page, dans chacun de ses états : au démarrage,
// après une construction, éditeur ouvert, « À propos » ouvert, télécommande en marche avec sa
// boîte ouverte, en projection. Aucune violation grave ou critique n'est admise.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;

class Accessibilite : public PageTest {
 protected:
  /// Les violations graves et critiques de la page telle qu'elle est : règle, gravité et
  /// quelques éléments en cause.
  Json violations_graves() {
    // The library text is read from disk once per test process, on the first audit, and kept for
    // the following ones.
    static const std::string axe = test::lire_texte(ORISANDE_AXE);
    // The script stays in the page between audits, so it is injected once per page load. A reload
    // would clear window.axe and this test would inject it again.
    if (js("return typeof window.axe;") != "object") {
      auto r = session_->executer(axe + "\n;return typeof window.axe;");
      EXPECT_TRUE(r && *r == "object") << (r ? r->dump() : r.error());
    }
    // The last script argument is the callback that ends the wait. If the audit itself fails, the
    // rejection becomes an array of one entry named "axe", so the caller sees a non-empty list
    // with the reason and not a page without violations.
    return js_async(R"(
      const fin = arguments[arguments.length - 1];
      // Un fondu d'apparition en cours fausserait le contraste mesuré : l'audit attend la fin
      // des animations finies (les indicateurs qui tournent sans fin ne comptent pas).
      const finies = document.getAnimations()
        .filter((a) => a.effect && a.effect.getComputedTiming().iterations !== Infinity);
      Promise.all(finies.map((a) => a.finished.catch(() => null)))
        .then(() => axe.run(document, { resultTypes: ["violations"] })).then(
        (r) => fin(r.violations
          .filter((v) => v.impact === "serious" || v.impact === "critical")
          .map((v) => ({ regle: v.id, gravite: v.impact, aide: v.help,
                         elements: v.nodes.slice(0, 4).map((n) => n.target.join(" ") + " : " +
                           n.any.concat(n.all, n.none).map((c) => c.message).join(" ")) }))),
        (e) => fin([{ regle: "axe", aide: String(e) }]));
    )");
  }
};

TEST_F(Accessibilite, AucuneViolationGraveDansLesEtatsDeLaPage) {
  struct Etat {
    std::string nom;
    std::function<void()> preparer;
  };
  // The states form a chain: each one starts from the page left by the one before, with no reload.
  // The editor needs the deck built in the second state, and the later states begin with Escape to
  // close what was open. Moving or removing an entry therefore changes what the next ones audit.
  const std::vector<Etat> etats = {
      {"au démarrage",
       [&] {
         attendre(
             "!document.getElementById('pericope').textContent.startsWith('Chargement') && "
             "!document.querySelector('.verif.attente')");
       }},
      {"après une construction",
       [&] {
         remplir(culte_exemple());
         construire();
         attendre("document.getElementById('compteur').textContent === '1 / 122'");
       }},
      {"éditeur ouvert",
       [&] {
         js("document.querySelector('.vignette[data-i=\"5\"]').click();");
         cliquer("#btn_modifier");
         attendre("!document.getElementById('editeur').hidden");
       }},
      {"« À propos » ouvert",
       [&] {
         touche("Escape");
         cliquer("#btn_apropos");
         attendre("!document.getElementById('apropos').hidden");
       }},
      {"télécommande en marche, sa boîte ouverte",
       [&] {
         touche("Escape");
         attendre("document.getElementById('telecommande_adresse').options.length > 0");
         // The address can be chosen once the list has options, hence the wait above: a select
         // given a value that none of its options has ends up with nothing selected.
         js("const s = document.getElementById('telecommande_adresse'); s.value = '127.0.0.1'; "
            "document.getElementById('btn_telecommande').click();");
         attendre("!document.getElementById('telecommande_boite').hidden");
       }},
      {"en projection",
       [&] {
         touche("Escape");
         attendre("document.getElementById('telecommande_boite').hidden");
         cliquer("#btn_projeter");
         attendre("document.body.classList.contains('projection')");
       }},
  };
  ouvrir();
  for (const auto& e : etats) {
    SCOPED_TRACE(e.nom);
    e.preparer();
    const Json v = violations_graves();
    // The type is checked as well as the emptiness, because an empty JSON null also counts as
    // empty and would let a script that returned nothing pass.
    EXPECT_TRUE(v.is_array() && v.empty()) << v.dump(2);
  }
}

}  // namespace
}  // namespace orisande::e2e
