#pragma once
// La construction sur un lien lent : les documents dont elle aura besoin sont obtenus d'avance,
// plusieurs à la fois, puis la construction les lit sans attendre.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"

namespace orisande::slides {

/// L'avancement des documents d'une construction : `faits` obtenus sur `total` à obtenir.
/// `total` grandit quand de nouveaux documents deviennent connus (les chapitres après le
/// calendrier) ; `faits` croît de un à chaque appel et finit égal à `total`.
using SuiviProgression = std::function<void(std::size_t faits, std::size_t total)>;

/// Nombre de requêtes en vol au plus, par défaut.
inline constexpr std::size_t requetes_en_vol = 32;

/// Construit le même deck que `construire_deck` (slides, avertissements et erreur dans le même
/// ordre), mais obtient d'avance les documents nécessaires : la construction est essayée sur les
/// documents déjà obtenus, chaque document qui lui manque est noté (elle le lit comme vide), puis
/// tous les documents notés sont demandés à `source` en parallèle (au plus `en_vol` à la fois) ;
/// on recommence jusqu'à ce qu'il ne manque plus rien, et ce dernier essai est le deck rendu.
/// Chaque chemin est demandé une seule fois à `source`, réponse ou échec gardé pour la suite de
/// la construction ; `source` doit supporter des appels depuis plusieurs fils à la fois.
/// `suivi`, s'il est donné, reçoit l'avancement dans l'ordre, jamais deux appels à la fois (parfois
/// depuis un fil de travail). Aucun fil ne survit à l'appel.
Resultat<modele::Deck> construire_deck_precharge(const modele::Config& config,
                                                 const std::optional<std::filesystem::path>& textes_locaux,
                                                 const contenu::SourceDocuments& source,
                                                 const SuiviProgression& suivi = {},
                                                 std::size_t en_vol = requetes_en_vol);

/// Construit le même deck que `construire_deck`, chaque document demandé à `source` au moment
/// où la construction le lit, pour une source qui répond sans attendre (les données locales, lues
/// sur le disque en moins de temps qu'un essai de construction) : une seule construction, aucun
/// fil. `suivi`, s'il est donné, reçoit l'avancement comme de `construire_deck_precharge` : pour
/// chaque chemin demandé une première fois, un document de plus à obtenir, puis obtenu.
Resultat<modele::Deck> construire_deck_en_lisant(const modele::Config& config,
                                                 const std::optional<std::filesystem::path>& textes_locaux,
                                                 const contenu::SourceDocuments& source,
                                                 const SuiviProgression& suivi = {});

}  // namespace orisande::slides
