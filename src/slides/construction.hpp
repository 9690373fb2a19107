#pragma once
// La construction du deck : d'une configuration de culte à toutes ses slides.

#include <filesystem>
#include <optional>

#include "api/requete_api.hpp"
#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"
#include "slides/prechargement.hpp"

namespace orisande::slides {

/// Où la construction prend ses documents : une source par genre de document, pour qu'on
/// puisse en obtenir certains d'avance sans changer ce que la construction produit.
struct SourcesConstruction {
  contenu::SourceDocuments calendrier;  ///< « /v1/pericope/calendar/… »
  contenu::SourceDocuments bible;       ///< listes de livres et chapitres
  contenu::SourceDocuments cantiques;   ///< « /v1/hira/… »
  contenu::SourceDocuments liturgie;    ///< « /v1/liturgy/… »

  /// Toutes les sources passent par l'API et son cache (`acces` doit survivre aux sources).
  static SourcesConstruction depuis_api(const api::AccesApi& acces);
};

/// Construit le deck du culte décrit par `config`. Les textes locaux sont lus dans `textes_locaux`
/// (le fichier de l'utilisateur, s'il y en a un). Les problèmes d'une étape deviennent des
/// avertissements ; seuls une date invalide, un déroulement inconnu, l'échec du calendrier ou
/// l'absence de péricope pour la date font échouer la construction, avec leur texte.
Resultat<modele::Deck> construire_deck(const modele::Config& config,
                                       const std::optional<std::filesystem::path>& textes_locaux,
                                       const SourcesConstruction& sources);

/// La construction telle que les commandes la lancent : textes locaux du dossier de
/// configuration `dossier_configuration`, documents de l'API (`acces`) obtenus d'avance
/// (`construire_deck_precharge`), avancement annoncé à `suivi`.
Resultat<modele::Deck> construire_deck(const modele::Config& config, const api::AccesApi& acces,
                                       const std::filesystem::path& dossier_configuration,
                                       const SuiviProgression& suivi = {});

}  // namespace orisande::slides
