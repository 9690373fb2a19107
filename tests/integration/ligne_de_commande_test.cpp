// La ligne de commande réelle : codes de sortie, sorties, dialogues répondus par --choix.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "outils_test.hpp"

using namespace orisande;

namespace {

// Runs the program as a user would and checks its exit code, standard output and standard error.
// Each test gets a fresh temporary directory, in which the program is started, so relative names
// such as "culte.json" lead there. File dialogs are answered by `--choix`, and leaving it out
// amounts to cancelling.
class LigneDeCommande : public testing::Test {
 protected:
  test::DossierTemporaire temporaire;
  // Initialised from `temporaire` and therefore declared after it, since members are built in
  // order of declaration.
  const std::filesystem::path& dossier = temporaire.chemin();
};

}  // namespace

TEST_F(LigneDeCommande, VersionEtAide) {
  auto v = test::lancer_orisande({"--version"}, dossier);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.sortie, "Orisande 0.3.0\n");
  auto h = test::lancer_orisande({"--help"}, dossier);
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.sortie.find("commande NOM [ARGUMENTS_JSON]"), std::string::npos);
}

TEST_F(LigneDeCommande, CodesDeSortie) {
  struct Cas {
    std::vector<std::string> mots;
    int code;
    std::string erreur;
  };
  // 1 is a well-formed request that fails, 2 a command line that cannot be understood. An empty
  // `erreur` leaves the text unchecked.
  const std::vector<Cas> cas = {
      {{"commande", "inconnue"}, 1, "Commande inconnue : « inconnue »\n"},
      {{"commande", "sauver_config", "{}"}, 1, "Argument manquant pour la commande sauver_config : « config »\n"},
      {{"commande"}, 2, ""},
      {{"commande", "config_defaut", "{pas du json"}, 2, ""},
      {{"commande", "config_defaut", "--choix"}, 2, ""},
      {{"nimporte"}, 2, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mots.back());
    auto s = test::lancer_orisande(c.mots, dossier);
    EXPECT_EQ(s.code, c.code) << s.erreurs;
    EXPECT_EQ(s.sortie, "");
    if (!c.erreur.empty()) {
      EXPECT_EQ(s.erreurs, c.erreur);
    }
  }
}

TEST_F(LigneDeCommande, SauverPuisChargerAvecChoix) {
  auto defaut = test::lancer_orisande({"commande", "config_defaut"}, dossier);
  ASSERT_EQ(defaut.code, 0) << defaut.erreurs;
  EXPECT_TRUE(defaut.sortie.starts_with(R"({"date":")"));
  EXPECT_EQ(defaut.sortie.find('\n'), defaut.sortie.size() - 1);  // une seule ligne

  auto ecrit = test::lancer_orisande(
      {"commande", "sauver_config", R"({"config":{"paroisse":"Lyon"}})", "--choix", "culte.json"}, dossier);
  ASSERT_EQ(ecrit.code, 0) << ecrit.erreurs;
  EXPECT_EQ(ecrit.sortie, "\"culte.json\"\n");
  ASSERT_TRUE(std::filesystem::exists(dossier / "culte.json"));

  // The option comes before the command here and after it above: both places are accepted.
  auto lu = test::lancer_orisande({"--choix", "culte.json", "commande", "charger_config"}, dossier);
  ASSERT_EQ(lu.code, 0) << lu.erreurs;
  EXPECT_NE(lu.sortie.find(R"("paroisse":"Lyon")"), std::string::npos);

  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // program reads it. The text "true" must not pass for a boolean.
  std::ofstream(dossier / "faux.json") << R"({"page_titre_cantiques":"true"})";
  auto faux = test::lancer_orisande({"commande", "charger_config", "--choix", "faux.json"}, dossier);
  EXPECT_EQ(faux.code, 1);
  EXPECT_TRUE(faux.erreurs.starts_with("Configuration illisible : ")) << faux.erreurs;

  // A cancelled dialog is not an error: null and code 0.
  auto annule = test::lancer_orisande({"commande", "charger_config"}, dossier);
  EXPECT_EQ(annule.code, 0);
  EXPECT_EQ(annule.sortie, "null\n");
}
