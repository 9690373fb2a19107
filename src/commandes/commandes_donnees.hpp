#pragma once
// Commandes des données : vider le cache, ouvrir le dossier des textes locaux.

#include "commandes/bureau.hpp"
#include "commandes/etat.hpp"
#include "commun/resultat.hpp"

namespace orisande::commandes {

/// `vider_cache` : supprime les fichiers « .json » du cache et en rend le nombre (entier
/// non signé ; 0 si le dossier n'existe pas). Échec : le texte du système à la première
/// suppression refusée.
Resultat<Json> commande_vider_cache(const Etat& etat);

/// `dossier_config` : crée le dossier de configuration, y dépose le fichier d'exemple des
/// textes locaux s'il n'y est pas, ouvre le dossier dans le gestionnaire de fichiers ; rend
/// son chemin. Échecs : le texte du système (création), celui du lanceur (ouverture).
Resultat<Json> commande_dossier_config(const Etat& etat, Lanceur& lanceur);

}  // namespace orisande::commandes
