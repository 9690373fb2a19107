#pragma once
// Le client de l'API de données et son cache disque.

#include <string_view>

#include "commun/resultat.hpp"
#include "lib/etat.hpp"

namespace orisande::api {

/// Le document JSON du chemin de requête `chemin` (« /v1/… »), servi par le cache disque quand
/// il y est, sinon demandé à `etat.base_api + chemin` puis mis en cache s'il est valide.
/// Échecs : « Connexion impossible à {} : {} », « HTTP {} sur {} : {} », « JSON invalide sur {} : {} »,
/// ou le texte du client HTTP quand le corps ne peut être lu. Sûr depuis plusieurs fils.
Resultat<Json> requete_api(const lib::Etat& etat, std::string_view chemin);

}  // namespace orisande::api
