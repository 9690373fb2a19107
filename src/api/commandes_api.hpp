#pragma once
// Commandes des données : vider le cache, ouvrir le dossier des textes locaux.

#include "commun/resultat.hpp"
#include "lib/etat.hpp"

namespace orisande::api {

/// `vider_cache` : supprime les fichiers « .json » du cache et en rend le nombre (entier
/// non signé ; 0 si le dossier n'existe pas). Échec : le texte du système à la première
/// suppression refusée.
Resultat<Json> commande_vider_cache(const lib::Etat& etat);

}  // namespace orisande::api
