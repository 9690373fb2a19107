#pragma once
// Commandes de la construction du deck et de son export PPTX.

#include <optional>
#include <string>

#include "commandes/dialogues.hpp"
#include "commandes/etat.hpp"
#include "commun/resultat.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"

namespace orisande::commandes {

/// `construire` : le deck du culte, en JSON, ou le texte qui a fait échouer la construction.
Resultat<Json> commande_construire(const Etat& etat, const modele::Config& config);

/// `exporter_pptx` : construit le deck, écrit le paquet en mémoire, demande où l'enregistrer
/// (nom proposé : celui du deck ; dossier de départ : `dossier` s'il est donné) et l'écrit.
/// Rend { chemin, nb_slides, avertissements, signalements }, ou null quand l'utilisateur annule.
Resultat<Json> commande_exporter_pptx(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                      const std::optional<std::string>& dossier);

/// La suite de `exporter_pptx` une fois le deck construit : un deck sans slide est refusé
/// (« Aucune slide à exporter ») avant tout dialogue ; sinon paquet en mémoire, dialogue, écriture.
Resultat<Json> exporter_deck(const modele::Deck& deck, Dialogues& dialogues, const std::optional<std::string>& dossier);

/// Le filtre des présentations.
FiltreFichiers filtre_presentation();

}  // namespace orisande::commandes
