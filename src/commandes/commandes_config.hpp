#pragma once
// Commandes de la configuration du culte : valeurs par défaut, enregistrement, chargement.

#include "commandes/dialogues.hpp"
#include "commun/resultat.hpp"
#include "modele/config.hpp"

namespace orisande::commandes {

/// `config_defaut` : la configuration par défaut (dimanche qui vient, heure locale).
Resultat<Json> commande_config_defaut();

/// `sauver_config` : demande où enregistrer et écrit le fichier ; le chemin écrit, ou null.
Resultat<Json> commande_sauver_config(Dialogues& dialogues, const modele::Config& config);

/// `charger_config` : demande un fichier et le lit ; la configuration, ou null.
Resultat<Json> commande_charger_config(Dialogues& dialogues);

/// Le filtre des fichiers de culte.
FiltreFichiers filtre_configuration();

}  // namespace orisande::commandes
