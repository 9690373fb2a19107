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

/// Construit le deck du culte décrit par `config`. Les textes locaux sont lus dans `textes_locaux`
/// (le fichier de l'utilisateur, s'il y en a un). Les problèmes d'une étape deviennent des
/// avertissements ; seuls une date invalide, un déroulement inconnu, l'échec du calendrier ou
/// l'absence de péricope pour la date font échouer la construction, avec leur texte.
/// Tous les documents (calendrier, livres et chapitres, cantiques, liturgie) viennent de `source`,
/// par leur chemin de requête (« /v1/pericope/calendar/… », « /v1/hira/… », « /v1/liturgy/… »).
Resultat<modele::Deck> construire_deck(const modele::Config& config,
                                       const std::optional<std::filesystem::path>& textes_locaux,
                                       const contenu::SourceDocuments& source);

/// La construction telle que les commandes la lancent : textes locaux du dossier de
/// configuration `dossier_configuration`, documents de l'API (`acces`) obtenus d'avance
/// (`construire_deck_precharge`) ou, pour les données locales, lus au fil de la construction
/// (`construire_deck_en_lisant`), avancement annoncé à `suivi`.
Resultat<modele::Deck> construire_deck(const modele::Config& config, const api::AccesApi& acces,
                                       const std::filesystem::path& dossier_configuration,
                                       const SuiviProgression& suivi = {});

}  // namespace orisande::slides
