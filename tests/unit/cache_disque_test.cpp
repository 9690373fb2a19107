// Nom des fichiers du cache et empreinte SipHash-1-3.

#include <gtest/gtest.h>

#include <fstream>

#include "api/cache_disque.hpp"
#include "api/siphash.hpp"
#include "outils_test.hpp"

namespace orisande::api {
namespace {

// SipHash consumes eight-byte words, then a last block made of the leftover bytes and the length.
// The lengths 1, 7, 8, 9 and 16 therefore cover a tail alone, a nearly full tail, whole words with
// an empty tail, and a word followed by one byte.
TEST(Siphash, ClesNullesAutourDuMotDeHuitOctets) {
  // Valeurs d'une implémentation indépendante de SipHash-1-3 (clés nulles), de part et d'autre
  // de la frontière des mots de 8 octets.
  struct Cas {
    const char* message;
    std::uint64_t empreinte;
  };
  const std::vector<Cas> cas = {
      {"a", 0x407448d2b89b1813ULL},
      {"abcdefg", 0x6db12aae9070f506ULL},
      {"abcdefgh", 0x3f7b849c0b8e35eaULL},
      {"abcdefghi", 0xf89b34a3d11eb6e5ULL},
      {"0123456789abcdef", 0x1d42b30f7e060c24ULL},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(siphash_1_3(c.message), c.empreinte);
  }
}

// Both names are written out in full because a change in the cleaning or in the hash moves a path
// to another file name, and files stored under the old name would no longer be found.
TEST(NomFichierCache, ExemplesConnus) {
  struct Cas {
    const char* chemin;
    const char* nom;
  };
  const std::vector<Cas> cas = {
      {"/v1/hira/mg/515", "v1_hira_mg_515__851c273f5573638e.json"},
      {"/v1/pericope/calendar/2025/3", "v1_pericope_calendar_2025_3__c3baec6977ec6c2f.json"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    EXPECT_EQ(nom_fichier_cache(c.chemin), c.nom);
  }
}

// The expected prefix includes the two underscores that separate the cleaned path from the hash.
// "/" and "" both clean to nothing, so only that separator remains.
TEST(NomFichierCache, PrefixeNettoye) {
  struct Cas {
    std::string chemin;
    std::string prefixe;
  };
  const std::vector<Cas> cas = {
      {"//v1/a//", "v1_a__"},  // « / » de tête et de fin retirés, ceux du milieu changés
      {"/v1/fr/GEN/1", "v1_fr_GEN_1__"},
      {"/v1/hira/mg/été", "v1_hira_mg__t___"},  // un caractère non ASCII donne un seul « _ »
      {"/", "__"},
      {"", "__"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    const std::string nom = nom_fichier_cache(c.chemin);
    EXPECT_TRUE(nom.starts_with(c.prefixe)) << nom;
    // Sixteen hexadecimal digits and the five characters of ".json" follow the prefix: for "" the
    // name has 2 + 16 + 5 = 23 characters.
    EXPECT_EQ(nom.size(), c.prefixe.size() + 16 + 5) << nom;
    EXPECT_TRUE(nom.ends_with(".json"));
  }
}

// Cleaning turns both "a-b" and "a_b" into "a_b", so the readable parts are equal and only the
// hash keeps the two documents from sharing one file.
TEST(NomFichierCache, PonctuationDifferenteDonneDesFichiersDifferents) {
  const std::string a = nom_fichier_cache("/v1/liturgy/a-b/fr/1");
  const std::string b = nom_fichier_cache("/v1/liturgy/a_b/fr/1");
  EXPECT_EQ(a.substr(0, a.find("__")), b.substr(0, b.find("__")));
  EXPECT_NE(a, b);
}

TEST(NomFichierCache, LeCheminEntierEstHache) {
  // Les « / » retirés du nom comptent encore dans l'empreinte.
  EXPECT_NE(nom_fichier_cache("/v1/hira/mg/515"), nom_fichier_cache("/v1/hira/mg/515/"));
}

}  // namespace
}  // namespace orisande::api

namespace orisande::api {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes the file at the end of the statement, before vider_cache runs. The
// parent folder must exist, since a failed opening is not reported here.
void creer_fichier(const fs::path& p) { std::ofstream(p) << "{}"; }

TEST(ViderCache, SupprimeSeulementLesFichiersJson) {
  test::DossierTemporaire d;
  const fs::path& c = d.chemin();
  for (const char* nom : {"a.json", "b.json", "notes.txt"}) creer_fichier(c / nom);
  auto n = vider_cache(c);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(*n, 2u);
  EXPECT_FALSE(fs::exists(c / "a.json"));
  EXPECT_FALSE(fs::exists(c / "b.json"));
  EXPECT_TRUE(fs::exists(c / "notes.txt"));
}

TEST(ViderCache, ExtensionExacteEtSousDossiers) {
  struct Cas {
    const char* nom;
    bool supprime;
  };
  const std::vector<Cas> cas = {
      {"v1_hira_mg_13__0123456789abcdef.json", true},
      {"x.tar.json", true},
      {".json", true},  // ce qui suit le dernier point est « json »
      {"x.JSON", false},
      {"x.json.bak", false},
      {"json", false},
      {".v1_a__0011223344556677.json.Ab12Cd", false},  // écriture en cours : pas encore un fichier du cache
  };
  test::DossierTemporaire d;
  const fs::path& c = d.chemin();
  for (const auto& k : cas) creer_fichier(c / k.nom);
  // A folder whose own name ends in ".json" must survive with its contents: it is neither counted
  // nor entered.
  fs::create_directories(c / "sous.json");
  creer_fichier(c / "sous.json" / "dedans.json");
  auto n = vider_cache(c);
  ASSERT_TRUE(n) << n.error();
  // Three rows are marked as deleted. The ".json" row rules out a plain test on std::filesystem's
  // extension(), which is empty for that name.
  EXPECT_EQ(*n, 3u);
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    EXPECT_EQ(fs::exists(c / k.nom), !k.supprime);
  }
  EXPECT_TRUE(fs::exists(c / "sous.json" / "dedans.json"));
}

// Having nothing to clear is a success with a count of zero, so a caller need not check first that
// the folder exists.
TEST(ViderCache, DossierAbsentOuPasUnDossier) {
  test::DossierTemporaire d;
  creer_fichier(d.chemin() / "fichier.json");
  for (const fs::path& p : {d.chemin() / "absent", d.chemin() / "fichier.json"}) {
    SCOPED_TRACE(p.string());
    auto n = vider_cache(p);
    ASSERT_TRUE(n) << n.error();
    EXPECT_EQ(*n, 0u);
  }
}

}  // namespace
}  // namespace orisande::api
