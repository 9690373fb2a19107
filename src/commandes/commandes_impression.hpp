#pragma once
// Commandes de l'impression : le programme du culte et le livret des chants, en PDF.

#include <optional>
#include <string>

#include "commandes/dialogues.hpp"
#include "commandes/etat.hpp"
#include "commun/resultat.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"

namespace orisande::commandes {

enum class DocumentImprime { programme, livret };

/// L'échec d'une impression quand le module qui dessine les PDF manque ou ne se charge pas.
inline constexpr const char* module_impression_absent =
    "Impression impossible : le module d'impression est absent ou illisible (réinstallez Orisande).";

/// `imprimer_programme` : construit le deck, dessine le programme du culte en PDF, demande où
/// l'enregistrer (nom proposé : « Programme_DATE_PERICOPE.pdf » ; dossier de départ : `dossier`
/// s'il est donné) et l'écrit. Rend { chemin, avertissements, signalements }, ou null quand
/// l'utilisateur annule. Une construction qui échoue rend son texte, sans dialogue.
Resultat<Json> commande_imprimer_programme(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                           const std::optional<std::string>& dossier);

/// `imprimer_livret` : comme `imprimer_programme`, pour le livret des chants
/// (« Livret_DATE_PERICOPE.pdf »).
Resultat<Json> commande_imprimer_livret(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                        const std::optional<std::string>& dossier);

/// Le nom proposé du document : celui du deck (« Culte_DATE_PERICOPE.pptx ») avec « Programme »
/// ou « Livret » pour « Culte » et l'extension « .pdf ».
std::string nom_du_document(const modele::Deck& deck, DocumentImprime document);

/// La suite de l'impression une fois le deck construit : PDF en mémoire, titré du nom proposé
/// sans son extension, puis dialogue, puis écriture atomique. Échecs : `module_impression_absent`
/// (avant tout dialogue), ceux du dessin, du dialogue, « Écriture impossible ({}) : {} » avec le
/// chemin et le texte de l'erreur.
Resultat<Json> imprimer_deck(const modele::Deck& deck, DocumentImprime document, Dialogues& dialogues,
                             const std::optional<std::string>& dossier);

/// Le filtre des documents PDF.
FiltreFichiers filtre_pdf();

}  // namespace orisande::commandes
