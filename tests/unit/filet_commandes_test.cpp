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

// Posée par la construction des tests dans src/commandes/commandes.cpp.
extern std::function<void()> panne_injectee;

namespace {

/// Pose une panne pour la durée d'une portée.
class Panne {
 public:
  explicit Panne(std::function<void()> lever) { panne_injectee = std::move(lever); }
  ~Panne() { panne_injectee = nullptr; }
};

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

TEST(FiletDesCommandes, UneExceptionDevientLeTexteDeLErreur) {
  Etat etat;
  DialoguesReponseFixe dialogues(std::nullopt);
  test::LanceurEnregistreur lanceur;
  Contexte contexte{etat, dialogues, lanceur};
  for (const auto& c : cas_de_pannes()) {
    SCOPED_TRACE(c.nom);
    const Panne panne(c.lever);
    for (const char* commande : {"infos_app", "deroulements", "config_defaut"}) {
      SCOPED_TRACE(commande);
      auto r = executer_commande(commande, Json::object(), contexte);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.attendu);
    }
  }
  // Sans panne, les mêmes commandes répondent.
  auto infos = executer_commande("infos_app", Json::object(), contexte);
  ASSERT_TRUE(infos) << infos.error();
  EXPECT_EQ(infos->dump(), R"({"nom":"Orisande","version":"0.3.0"})");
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
    const Panne panne(c.lever);
    Resultat<Json> r = Json();
    std::thread fil([&] { r = executer_appel(pret->appel, contexte); });
    fil.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.attendu);
  }
}

}  // namespace
}  // namespace orisande::commandes
