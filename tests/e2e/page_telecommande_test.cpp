// La télécommande dans la vraie fenêtre, sur un bureau à deux écrans : arrêtée au lancement,
// mise en marche sur 127.0.0.1 par son bouton, son code QR (lu par zbarimg sur une capture de la
// fenêtre) donne exactement l'adresse affichée, un « suivant » d'un téléphone fait avancer
// l'écran de projection et la console, « Révoquer » périme l'ancienne clé sans toucher à la
// projection, et un second clic l'arrête.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;

const std::string script_telephone = std::string(ORISANDE_FIXTURES) + "/../node/client_ws.mjs";

class Telecommande : public PageTest {
 protected:
  static void SetUpTestSuite() { preparer_bureau(Ecrans::deux); }

  /// Un téléphone (node) qui vit `scenario` ; ce qu'il rapporte.
  Json telephone(const Json& scenario) {
    const auto e = test::lancer_programme("/usr/bin/env", {"node", script_telephone, scenario.dump()},
                                          dossier_->chemin(), {}, 60s);
    EXPECT_EQ(e.code, 0) << e.erreurs;
    try {
      return Json::parse(e.sortie);
    } catch (const std::exception&) {
      ADD_FAILURE() << "sortie du téléphone illisible : " << e.sortie << e.erreurs;
      return Json::object();
    }
  }
};

TEST_F(Telecommande, UnTelephoneFaitAvancerLEcranDeProjectionEtLeCodeQrDonneLAdresseExacte) {
  construire_exemple();
  EXPECT_EQ(js("return document.getElementById('btn_telecommande').getAttribute('aria-pressed');"), "false");
  EXPECT_EQ(texte("#telecommande_etat"), "Arrêtée : rien n'écoute sur le réseau.");

  ASSERT_TRUE(
      attendre("[...document.getElementById('telecommande_adresse').options].some((o) => o.value === '127.0.0.1')"));
  js("const s = document.getElementById('telecommande_adresse'); s.value = '127.0.0.1'; "
     "s.dispatchEvent(new Event('change'));"
     // Le pied du panneau, toujours visible, couvrirait le bouton tout en bas de la vue.
     "document.getElementById('btn_telecommande').scrollIntoView({ block: 'center' });");
  cliquer("#btn_telecommande");
  ASSERT_TRUE(attendre("!document.getElementById('telecommande_boite').hidden"));
  const std::string url = texte("#telecommande_url");
  ASSERT_TRUE(std::regex_match(url, std::regex(R"(http://127\.0\.0\.1:\d+/#k=[0-9a-f]{32})"))) << url;
  EXPECT_EQ(texte("#telecommande_url_scene"), std::regex_replace(url, std::regex("/#k="), "/scene#k="));

  // Le code QR, tel qu'il est à l'écran, donne exactement l'adresse écrite dessous.
  const auto png = session_->capture_png();
  ASSERT_TRUE(png) << png.error();
  const auto capture = dossier_->chemin() / "panneau.png";
  test::ecrire_texte(capture, *png);
  const auto lu = test::lancer_programme("/usr/bin/zbarimg", {"--raw", "-q", capture.string()}, dossier_->chemin());
  EXPECT_EQ(lu.sortie, url + "\n") << lu.erreurs;

  // La boîte se ferme (le serveur reste en marche) ; la projection sur le second écran, puis
  // « suivant » depuis un téléphone.
  cliquer("#telecommande_fermer");
  ASSERT_TRUE(attendre("document.getElementById('telecommande_boite').hidden"));
  EXPECT_THAT(texte("#telecommande_etat"), ::testing::StartsWith("En marche sur 127.0.0.1:"));
  cliquer("#btn_projeter");
  ASSERT_TRUE(attendre("document.body.classList.contains('en-console') && !document.getElementById('console').hidden"));
  const std::string ws = "ws://" + url.substr(7, url.find('/', 7) - 7) + "/ws?k=" + url.substr(url.find("#k=") + 3);
  const std::string origine = url.substr(0, url.find('/', 7));
  const Json r = telephone({{"url", ws}, {"origine", origine}, {"ordres", {"suivant"}}});
  EXPECT_EQ(r["statut"], 101);
  ASSERT_EQ(r["etats"].size(), 2U) << r.dump();
  EXPECT_EQ(r["etats"][0]["index"], 0);
  EXPECT_EQ(r["etats"][0]["total"], 122);
  EXPECT_EQ(r["etats"][1]["index"], 1);
  ASSERT_TRUE(attendre("document.getElementById('console_compteur').textContent === '2 / 122'", 60s));

  // L'écran de projection a suivi, exactement comme pour une touche de la console.
  const auto principale = session_->fenetre_courante();
  ASSERT_TRUE(principale);
  std::string publique;
  for (int essai = 0; essai < 100 && publique.empty(); ++essai) {
    if (const auto toutes = session_->fenetres()) {
      for (const auto& h : *toutes)
        if (h != *principale) publique = h;
    }
    if (publique.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(publique.empty());
  ASSERT_TRUE(session_->changer_de_fenetre(publique));
  EXPECT_TRUE(attendre("document.body.dataset.index === '1'", 60s));
  ASSERT_TRUE(session_->changer_de_fenetre(*principale));

  // « Révoquer », dans la boîte rouverte : une nouvelle adresse, l'ancienne clé ne passe plus.
  js("document.getElementById('btn_afficher_code').scrollIntoView({ block: 'center' });");
  cliquer("#btn_afficher_code");
  ASSERT_TRUE(attendre("!document.getElementById('telecommande_boite').hidden"));
  cliquer("#btn_revoquer");
  ASSERT_TRUE(attendre("document.getElementById('telecommande_url').textContent !== " + Json(url).dump()));
  const std::string nouvelle = texte("#telecommande_url");
  EXPECT_EQ(nouvelle.substr(0, nouvelle.find("#k=")), url.substr(0, url.find("#k=")));
  EXPECT_EQ(telephone({{"url", ws}, {"origine", origine}})["statut"], 403);
  touche("Escape");
  ASSERT_TRUE(attendre("document.getElementById('telecommande_boite').hidden"));
  // Échap a fermé la boîte, pas la projection.
  EXPECT_EQ(js("return document.body.classList.contains('en-console');"), true);

  // Un second clic arrête le serveur : plus rien ne répond à cette adresse.
  js("document.getElementById('btn_telecommande').scrollIntoView({ block: 'center' });");
  cliquer("#btn_telecommande");
  ASSERT_TRUE(attendre("document.getElementById('btn_afficher_code').hidden"));
  EXPECT_EQ(texte("#telecommande_etat"), "Arrêtée : rien n'écoute sur le réseau.");
  const Json apres = telephone({{"url", ws}, {"origine", origine}});
  EXPECT_EQ(apres["statut"], nullptr);
  EXPECT_EQ(apres["erreur"], "ECONNREFUSED");
}

}  // namespace
}  // namespace orisande::e2e
