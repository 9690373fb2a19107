// Les redirections de l'API : suivies vers http(s), jamais vers un fichier local.

#include <gtest/gtest.h>

#include <chrono>

#include "api/requete_api.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::api {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Redirections, SuiviesVersHttpRefuseesVersUnFichier) {
  test::DossierTemporaire dossier;
  const fs::path secret = dossier.chemin() / "secret.json";
  test::ecrire_texte(secret, R"({"title":"lu sur le disque"})");
  test::ServeurApi serveur;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());

  serveur.repondre("/v1/hira/mg/1", test::ReponseScriptee::redirection(301, serveur.base() + "/v1/hira/mg/13"));
  auto suivie = requete_api(etat.acces, "/v1/hira/mg/1");
  ASSERT_TRUE(suivie) << suivie.error();
  EXPECT_EQ(serveur.requetes("/v1/hira/mg/13"), 1);
  EXPECT_TRUE((*suivie)["stanzas"].is_array());

  for (const int statut : {301, 302, 307, 308}) {
    SCOPED_TRACE(statut);
    const std::string chemin = "/v1/hira/mg/" + std::to_string(1000 + statut);
    serveur.repondre(chemin, test::ReponseScriptee::redirection(statut, "file://" + secret.string()));
    auto r = requete_api(etat.acces, chemin);
    ASSERT_FALSE(r) << r->dump();
    EXPECT_TRUE(r.error().starts_with("Connexion impossible à " + serveur.base() + chemin + " : ")) << r.error();
    EXPECT_EQ(r.error().find("lu sur le disque"), std::string::npos);
  }
  // Seule la réponse suivie est gardée en cache.
  std::size_t fichiers = 0;
  for ([[maybe_unused]] const auto& f : fs::directory_iterator(etat.acces.dossier_cache)) ++fichiers;
  EXPECT_EQ(fichiers, 1u);
}

TEST(Redirections, BoucleArreteeApresDixRedirections) {
  test::DossierTemporaire dossier;
  test::ServeurApi serveur;
  // Un délai total court : sans limite de redirections, la boucle tournerait jusqu'à lui.
  const commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin(), 5s);
  const std::string chemin = "/v1/hira/mg/boucle";
  serveur.repondre(chemin, test::ReponseScriptee::redirection(302, serveur.base() + chemin));
  auto r = requete_api(etat.acces, chemin);
  ASSERT_FALSE(r) << r->dump();
  EXPECT_EQ(r.error(), "Connexion impossible à " + serveur.base() + chemin + " : trop de redirections");
  // La première demande, puis dix redirections suivies ; la onzième est refusée.
  EXPECT_EQ(serveur.requetes(chemin), 11);
}

}  // namespace
}  // namespace orisande::api
