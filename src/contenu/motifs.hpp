#pragma once
// Les motifs de lecture des références bibliques et des cantiques, compilés une fois et partagés.
//
// Chacun reconnaît exactement les mêmes textes, avec les mêmes groupes, que sa forme simple
// (rappelée ci-dessous), mais sans retour arrière catastrophique sur de longues suites de blancs :
// groupes atomiques, quantificateurs possessifs et alternatives qui énumèrent, dans le même
// ordre, les seules façons dont la forme simple peut réussir.

#include "textes/regex.hpp"

namespace orisande::contenu {

/// Forme simple : ^\s*([1-3]?\s*[^\d:]+?)\s*(\d+)\s*[:\s,]\s*(.+)$
/// Groupe 1 le livre, 2 le chapitre, 3 les versets.
const textes::Motif& motif_reference();

/// Forme simple : ^\s*(\d+)\s*(?:[:/]\s*([\d\s,\-]+))?\s*$
/// Groupe 1 le numéro du cantique, 2 (facultatif) le choix des strophes.
const textes::Motif& motif_specification();

}  // namespace orisande::contenu
