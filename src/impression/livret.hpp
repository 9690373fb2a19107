#pragma once
// Le livret des chants imprimé : le texte entier des cantiques du culte, français et malgache
// côte à côte.

#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "modele/deck.hpp"

namespace orisande::impression {

/// Le PDF du livret des chants du deck construit (A4), titré `titre` dans ses métadonnées :
/// chaque cantique dans l'ordre du culte, ses strophes choisies en deux colonnes FR | MG, le
/// numéro de strophe dans la marge, le refrain en retrait et en italique après la première
/// strophe. Une strophe n'est jamais coupée par une fin de page, et le titre d'un cantique reste
/// avec sa première strophe. Un cantique trop long rapetisse jusqu'à 7 points.
/// Échecs : « Aucun cantique à imprimer » ; « Cantique {} : {} ne tient pas sur une page, même
/// en {} points. » (« la strophe 4 », « le refrain ») ; « PDF impossible : {} » (texte de cairo).
Resultat<std::string> livret_pdf(const modele::Deck& deck, std::string_view titre);

}  // namespace orisande::impression
