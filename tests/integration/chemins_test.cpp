// Les chemins du lancement : programme installé dans un dossier au nom difficile, dossiers XDG
// relatifs, ORISANDE_API qui n'est pas de l'UTF-8.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande {
namespace {

namespace fs = std::filesystem;

// Un blanc, un « # » (début d'un fragment dans une URL), un « % » et une lettre non ASCII.
constexpr const char* nom_difficile = "Culte #2 à 100 % — Été";

/// Un dossier de faux lanceurs : xdg-open qui réussit sans rien ouvrir.
fs::path lanceur_muet(const fs::path& dossier) {
  // The test below uses this folder as the whole PATH, so no real xdg-open can be found through
  // it. The script needs the execute permission set explicitly, and its interpreter is given by
  // absolute path, so it does not depend on PATH.
  const fs::path bin = dossier / "bin";
  fs::create_directories(bin);
  test::ecrire_texte(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  return bin;
}

bool contient_date(const Json& mois, const std::string& date) {
  // A failed parse without exceptions gives a discarded value, which is not an array, so
  // unreadable output returns false instead of throwing.
  if (!mois.is_array()) return false;
  // is_object() must come first, since value() throws on anything but an object. An entry without
  // a date counts as "".
  return std::ranges::any_of(mois, [&](const Json& e) { return e.is_object() && e.value("date", "") == date; });
}

TEST(Chemins, ProgrammeInstalleDansUnDossierAuNomDifficileLitSesDonneesDeDemonstration) {
  test::DossierTemporaire d;
  const fs::path installe = d.chemin() / nom_difficile;
  // The parent folder has to exist before the copies: copy_file does not create it, and the
  // recursive copy creates only "demo" itself.
  fs::create_directories(installe / "donnees");
  fs::copy_file(ORISANDE_BINAIRE, installe / "orisande");
  fs::copy(fs::path(ORISANDE_DOSSIER_SOURCES) / "donnees" / "demo", installe / "donnees" / "demo",
           fs::copy_options::recursive);
  const auto r =
      test::lancer_programme(installe / "orisande", {"commande", "pericopes_mois", R"({"annee":2026,"mois":4})"},
                             d.chemin(), {{"ORISANDE_API", std::nullopt}});
  ASSERT_EQ(r.code, 0) << r.erreurs;
  const Json mois = Json::parse(r.sortie, nullptr, false);
  EXPECT_TRUE(contient_date(mois, "2026-04-05")) << r.sortie.substr(0, 300);
}

TEST(Chemins, DossiersXdgRelatifsIgnores) {
  test::DossierTemporaire d;
  test::ServeurApi serveur;
  const fs::path maison = d.chemin() / nom_difficile;
  fs::create_directories(maison);
  const auto env = std::map<std::string, std::optional<std::string>>{
      {"HOME", maison.string()},
      {"XDG_CONFIG_HOME", "config-relative"},
      {"XDG_CACHE_HOME", "cache-relatif"},
      {"ORISANDE_API", serveur.base()},
      {"PATH", lanceur_muet(d.chemin()).string()},
  };
  const auto config = test::lancer_orisande({"commande", "dossier_config"}, d.chemin(), env);
  ASSERT_EQ(config.code, 0) << config.erreurs;
  // With the relative value ignored, the folder falls back to .config under HOME.
  EXPECT_EQ(Json::parse(config.sortie), (maison / ".config" / "org.orisande.Orisande").string());

  const auto cantique = test::lancer_orisande({"commande", "apercu_cantique", R"({"spec":"515"})"}, d.chemin(), env);
  ASSERT_EQ(cantique.code, 0) << cantique.erreurs;
  // The slashes of /v1/hira/mg/515 become underscores and a fixed suffix follows, so any change to
  // the cache naming breaks this check.
  EXPECT_TRUE(fs::is_regular_file(maison / ".cache" / "org.orisande.Orisande" / "api" /
                                  "v1_hira_mg_515__851c273f5573638e.json"));
  // A relative value, if followed from the folder given to the launch, would have created its
  // folder here.
  EXPECT_FALSE(fs::exists(d.chemin() / "cache-relatif"));
  EXPECT_FALSE(fs::exists(d.chemin() / "config-relative"));
}

TEST(Chemins, OrisandeApiQuiNEstPasDeLUtf8EstIgnoree) {
  test::DossierTemporaire d;
  test::ServeurApi serveur;
  struct Cas {
    std::string nom;
    std::string api;
    bool serveur_atteint;
  };
  // \xE9 announces a three-byte sequence but is followed by "t"; \xC3 announces two bytes and the
  // text ends there.
  const std::vector<Cas> cas = {
      {"UTF-8 valide", serveur.base(), true},
      {"octet isolé", serveur.base() + "/\xE9t\xE9", false},
      {"séquence tronquée", serveur.base() + "/\xC3", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case has its own folder, so a cache left by one cannot hide a request of the next.
    test::DossierTemporaire dossier;
    // The server is shared by the cases, so only the difference in its total says whether this
    // launch reached it.
    const int avant = serveur.requetes_total();
    const auto r = test::lancer_orisande({"commande", "pericopes_mois", R"({"annee":2025,"mois":6})"}, dossier.chemin(),
                                         {{"ORISANDE_API", c.api}});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    // Ignorée, la variable laisse la place aux données de démonstration.
    EXPECT_EQ(serveur.requetes_total() - avant, c.serveur_atteint ? 1 : 0);
    // The same date is expected from both sources, so it shows that the command answered, while
    // the count above tells which source was used.
    EXPECT_TRUE(contient_date(Json::parse(r.sortie, nullptr, false), "2025-06-15")) << r.sortie.substr(0, 300);
  }
}

}  // namespace
}  // namespace orisande
