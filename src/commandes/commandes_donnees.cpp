/*
 * Clears the API cache or opens the configuration folder, with both locations taken from the
 * shared state.
 */
#include "commandes/commandes_donnees.hpp"

#include "api/cache_disque.hpp"
#include "contenu/textes_locaux.hpp"

namespace orisande::commandes {

Resultat<Json> commande_vider_cache(const Etat& etat) {
  auto nombre = api::vider_cache(etat.acces.dossier_cache);
  if (!nombre) return erreur(nombre.error());
  return Json(*nombre);
}

Resultat<Json> commande_dossier_config(const Etat& etat, Lanceur& lanceur) {
  const auto& dossier = etat.dossier_configuration;
  // Preparation comes first so that the launcher is given a folder that is ready; if it fails,
  // nothing is opened.
  if (auto pret = contenu::preparer_dossier_configuration(dossier); !pret) return erreur(pret.error());
  if (auto ouvert = lanceur.ouvrir(dossier.string()); !ouvert) return erreur(ouvert.error());
  return Json(dossier.string());
}

}  // namespace orisande::commandes
