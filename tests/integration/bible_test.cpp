// Les lectures bibliques contre le serveur d'API de test : index, chapitres, verifier_reference.

#include <gtest/gtest.h>

#include "api/requete_api.hpp"
#include "commandes/commandes_contenu.hpp"
#include "contenu/bible.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::contenu {
namespace {

// Follows a Bible reference from the typed text to the verses of both languages, against a fixture
// server. The index is built first from the two book lists, the text is then read into segments
// with its help, and the chapters are loaded last. The tests go through the whole verification
// command or call these steps separately. Request counts show which documents were fetched and
// that repeated use does not ask for them again.
class BibleApi : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  test::ServeurApi serveur;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
};

// Book names are accepted in either language, without accents or capitals, and with a longer
// title. The number in brackets counts verses found, not the width of the range: 38-45 spans eight
// numbers but only two exist. A verse named twice counts twice, so 16-18 followed by 16 gives 4. A
// segment without a chapter takes the previous one.
TEST_F(BibleApi, VerificationsReussies) {
  struct Cas {
    std::string reference;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {"Romains 8:18-25", "Romains 8 : 18-25 — Romana 8 : 18-25 (8 versets)"},
      {"epitre aux romains 8:18", "Romains 8 : 18 — Romana 8 : 18 (1 versets)"},
      {"ROMAINS 8 : 38 - 45", "Romains 8 : 38-45 — Romana 8 : 38-45 (2 versets)"},
      {"Jaona 3:16-18, 16", "Jean 3 : 16-18, 3 : 16 — Jaona 3 : 16-18, 3 : 16 (4 versets)"},
      {"1 Pierre 2:1", "1PE 2 : 1 — 1 Petera 2 : 1 (1 versets)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.reference);
    auto r = commandes::commande_verifier_reference(etat, c.reference);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, Json(c.attendu));
  }
  EXPECT_EQ(serveur.requetes("/v1/fr/books"), 1);  // les listes viennent ensuite du cache
  EXPECT_EQ(serveur.requetes("/v1/mg/books"), 1);
}

// The upper bound exceeds a signed 32-bit integer but fits an unsigned one. The result lists only
// verses present in a chapter, so a huge range stays cheap to load and is still shown as typed.
TEST_F(BibleApi, VersetsDesDeuxLangues) {
  auto index = index_des_livres(source_api(etat.acces));
  ASSERT_TRUE(index) << index.error();
  auto segments = lire_reference("Jean 3:1-4000000000", *index);
  ASSERT_TRUE(segments) << segments.error();
  auto lecture = charger_lecture(source_api(etat.acces), *segments);
  ASSERT_TRUE(lecture) << lecture.error();
  EXPECT_EQ(lecture->reference_fr, "Jean 3 : 1-4000000000");
  EXPECT_EQ(lecture->reference_mg, "Jaona 3 : 1-4000000000");
  // Each row holds the number, the French text and the Malagasy text, matched by number. A verse
  // known to one language keeps an empty text for the other, verse 20 is kept with both empty, and
  // verse 19 is left out altogether. Line breaks inside a verse are preserved.
  const std::vector<Verset> attendu = {
      {16, "Car Dieu a tant aimé\nle monde !", "Fa toy izao no nitiavan'Andriamanitra izao tontolo izao"},
      {17, "Dieu n'a pas envoyé son Fils.", "Fa Andriamanitra tsy naniraka ny Zanaka"},
      {18, "", "Izay mino Azy tsy helohina"},
      {20, "", ""},
      {21, "au-delà de 32 bits : les 32 bits bas, 21", ""},
      {22, "", "Taorian'izany"},
  };
  EXPECT_EQ(lecture->versets, attendu);
}

TEST_F(BibleApi, ReferencesDonneesEtSegmentsMultiples) {
  // The first segment runs backwards, from 17 to 16, and yields no verse, though it still appears
  // in the generated reference.
  const std::vector<SegmentBiblique> segments = {{"JHN", 3, 17, 16}, {"JHN", 3, 22, 22}, {"JHN", 3, 16, 16}};
  // A reference that is supplied is returned unchanged; the empty one is replaced by a text built
  // from the segments.
  auto lecture = charger_lecture(source_api(etat.acces), segments, std::string("Jean 3, 22 et 16"), std::string());
  ASSERT_TRUE(lecture) << lecture.error();
  EXPECT_EQ(lecture->reference_fr, "Jean 3, 22 et 16");
  EXPECT_EQ(lecture->reference_mg, "Jaona 3 : 17-16, 3 : 22, 3 : 16");
  ASSERT_EQ(lecture->versets.size(), 2u);
  // Verses follow the order of the segments, not their numbers: 22 comes before 16.
  EXPECT_EQ(lecture->versets[0].numero, 22u);
  EXPECT_EQ(lecture->versets[1].numero, 16u);
  // Three segments in the same chapter cost one request.
  EXPECT_EQ(serveur.requetes("/v1/fr/JHN/3"), 1);
}

TEST_F(BibleApi, Echecs) {
  struct Cas {
    std::string reference;
    std::string erreur;
  };
  // The cases stop at different steps: no matching verse, no usable verse numbers, no colon, an
  // unknown or ambiguous book, a chapter number too large, and finally a valid reference whose
  // chapter the server does not have. Only that last message comes from the HTTP exchange.
  const std::vector<Cas> cas = {
      {"Jean 3:30-40", "Aucun verset trouvé pour cette lecture"},
      {"Jean 3:a-b", "Aucun verset dans la référence : « Jean 3:a-b »"},
      {"Psaume 23", "Référence biblique illisible : « Psaume 23 » (attendu : Livre chapitre:versets)"},
      {"Luc 1:1", "Livre biblique inconnu : « Luc »"},
      {"1 2:1", "Livre biblique inconnu : « 1  » (candidats : 1PE, 2KI)"},
      {"Jean 99999999999:1", "chapitre invalide"},
      {"Romains 9:1", "HTTP 404 sur /v1/fr/ROM/9 : Introuvable : /v1/fr/ROM/9"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.reference);
    auto r = commandes::commande_verifier_reference(etat, c.reference);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.erreur);
  }
}

TEST_F(BibleApi, ListeDesLivresEnEchec) {
  serveur.repondre("/v1/mg/books", test::ReponseScriptee::erreur_html());
  // Page HTML sans « detail » : le message finit par « : ».
  const std::string attendu = "HTTP 500 sur /v1/mg/books : ";
  // L'index passe en premier : même une référence illisible rapporte l'échec de la liste.
  for (const std::string reference : {"Romains 8:18-25", "Psaume 23", ""}) {
    SCOPED_TRACE(reference);
    auto r = commandes::commande_verifier_reference(etat, reference);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), attendu);
  }
  // No chapter may be requested once the index has failed, even for the well-formed reference.
  EXPECT_EQ(serveur.requetes("/v1/fr/ROM/8"), 0);
}

// The first document wanted is the French book list, so both references fail there with the same
// text, before their form is examined.
TEST(BibleSansReseau, ToutesLesVerificationsEchouentPareil) {
  test::DossierTemporaire dossier;
  const commandes::Etat etat = test::etat_de_test("http://127.0.0.1:1", dossier.chemin());
  for (const std::string reference : {"Romains 8:18-25", "Psaume 23"}) {
    SCOPED_TRACE(reference);
    auto r = commandes::commande_verifier_reference(etat, reference);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with("Connexion impossible à http://127.0.0.1:1/v1/fr/books : ")) << r.error();
  }
}

}  // namespace
}  // namespace orisande::contenu
