// Vider le cache quand le système refuse la suppression : le texte du système, rien de supprimé.
// Sous root, qui passe outre les droits, le vrai programme tourne sous l'utilisateur nobody.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "api/cache_disque.hpp"
#include "outils_test.hpp"

namespace orisande::api {
namespace {

namespace fs = std::filesystem;

void creer_fichier(const fs::path& p) { std::ofstream(p) << "{}"; }

TEST(ViderCache, SuppressionRefuseeDonneLeTexteDuSysteme) {
  test::DossierTemporaire d;
  if (::geteuid() != 0) {
    creer_fichier(d.chemin() / "a.json");
    fs::permissions(d.chemin(), fs::perms::owner_read | fs::perms::owner_exec);
    auto n = vider_cache(d.chemin());
    fs::permissions(d.chemin(), fs::perms::owner_all);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.error(), "Permission refusée : " + (d.chemin() / "a.json").string());
    EXPECT_TRUE(fs::exists(d.chemin() / "a.json"));
    return;
  }
  // root passe outre les droits des dossiers : le vrai programme vide alors le cache sous
  // l'utilisateur nobody, dans un cache qui appartient à root (lisible, pas modifiable).
  const fs::path cache = test::dossier_cache_lancement(d.chemin());
  fs::create_directories(cache);
  creer_fichier(cache / "a.json");
  const auto lecture_seule = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  for (fs::path p = cache; p != d.chemin().parent_path(); p = p.parent_path()) fs::permissions(p, lecture_seule);
  const auto r = test::lancer_programme(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", ORISANDE_BINAIRE, "commande", "vider_cache"}, d.chemin(),
      {{"LC_ALL", "C"}});
  EXPECT_EQ(r.erreurs, "Permission refusée : " + (cache / "a.json").string() + "\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie, "");
  EXPECT_TRUE(fs::exists(cache / "a.json"));
}

}  // namespace
}  // namespace orisande::api
