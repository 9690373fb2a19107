#include "slides/prechargement.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "commun/json.hpp"
#include "contenu/bible.hpp"
#include "http/client_http.hpp"
#include "modele/champs_config.hpp"
#include "slides/construction.hpp"

namespace orisande::slides {

using modele::Deck;

// Chaque requête en vol garde sa connexion pour la suivante : le client en garde assez.
static_assert(requetes_en_vol <= http::ClientHttp::connexions_gardees);

namespace {

// Les documents obtenus, gardés en texte JSON compact : bien plus petit que l'arbre lu, ce qui
// garde la mémoire d'une construction proche de celle qui lit un document à la fois, même
// quand plusieurs documents immenses sont obtenus ensemble.
using Obtenus = std::map<std::string, Resultat<std::string>, std::less<>>;

// L'avancement, annoncé sous verrou pour que les appels arrivent dans l'ordre et un à la fois.
class Avancement {
 public:
  explicit Avancement(const SuiviProgression& suivi) : suivi_(suivi) {}

  void a_obtenir(std::size_t nombre) {
    std::lock_guard garde(verrou_);
    total_ += nombre;
    annoncer();
  }
  void obtenu() {
    std::lock_guard garde(verrou_);
    ++faits_;
    annoncer();
  }

 private:
  void annoncer() {
    if (!suivi_) return;
    try {
      suivi_(faits_, total_);
    } catch (...) {
      // Volontairement ignoré : un suivi défaillant ne doit pas faire échouer la construction
      // ni tuer un fil de travail.
    }
  }

  const SuiviProgression& suivi_;
  std::mutex verrou_;
  std::size_t faits_ = 0;
  std::size_t total_ = 0;
};

// La réponse de `source`, sans laisser passer d'exception (hors d'un fil de travail, par exemple).
Resultat<Json> obtenir(const contenu::SourceDocuments& source, std::string_view chemin) {
  try {
    return source(chemin);
  } catch (const std::exception& e) {
    return erreur(std::string("Erreur interne : ") + e.what());
  } catch (...) {
    return erreur("Erreur interne");
  }
}

// Une réponse de `source` en texte JSON.
Resultat<std::string> demander(const contenu::SourceDocuments& source, const std::string& chemin) {
  auto document = obtenir(source, chemin);
  if (!document) return erreur(document.error());
  try {
    return document->dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    return erreur(std::string("Erreur interne : ") + e.what());
  }
}

// Demande tous les `chemins` à `source`, au plus `en_vol` à la fois, et range les réponses.
void obtenir_en_parallele(const std::vector<std::string>& chemins, const contenu::SourceDocuments& source,
                          std::size_t en_vol, Avancement& avancement, Obtenus& obtenus) {
  std::vector<std::optional<Resultat<std::string>>> reponses(chemins.size());
  std::atomic<std::size_t> suivant{0};
  auto travailler = [&] {
    for (std::size_t i = suivant++; i < chemins.size(); i = suivant++) {
      reponses[i] = demander(source, chemins[i]);
      avancement.obtenu();
    }
  };
  {
    std::vector<std::jthread> fils;
    const std::size_t nombre = std::min(std::max<std::size_t>(en_vol, 1), chemins.size());
    try {
      for (std::size_t f = 1; f < nombre; ++f) fils.emplace_back(travailler);
    } catch (const std::system_error&) {
      // Volontairement ignoré : plus de fil disponible, ceux qui tournent et celui-ci font le reste.
    }
    travailler();
  }  // les fils se terminent ici : aucun ne survit à la construction
  for (std::size_t i = 0; i < chemins.size(); ++i) obtenus.insert_or_assign(chemins[i], std::move(*reponses[i]));
}

// Vrai quand le culte a une référence biblique tapée : la construction lira les listes des livres.
bool avec_reference_libre(const modele::Config& config) {
  return std::ranges::any_of(modele::champs_config, [&](const modele::ChampConfig& champ) {
    const auto* membre = std::get_if<std::string modele::Config::*>(&champ.membre);
    return champ.role == modele::RoleChamp::lecture && membre && !(config.**membre).empty();
  });
}

}  // namespace

Resultat<Deck> construire_deck_en_lisant(const modele::Config& config,
                                         const std::optional<std::filesystem::path>& textes_locaux,
                                         const contenu::SourceDocuments& source, const SuiviProgression& suivi) {
  Avancement avancement(suivi);
  std::set<std::string, std::less<>> demandes;
  const contenu::SourceDocuments lecture = [&](std::string_view chemin) -> Resultat<Json> {
    const bool nouveau = demandes.emplace(chemin).second;
    if (nouveau) avancement.a_obtenir(1);
    auto document = obtenir(source, chemin);
    if (nouveau) avancement.obtenu();
    return document;
  };
  return construire_deck(config, textes_locaux, lecture);
}

Resultat<Deck> construire_deck_precharge(const modele::Config& config,
                                         const std::optional<std::filesystem::path>& textes_locaux,
                                         const contenu::SourceDocuments& source, const SuiviProgression& suivi,
                                         std::size_t en_vol) {
  Avancement avancement(suivi);
  Obtenus obtenus;
  for (;;) {
    std::vector<std::string> manquants;
    std::set<std::string, std::less<>> notes;
    const contenu::SourceDocuments essai = [&](std::string_view chemin) -> Resultat<Json> {
      if (const auto it = obtenus.find(chemin); it != obtenus.end()) {
        if (!it->second) return erreur(it->second.error());
        return commun::lire_json(*it->second);
      }
      if (notes.emplace(chemin).second) manquants.emplace_back(chemin);
      // Un document absent se lit comme vide : l'essai va aussi loin qu'il peut sans lui.
      return Json();
    };
    auto deck = construire_deck(config, textes_locaux, essai);
    // Les listes des livres ne dépendent pas du calendrier : une référence tapée les fait
    // demander avec lui, au premier essai, au lieu d'attendre que la péricope soit connue.
    if (obtenus.empty() && avec_reference_libre(config)) (void)contenu::index_des_livres(essai);
    // Tout était là : cet essai est la construction elle-même.
    if (manquants.empty()) return deck;
    avancement.a_obtenir(manquants.size());
    obtenir_en_parallele(manquants, source, en_vol, avancement, obtenus);
  }
}

}  // namespace orisande::slides
