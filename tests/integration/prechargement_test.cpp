// La construction qui obtient ses documents d'avance et en parallèle : même deck, mêmes
// avertissements et mêmes erreurs que la construction document après document, chaque chemin
// demandé une fois, l'avancement annoncé dans l'ordre, aucun fil laissé derrière. Celle des
// données locales, qui lit chaque document au fil de la construction, annonce son avancement de
// la même façon.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/requete_api.hpp"
#include "contenu/source_documents.hpp"
#include "modele/config.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"
#include "slides/construction.hpp"
#include "slides/prechargement.hpp"

namespace orisande::slides {
namespace {

using namespace orisande::modele;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReponseScriptee;

// Les données de démonstration, servies par l'API de test le temps des tests.
const fs::path& donnees_demo() {
  static const test::DossierTemporaire dossier;
  static const fs::path racine = test::copier_donnees_demo(dossier.chemin());
  return racine;
}
const fs::path culte_exemple = fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json";

modele::Config config_exemple() {
  auto document = Json::parse(test::lire_texte(culte_exemple));
  auto config = modele::lire_config(document, std::chrono::year{2025} / 12 / 1);
  if (!config) throw std::runtime_error(config.error());
  return *config;
}

// Le contenu de chaque fichier du cache, par nom.
std::map<std::string, std::string> contenu_du_cache(const fs::path& dossier) {
  std::map<std::string, std::string> fichiers;
  for (const auto& f : fs::directory_iterator(dossier)) fichiers[f.path().filename().string()] = test::lire_texte(f);
  return fichiers;
}

// Ce qu'une construction a donné, et ce qu'elle a demandé au serveur.
struct Issue {
  std::string deck_ou_erreur;
  std::map<std::string, int> requetes;
  std::map<std::string, std::string> cache;
};

struct Cas {
  std::string nom;
  /// Les réponses scriptées du serveur.
  std::function<void(test::ServeurApi&)> scripter = [](test::ServeurApi&) {};
  /// Le calendrier du mois est déjà dans le cache, puis le serveur ne se joint plus.
  bool injoignable_apres_calendrier = false;
  /// Le serveur ne se joint pas du tout.
  bool injoignable = false;
};

const std::string chemin_calendrier = "/v1/pericope/calendar/2025/12";
const std::string base_refusee = "http://127.0.0.1:1";

enum class Maniere {
  document_par_document,  ///< `construire_deck`
  davance,                ///< `construire_deck_precharge`
  en_lisant,              ///< `construire_deck_en_lisant`
};

// Une construction de l'exemple, de l'une des trois manières.
Issue construire(const Cas& cas, Maniere maniere, const std::function<void(std::size_t, std::size_t)>& suivi = {}) {
  test::ServeurApi serveur(donnees_demo());
  serveur.retarder_chaque_reponse(2ms);
  cas.scripter(serveur);
  test::DossierTemporaire dossier;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
  if (cas.injoignable_apres_calendrier) {
    if (auto calendrier = api::requete_api(etat.acces, chemin_calendrier); !calendrier)
      throw std::runtime_error(calendrier.error());
  }
  if (cas.injoignable || cas.injoignable_apres_calendrier) etat.acces.base_api = base_refusee;
  const auto requetes_avant = serveur.requetes_par_chemin();

  const auto config = config_exemple();
  const auto source = contenu::source_api(etat.acces);
  const auto deck = [&] {
    switch (maniere) {
      case Maniere::davance: return construire_deck_precharge(config, std::nullopt, source, suivi);
      case Maniere::en_lisant: return construire_deck_en_lisant(config, std::nullopt, source, suivi);
      case Maniere::document_par_document: break;
    }
    return construire_deck(config, std::nullopt, source);
  }();
  Issue issue;
  issue.deck_ou_erreur = deck ? deck_en_json(*deck).dump(1) : "erreur : " + deck.error();
  issue.requetes = serveur.requetes_par_chemin();
  for (const auto& [chemin, n] : requetes_avant) issue.requetes[chemin] -= n;
  std::erase_if(issue.requetes, [](const auto& r) { return r.second == 0; });
  issue.cache = contenu_du_cache(etat.acces.dossier_cache);
  return issue;
}

std::vector<std::string> avertissements(const Issue& issue) {
  const Json deck = Json::parse(issue.deck_ou_erreur);
  return deck["avertissements"].get<std::vector<std::string>>();
}

TEST(Prechargement, MemeDeckQueLaConstructionDocumentParDocument) {
  struct Attendu {
    Cas cas;
    bool construit;      ///< faux : la construction échoue
    std::string indice;  ///< un avertissement ou l'erreur attendus, mot pour mot
    std::vector<std::string> en_plus_dans_le_cache = {};
  };
  const std::vector<Attendu> tableau = {
      {{.nom = "culte complet"}, true, "Cantique 300 : pas de traduction française disponible."},
      {{.nom = "chapitre en échec",
        .scripter = [](test::ServeurApi& s) { s.repondre("/v1/mg/JHN/3", ReponseScriptee::introuvable("absent")); }},
       true,
       "Texte de la prédication « Jean 3:16-18 » : HTTP 404 sur /v1/mg/JHN/3 : absent"},
      {{.nom = "cantique en échec",
        .scripter = [](test::ServeurApi& s) { s.repondre("/v1/hira/mg/20", ReponseScriptee::introuvable("absent")); }},
       true,
       "Cantique avant la prédication (20) : Cantique 20 introuvable (HTTP 404 sur /v1/hira/mg/20 : absent)",
       {"v1_hira_fr_20__f106d51c838ba2a4.json"}},
      {{.nom = "connexion refusée", .injoignable = true},
       false,
       "erreur : Connexion impossible à http://127.0.0.1:1/v1/pericope/calendar/2025/12 : impossible de se "
       "connecter au serveur (connexion refusée ou pas de réseau)"},
      {{.nom = "connexion refusée après le calendrier", .injoignable_apres_calendrier = true},
       true,
       "Cantique prélude (1) : Cantique 1 introuvable (Connexion impossible à http://127.0.0.1:1/v1/hira/mg/1 : "
       "impossible de se connecter au serveur (connexion refusée ou pas de réseau))"},
  };
  for (const auto& [cas, construit, indice, en_plus_dans_le_cache] : tableau) {
    SCOPED_TRACE(cas.nom);
    const Issue sequentielle = construire(cas, Maniere::document_par_document);
    const Issue davance = construire(cas, Maniere::davance);
    EXPECT_EQ(davance.deck_ou_erreur, sequentielle.deck_ou_erreur);
    // Au fil de la construction : exactement ce qu'elle fait document par document.
    const Issue en_lisant = construire(cas, Maniere::en_lisant);
    EXPECT_EQ(en_lisant.deck_ou_erreur, sequentielle.deck_ou_erreur);
    EXPECT_EQ(en_lisant.requetes, sequentielle.requetes);
    EXPECT_EQ(en_lisant.cache, sequentielle.cache);
    // Un document demandé en même temps qu'un autre qui échoue, et dont la construction document
    // par document se serait passée, reste gardé dans le cache : c'est la seule différence.
    auto cache = davance.cache;
    for (const auto& f : en_plus_dans_le_cache) EXPECT_EQ(cache.erase(f), 1u) << f;
    EXPECT_EQ(cache, sequentielle.cache);
    // Chaque chemin demandé une fois, et au moins tous ceux de la construction document par
    // document (d'avance, un document peut partir avant l'échec qui l'aurait rendu inutile).
    for (const auto& [chemin, n] : davance.requetes) EXPECT_EQ(n, 1) << chemin;
    for (const auto& [chemin, n] : sequentielle.requetes) EXPECT_TRUE(davance.requetes.contains(chemin)) << chemin;
    // Serveur injoignable : rien ne lui parvient.
    if (cas.injoignable || cas.injoignable_apres_calendrier) {
      EXPECT_TRUE(davance.requetes.empty());
    }
    if (!construit) {
      EXPECT_EQ(davance.deck_ou_erreur, indice);
      continue;
    }
    const Json deck = Json::parse(davance.deck_ou_erreur);
    EXPECT_FALSE(deck["slides"].empty());
    const auto liste = avertissements(davance);
    EXPECT_NE(std::ranges::find(liste, indice), liste.end()) << ::testing::PrintToString(liste);
  }
}

TEST(Prechargement, LesMemesDocumentsQueDocumentParDocument) {
  const Issue sequentielle = construire({.nom = "culte complet"}, Maniere::document_par_document);
  const Issue davance = construire({.nom = "culte complet"}, Maniere::davance);
  EXPECT_EQ(davance.requetes, sequentielle.requetes);
  EXPECT_EQ(davance.requetes.at(chemin_calendrier), 1);
  EXPECT_EQ(davance.requetes.at("/v1/fr/JHN/3"), 1);
  EXPECT_EQ(davance.requetes.at("/v1/hira/fr/150"), 1);
}

TEST(Prechargement, AvancementDansLOrdreJusquaNSurN) {
  struct Premieres {
    Maniere maniere;
    std::string nom;
    /// Les deux premières annonces.
    std::vector<std::pair<std::size_t, std::size_t>> debut;
  };
  const std::vector<Premieres> tableau = {
      // D'avance, d'abord ce qui ne dépend de rien : le calendrier et, le culte ayant un texte de
      // prédication tapé, les deux listes des livres.
      {Maniere::davance, "d'avance", {{0, 3}, {1, 3}}},
      // Au fil de la construction, un document à la fois, en commençant par le calendrier.
      {Maniere::en_lisant, "en lisant", {{0, 1}, {1, 1}}},
  };
  for (const auto& [maniere, nom, debut] : tableau) {
    SCOPED_TRACE(nom);
    std::mutex verrou;
    std::vector<std::pair<std::size_t, std::size_t>> annonces;
    const Issue obtenue = construire({.nom = "culte complet"}, maniere, [&](std::size_t faits, std::size_t total) {
      std::lock_guard garde(verrou);
      annonces.emplace_back(faits, total);
    });
    // Autant de documents que de chemins distincts reçus par le serveur.
    const std::size_t documents = obtenue.requetes.size();
    ASSERT_GT(documents, 1u);
    ASSERT_GE(annonces.size(), 3u);
    EXPECT_EQ(std::vector(annonces.begin(), annonces.begin() + 2), debut);
    EXPECT_EQ(annonces.back(), (std::pair<std::size_t, std::size_t>{documents, documents}));
    // Chaque annonce avance d'un document, ou fait connaître de nouveaux documents à obtenir.
    std::size_t documents_faits = 0;
    for (std::size_t i = 1; i < annonces.size(); ++i) {
      SCOPED_TRACE(i);
      const auto [faits, total] = annonces[i];
      const auto [faits_avant, total_avant] = annonces[i - 1];
      const bool un_de_plus = faits == faits_avant + 1 && total == total_avant;
      const bool plus_a_obtenir = faits == faits_avant && total > total_avant;
      EXPECT_TRUE(un_de_plus || plus_a_obtenir) << faits_avant << "/" << total_avant << " → " << faits << "/" << total;
      EXPECT_LE(faits, total);
      if (un_de_plus) ++documents_faits;
    }
    EXPECT_EQ(documents_faits, documents);
  }
}

TEST(Prechargement, LesConnexionsServentDUneVagueALAutre) {
  // Sur un lien lent, chaque connexion ouverte coûte une poignée de main (un aller-retour, deux
  // avec TLS) : une requête reprend la connexion d'une requête finie au lieu d'en ouvrir une,
  // et il n'y a jamais plus de connexions que de requêtes en vol.
  for (const std::size_t en_vol : {requetes_en_vol, std::size_t{8}}) {
    SCOPED_TRACE(en_vol);
    test::ServeurApi serveur(donnees_demo());
    serveur.retarder_chaque_reponse(2ms);
    test::DossierTemporaire dossier;
    const commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
    auto deck = construire_deck_precharge(config_exemple(), std::nullopt, contenu::source_api(etat.acces), {}, en_vol);
    ASSERT_TRUE(deck) << deck.error();
    ASSERT_GT(serveur.requetes_total(), static_cast<int>(en_vol));
    EXPECT_LE(serveur.connexions(), static_cast<int>(en_vol)) << serveur.requetes_total() << " requêtes";
  }
}

std::size_t nombre_de_fils() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

TEST(Prechargement, FilsDeTravailBornesEtTousTerminesALaFin) {
  struct Cas {
    std::size_t en_vol;
    bool plusieurs_fils;  ///< la construction a travaillé sur d'autres fils que le sien
  };
  const std::vector<Cas> tableau = {{requetes_en_vol, true}, {1, false}};
  const Issue sequentielle = construire({.nom = "culte complet"}, Maniere::document_par_document);
  for (const auto& [en_vol, plusieurs_fils] : tableau) {
    SCOPED_TRACE(en_vol);
    test::ServeurApi serveur(donnees_demo());
    test::DossierTemporaire dossier;
    const commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
    // Une première réponse : les fils du serveur sont tous lancés avant qu'on les compte.
    (void)api::requete_api(etat.acces, "/v1/inconnu");
    const std::size_t avant = nombre_de_fils();
    std::size_t pendant = 0;
    auto deck = construire_deck_precharge(
        config_exemple(), std::nullopt, contenu::source_api(etat.acces),
        [&](std::size_t, std::size_t) { pendant = std::max(pendant, nombre_de_fils()); }, en_vol);
    ASSERT_TRUE(deck) << deck.error();
    EXPECT_EQ(deck_en_json(*deck).dump(1), sequentielle.deck_ou_erreur);
    EXPECT_EQ(pendant > avant, plusieurs_fils) << avant << " fils avant, " << pendant << " pendant";
    EXPECT_EQ(nombre_de_fils(), avant);
  }
}

}  // namespace
}  // namespace orisande::slides
