#pragma once
// Ce que voient la télécommande et l'écran de scène : l'état de la présentation et le texte
// des slides, envoyé à chaque liaison à son ouverture et à chaque changement.

#include "commun/resultat.hpp"
#include "modele/presentation.hpp"

namespace orisande::telecommande {

/// Le texte d'une slide du deck (sa forme JSON) pour les pages distantes :
/// `{section, fr: [lignes], mg: [lignes]}` ; une couverture donne ses titres, un intercalaire
/// son nom, un titre de cantique « Cantique N » / « Hira N » et ses titres, une slide bilingue
/// ses paragraphes (un verset précédé de son numéro). Lignes vides omises ; jamais d'exception.
Json texte_slide(const Json& slide);

/// L'état envoyé aux pages distantes : `{index, total, noir, actuel, suivant, plan}`, où
/// `actuel` et `suivant` sont le texte de la slide à l'écran et de la suivante (null après la
/// dernière ou sans projection), et `plan` la liste des étapes `{fr, mg, index}`.
Json etat_distance(const modele::Presentation& presentation);

}  // namespace orisande::telecommande
