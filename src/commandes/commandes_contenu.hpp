#pragma once
// Commandes du contenu : déroulements, péricopes d'un mois, vérification d'une référence
// biblique, aperçu d'un cantique.

#include <cstdint>
#include <string>

#include "commandes/etat.hpp"
#include "commun/resultat.hpp"

namespace orisande::commandes {

/// `deroulements` : les déroulements connus, par paires [identifiant, nom].
Resultat<Json> commande_deroulements();

/// `pericopes_mois` : le tableau des résumés des péricopes du mois, ou l'erreur de la requête.
Resultat<Json> commande_pericopes_mois(const Etat& etat, std::int32_t annee, std::uint32_t mois);

/// `verifier_reference` : « {référence fr} — {référence mg} ({n} versets) » en JSON, ou la
/// première erreur de la vérification.
Resultat<Json> commande_verifier_reference(const Etat& etat, const std::string& reference);

/// `apercu_cantique` : l'aperçu du cantique de `spec` (tel que reçu), ou l'erreur.
Resultat<Json> commande_apercu_cantique(const Etat& etat, const std::string& spec);

}  // namespace orisande::commandes
