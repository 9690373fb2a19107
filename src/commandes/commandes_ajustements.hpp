#pragma once
// Commandes des corrections d'une slide, faites dans l'éditeur de la page avec les règles de la
// construction : la page n'en garde pas de copie.

#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::commandes {

/// `paragraphes_depuis_lignes` : les paragraphes d'une colonne corrigée, `lignes` lues comme à la
/// construction (« § » en tête : une indication ; « numéro texte » sur une colonne de versets), dans
/// le style de la colonne construite, dont `styles_modele` donne le style de chaque paragraphe.
Resultat<Json> commande_paragraphes_depuis_lignes(const std::vector<std::string>& lignes,
                                                  const std::vector<std::string>& styles_modele);

}  // namespace orisande::commandes
