#pragma once
// Ce que l'en-tête d'un document imprimé dit du culte. Interne à l'impression.

#include <string>

#include "modele/deck.hpp"

namespace orisande::impression {

struct EnTete {
  std::string paroisse, sous_fr, sous_mg, date_fr, date_mg, titre_fr, titre_mg, theme, couleur;
};

/// L'en-tête du culte : la couverture du deck (corrections de l'utilisateur comprises), ou, sans
/// couverture, les champs du deck et de sa péricope.
EnTete en_tete_du_culte(const modele::Deck& deck);

}  // namespace orisande::impression
