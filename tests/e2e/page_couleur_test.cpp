// La couleur d'accent des slides dans la vraie fenêtre : un jour blanc (temps de Pâques) montre
// barres et numéros de versets dans l'or lisible que le programme a choisi, et sa couverture
// garde le nom de la couleur du jour.

#include <gtest/gtest.h>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using CouleurSlides = PageTest;

// L'état de la page, pour lire le deck reçu (le module est partagé avec la page elle-même).
constexpr const char* exposer_etat = R"(
  const fin = arguments[arguments.length - 1];
  import("./js/etat.js").then((m) => { window.__etat = () => m.etat; fin(true); });
)";

TEST_F(CouleurSlides, UnJourBlancDessineLesAccentsEnOrLisible) {
  ouvrir();
  Json culte = culte_exemple();
  culte["date"] = "2025-05-04";  // 2e dimanche du temps de Pâques : blanc
  remplir(culte);
  construire();
  ASSERT_TRUE(attendre("document.getElementById('compteur').textContent.startsWith('1 / ')"));
  js_async(exposer_etat);
  EXPECT_EQ(js("return [window.__etat().deck.couleur_hex, window.__etat().deck.accent_hex];"),
            Json::array({"#F8F8F8", "#8A6D1A"}));

  // La couverture : la barre en or, le nom de la couleur du jour inchangé.
  const std::string or_lisible = "rgb(138, 109, 26)";
  EXPECT_EQ(js("return getComputedStyle(document.querySelector('#slide .barre-slide')).backgroundColor;"), or_lisible);
  EXPECT_EQ(js("return [...document.querySelectorAll('#slide .z')].map((e) => e.textContent)"
               ".filter((t) => t.startsWith('Couleur liturgique'));"),
            Json::array({"Couleur liturgique : Blanc — Fotsy"}));

  // Une lecture : numéros de versets et barre sous les en-têtes en or.
  const Json i = js(R"(return window.__etat().deck.slides.findIndex((s) => s.contenu.type === 'bilingue' &&
                         s.contenu.fr.some((p) => p.style === 'verset' && p.numero !== null));)");
  ASSERT_TRUE(i.is_number_integer() && i.get<int>() >= 0) << i.dump();
  js("import('./js/vues/apercu.js').then((m) => m.afficher(arguments[0]));", Json::array({i}));
  ASSERT_TRUE(attendre("document.getElementById('compteur').textContent.startsWith('" +
                       std::to_string(i.get<int>() + 1) + " / ')"));
  const Json vus = js(R"(
    const numeros = [...document.querySelectorAll('#slide .para.verset .num')];
    return { nombre: numeros.length, couleurs: [...new Set(numeros.map((n) => getComputedStyle(n).color))],
             barre: getComputedStyle(document.querySelector('#slide .barre-slide')).backgroundColor };
  )");
  EXPECT_GE(vus["nombre"].get<int>(), 1) << vus.dump();
  EXPECT_EQ(vus["couleurs"], Json::array({or_lisible}));
  EXPECT_EQ(vus["barre"], or_lisible);

  // Un deck qui ne porte pas l'accent (fait à la main) : sa couleur liturgique, ou le bleu par défaut.
  EXPECT_EQ(js_async(R"(
    const fin = arguments[arguments.length - 1];
    import("./js/dessin_slide.js").then((m) => fin([
      m.couleurAccent({ couleur_hex: "#F8F8F8", accent_hex: "#8A6D1A" }),
      m.couleurAccent({ couleur_hex: "#5B2A86" }), m.couleurAccent({ couleur_hex: "" }), m.couleurAccent(null)]));
  )"),
            Json::array({"#8A6D1A", "#5B2A86", "#1E3A8A", "#1E3A8A"}));
}

}  // namespace
}  // namespace orisande::e2e
