#pragma once
// Les corrections de l'utilisateur, appliquées au deck construit, slide par slide.

#include <map>
#include <string>
#include <vector>

#include "modele/config.hpp"
#include "modele/deck.hpp"

namespace orisande::slides {

/// Paragraphes d'un texte corrigé, une ligne par paragraphe : « § » donne une introduction ;
/// sur un modèle de versets, « 3 texte » donne le verset 3 ; sinon le style du modèle.
std::vector<modele::Paragraphe> lignes_en_paragraphes(const std::vector<std::string>& lignes,
                                                      const std::vector<modele::Paragraphe>& modele);

/// Applique les ajustements aux slides dont la clé en a un : `original` reçoit le contenu tel
/// que construit, puis la couverture, les paragraphes et la taille (ramenée entre 12 et 72)
/// sont remplacés. Le nombre de slides, les clés, les pieds et le plan ne changent pas.
void appliquer_ajustements(modele::Deck& deck, const std::map<std::string, modele::Ajustement>& ajustements);

}  // namespace orisande::slides
