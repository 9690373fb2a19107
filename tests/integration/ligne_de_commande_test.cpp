// La ligne de commande réelle : codes de sortie, sorties, dialogues répondus par --choix.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Sortie {
  int code = -1;
  std::string sortie;
  std::string erreurs;
};

std::string citer(const std::string& mot) {
  std::string r = "'";
  for (char c : mot) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Lance le vrai programme dans `dossier`, avec des dossiers XDG temporaires.
Sortie lancer(const std::vector<std::string>& mots, const std::filesystem::path& dossier) {
  std::string ligne;
  for (const std::string& morceau :
       {std::string("cd "), citer(dossier.string()), std::string(" && XDG_CACHE_HOME="),
        citer((dossier / "cache").string()), std::string(" XDG_CONFIG_HOME="), citer((dossier / "config").string()),
        std::string(" "), citer(ORISANDE_BINAIRE)}) {
    ligne.append(morceau);
  }
  for (const auto& m : mots) ligne.append(" ").append(citer(m));
  ligne.append(" 2>").append(citer((dossier / "stderr.txt").string()));
  Sortie s;
  FILE* tube = popen(ligne.c_str(), "r");
  std::array<char, 4096> tampon{};
  while (const std::size_t n = fread(tampon.data(), 1, tampon.size(), tube)) s.sortie.append(tampon.data(), n);
  const int statut = pclose(tube);
  s.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  std::ifstream e(dossier / "stderr.txt");
  std::stringstream ss;
  ss << e.rdbuf();
  s.erreurs = ss.str();
  return s;
}

class LigneDeCommande : public testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "orisande-cli-XXXXXX").string();
    dossier = mkdtemp(modele.data());
  }
  void TearDown() override { std::filesystem::remove_all(dossier); }
  std::filesystem::path dossier;
};

}  // namespace

TEST_F(LigneDeCommande, VersionEtAide) {
  auto v = lancer({"--version"}, dossier);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.sortie, "Orisande 0.3.0\n");
  auto h = lancer({"--help"}, dossier);
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.sortie.find("commande NOM [ARGUMENTS_JSON]"), std::string::npos);
}

TEST_F(LigneDeCommande, CodesDeSortie) {
  struct Cas {
    std::vector<std::string> mots;
    int code;
    std::string erreur;
  };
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
    auto s = lancer(c.mots, dossier);
    EXPECT_EQ(s.code, c.code) << s.erreurs;
    EXPECT_EQ(s.sortie, "");
    if (!c.erreur.empty()) {
      EXPECT_EQ(s.erreurs, c.erreur);
    }
  }
}

TEST_F(LigneDeCommande, SauverPuisChargerAvecChoix) {
  auto defaut = lancer({"commande", "config_defaut"}, dossier);
  ASSERT_EQ(defaut.code, 0) << defaut.erreurs;
  EXPECT_TRUE(defaut.sortie.starts_with(R"({"date":")"));
  EXPECT_EQ(defaut.sortie.find('\n'), defaut.sortie.size() - 1);  // une seule ligne

  auto ecrit = lancer({"commande", "sauver_config", R"({"config":{"paroisse":"Lyon"}})", "--choix", "culte.json"}, dossier);
  ASSERT_EQ(ecrit.code, 0) << ecrit.erreurs;
  EXPECT_EQ(ecrit.sortie, "\"culte.json\"\n");
  ASSERT_TRUE(std::filesystem::exists(dossier / "culte.json"));

  auto lu = lancer({"--choix", "culte.json", "commande", "charger_config"}, dossier);
  ASSERT_EQ(lu.code, 0) << lu.erreurs;
  EXPECT_NE(lu.sortie.find(R"("paroisse":"Lyon")"), std::string::npos);

  std::ofstream(dossier / "faux.json") << R"({"page_titre_cantiques":"true"})";
  auto faux = lancer({"commande", "charger_config", "--choix", "faux.json"}, dossier);
  EXPECT_EQ(faux.code, 1);
  EXPECT_TRUE(faux.erreurs.starts_with("Configuration illisible : ")) << faux.erreurs;

  auto annule = lancer({"commande", "charger_config"}, dossier);
  EXPECT_EQ(annule.code, 0);
  EXPECT_EQ(annule.sortie, "null\n");
}
