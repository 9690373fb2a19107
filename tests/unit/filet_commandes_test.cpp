// Le filet autour de chaque commande : une exception levée pendant un appel devient le texte
// de l'erreur, sur le fil principal comme sur un fil de travail (où elle arrêterait le programme).

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "commandes/commandes.hpp"
#include "commandes/dialogues.hpp"
#include "outils_test.hpp"

namespace orisande::commandes {
namespace {

struct Cas {
  std::string nom;
  std::function<void()> lever;
  std::string attendu;
};

const std::vector<Cas>& cas_de_pannes() {
  static const std::vector<Cas> cas = {
      {"exception", [] { throw std::runtime_error("disque parti"); }, "Erreur interne : disque parti"},
      {"mémoire", [] { throw std::bad_alloc(); }, "Mémoire insuffisante"},
      {"autre chose", [] { throw 42; }, "Erreur interne"},
  };
  return cas;
}

/// Un appel qui commence comme celui d'une vraie commande, puis lève la panne.
Appel appel_en_panne(const Appel& vrai, std::function<void()> lever) {
  return [vrai, lever = std::move(lever)](Contexte& contexte) -> Resultat<Json> {
    auto r = vrai(contexte);
    lever();
    return r;
  };
}

TEST(FiletDesCommandes, UneExceptionDevientLeTexteDeLErreur) {
  Etat etat;
  DialoguesReponseFixe dialogues(std::nullopt);
  test::LanceurEnregistreur lanceur;
  Contexte contexte{etat, dialogues, lanceur};
  for (const char* commande : {"infos_app", "deroulements", "config_defaut"}) {
    SCOPED_TRACE(commande);
    auto pret = preparer_appel(commande, Json::object());
    ASSERT_TRUE(pret) << pret.error();
    for (const auto& c : cas_de_pannes()) {
      SCOPED_TRACE(c.nom);
      auto r = executer_appel(appel_en_panne(pret->appel, c.lever), contexte);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.attendu);
    }
    // Sans panne, le même appel répond.
    auto vrai = executer_appel(pret->appel, contexte);
    EXPECT_TRUE(vrai) << vrai.error();
  }
}

// Comme la fenêtre : l'appel est préparé sur le fil principal et exécuté sur un fil de travail.
// Une exception qui sortirait du fil terminerait tout le processus de test.
TEST(FiletDesCommandes, SurUnFilDeTravailLaCommandeAsyncRepondSonErreur) {
  test::DossierTemporaire d;
  Etat etat = test::etat_de_test("http://127.0.0.1:1", d.chemin());
  DialoguesReponseFixe dialogues(std::nullopt);
  test::LanceurEnregistreur lanceur;
  Contexte contexte{etat, dialogues, lanceur};
  auto pret = preparer_appel("pericopes_mois", Json{{"annee", 2026}, {"mois", 4u}});
  ASSERT_TRUE(pret) << pret.error();
  ASSERT_EQ(pret->commande->execution, Execution::async);
  for (const auto& c : cas_de_pannes()) {
    SCOPED_TRACE(c.nom);
    const Appel appel = appel_en_panne(pret->appel, c.lever);
    Resultat<Json> r = Json();
    std::thread fil([&] { r = executer_appel(appel, contexte); });
    fil.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.attendu);
  }
}

}  // namespace
}  // namespace orisande::commandes
