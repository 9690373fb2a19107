/*
 * Empties the response cache folder and returns the deletion count as JSON, or the error text.
 */
#include "api/commandes_api.hpp"

#include "api/cache_disque.hpp"

namespace orisande::api {

Resultat<Json> commande_vider_cache(const lib::Etat& etat) {
  auto nombre = vider_cache(etat.acces.dossier_cache);
  if (!nombre) return erreur(nombre.error());
  return Json(*nombre);
}

}  // namespace orisande::api
