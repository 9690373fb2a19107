// Le calendrier contre le serveur d'API de test : pericopes_du_mois et la commande pericopes_mois.

#include <gtest/gtest.h>

#include "api/requete_api.hpp"
#include "commandes/commandes_contenu.hpp"
#include "contenu/calendrier.hpp"
#include "contenu/membres_json.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::contenu {
namespace {

// googletest builds a new fixture for each test, so the request counts below start from a new
// server. etat is built from serveur.base() and dossier.chemin(); members are initialised in
// declaration order, so it has to stay last.
class CalendrierApi : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  test::ServeurApi serveur;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
};

TEST_F(CalendrierApi, PericopesDuMoisDansLOrdreDuCalendrier) {
  auto liste = pericopes_du_mois(source_api(etat.acces), 2025, 6);
  ASSERT_TRUE(liste) << liste.error();
  ASSERT_EQ(liste->size(), 4u);
  const Pericope& premier = (*liste)[0];
  EXPECT_EQ(premier.date, "2025-06-01");
  EXPECT_EQ(premier.titre_fr, "6e dimanche après Pâques");
  EXPECT_EQ(premier.titre_mg, "Alahady faha-6 aorian'ny Paska");
  EXPECT_EQ(premier.priere_mg, "Tompo ô,\narovy izahay.");
  EXPECT_EQ(premier.lectures_mg.at("gospel"), "Matio 25 : 31-40");
  // The raw API entry is kept beside the parsed fields: chapter 25 here is the same 25 as in
  // "Matio 25 : 31-40" above.
  EXPECT_EQ(pointe(premier.entree_api, "/readings_i18n/fr/gospel/segments/0/chapter")->get<int>(), 25);
  EXPECT_EQ((*liste)[1].titre_fr, "Pentecôte");  // « title_fr » vide : la clé décide
  EXPECT_EQ((*liste)[1].couleur_hex, "#1E3A8A");
  // Such an entry is kept rather than dropped, with an empty date and a filled-in colour, so the
  // list still holds four elements and the Trinity stays at index 3.
  EXPECT_EQ((*liste)[2].date, "");  // une entrée qui n'est pas un objet
  EXPECT_EQ((*liste)[2].couleur_hex, "#1E3A8A");
  EXPECT_EQ((*liste)[3].titre_fr, "Dimanche de la Trinité");
  EXPECT_EQ((*liste)[3].titre_mg, "");
  // The month goes into the path without zero padding, 6 and not 06, and one request serves the
  // whole month.
  EXPECT_EQ(serveur.requetes("/v1/pericope/calendar/2025/6"), 1);
}

TEST_F(CalendrierApi, CommandeRepondLesResumes) {
  auto r = commandes::commande_pericopes_mois(etat, 2025, 6);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->is_array());
  ASSERT_EQ(r->size(), 4u);
  // Comparing the dumped text fixes the key order as well as the values. The summary leaves out
  // priere_mg and entree_api, which Pericope does carry.
  EXPECT_EQ((*r)[0].dump(),
            R"({"date":"2025-06-01","key":"DIMANCHE_VI_AD_PAQUES","titre_fr":"6e dimanche après Pâques",)"
            R"("titre_mg":"Alahady faha-6 aorian'ny Paska","theme_fr":"La foi et les œuvres",)"
            R"("theme_mg":"Ny finoana sy ny asa","couleur_hex":"#F8F8F8","couleur_fr":"Blanc",)"
            R"("lectures_fr":{"epistle":"Jacques 2 : 14-18","gospel":"Matthieu 25 : 31-40",)"
            R"("old_testament":"Michée 6 : 6-8"},"lectures_mg":{"epistle":"Jakoba 2 : 14-18",)"
            R"("gospel":"Matio 25 : 31-40","old_testament":"Mika 6 : 6-8"}})");
  // Le mois déjà vu vient du cache.
  ASSERT_TRUE(commandes::commande_pericopes_mois(etat, 2025, 6));
  // The count covers both calls above: a second request would make it 2.
  EXPECT_EQ(serveur.requetes("/v1/pericope/calendar/2025/6"), 1);
}

TEST_F(CalendrierApi, DocumentQuiNEstPasUnTableau) {
  // For month 7 a document of the wrong shape is a success with an empty array, not an error.
  auto r = commandes::commande_pericopes_mois(etat, 2025, 7);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, Json::array());
}

TEST_F(CalendrierApi, EchecDeLaRequeteRenduTelQuel) {
  // The scripted answer must be in place before the loop asks for month 8. Months 9 and 13 have
  // none and end in a 404, whose message is appended after the colon, while the 500 leaves nothing
  // there.
  serveur.repondre("/v1/pericope/calendar/2025/8", test::ReponseScriptee::erreur_html());
  struct Cas {
    std::uint32_t mois;
    std::string erreur;
  };
  const std::vector<Cas> cas = {
      {8, "HTTP 500 sur /v1/pericope/calendar/2025/8 : "},
      {9, "HTTP 404 sur /v1/pericope/calendar/2025/9 : Introuvable : /v1/pericope/calendar/2025/9"},
      {13, "HTTP 404 sur /v1/pericope/calendar/2025/13 : Introuvable : /v1/pericope/calendar/2025/13"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mois);
    auto r = commandes::commande_pericopes_mois(etat, 2025, c.mois);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.erreur);
  }
  // L'année s'écrit en décimal, signe compris ; le mois n'est pas contrôlé ici.
  ASSERT_FALSE(commandes::commande_pericopes_mois(etat, -5, 0));
  // The failure alone could come from a local check; the count shows that year -5 and month 0
  // really reached the server.
  EXPECT_EQ(serveur.requetes("/v1/pericope/calendar/-5/0"), 1);
}

TEST(CalendrierSansReseau, MessageDeConnexion) {
  test::DossierTemporaire dossier;
  // No test server is started here: the test relies on nothing listening on port 1 of the local
  // machine.
  const commandes::Etat etat = test::etat_de_test("http://127.0.0.1:1", dossier.chemin());
  auto r = commandes::commande_pericopes_mois(etat, 2025, 6);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Connexion impossible à http://127.0.0.1:1/v1/pericope/calendar/2025/6 : "))
      << r.error();
}

}  // namespace
}  // namespace orisande::contenu
