// Les commandes des données, par le vrai programme : vider_cache.

#include <gtest/gtest.h>

#include <fstream>

#include "outils_test.hpp"

namespace orisande::api {
namespace {

namespace fs = std::filesystem;

// Two files have names the cache command recognises and the third does not, so the count shows
// that it selects files rather than emptying the folder.
TEST(CommandeViderCache, CompteLesFichiersSupprimes) {
  test::DossierTemporaire d;
  const fs::path cache = test::dossier_cache_lancement(d.chemin());
  fs::create_directories(cache);
  for (const char* nom : {"v1_a__0000000000000001.json", "v1_b__0000000000000002.json", "lisez-moi.txt"}) {
    std::ofstream(cache / nom) << "{}";
  }
  const auto premiere = test::lancer_orisande({"commande", "vider_cache"}, d.chemin());
  EXPECT_EQ(premiere.code, 0) << premiere.erreurs;
  EXPECT_EQ(premiere.sortie, "2\n");
  EXPECT_TRUE(fs::exists(cache / "lisez-moi.txt"));

  // The second run finds nothing left to delete: an empty result is still a success and prints 0,
  // not an error.
  const auto seconde = test::lancer_orisande({"commande", "vider_cache"}, d.chemin());
  EXPECT_EQ(seconde.code, 0) << seconde.erreurs;
  EXPECT_EQ(seconde.sortie, "0\n");
}

// Even an empty JSON array counts as an argument; the refusal leaves standard output empty, so no
// count can be misread.
TEST(CommandeViderCache, RefuseLesArguments) {
  test::DossierTemporaire d;
  const auto r = test::lancer_orisande({"commande", "vider_cache", "[]"}, d.chemin());
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.sortie, "");
}

}  // namespace
}  // namespace orisande::api
