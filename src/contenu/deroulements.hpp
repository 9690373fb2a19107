#pragma once
// Les déroulements de culte : la suite fixe des moments d'un culte, avec leurs libellés.

#include <optional>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::contenu {

enum class GenreEtape {
  couverture,        ///< la page de titre du culte
  cantique_choisi,   ///< `cle` : le membre de `cantiques` qui donne le cantique
  cantique_fixe,     ///< `cle` : le cantique écrit dans le déroulement, avec ses strophes (« 13:1 »)
  offrandes,         ///< un cantique par entrée de `cantiques.offrandes`
  texte_liturgique,  ///< `cle` : la clé du texte (« notre_pere »)
  lecture,           ///< `cle` : la clé de lecture de la péricope (« gospel »)
  predication,       ///< le texte de `lecture_predication`
  section,           ///< une slide de séparation ; « {theme} » dans les sous-titres
};

/// Un moment du culte.
struct Etape {
  GenreEtape genre;
  std::string cle;
  std::string libelle_fr;  ///< pour une section : son titre français
  std::string libelle_mg;
  std::string sous_fr;  ///< sections seulement
  std::string sous_mg;
};

/// Les déroulements connus, par paires [identifiant, nom].
std::vector<std::pair<std::string, std::string>> liste_deroulements();

/// Les étapes du déroulement `identifiant` (comparaison exacte).
/// Échec : « Déroulement inconnu : « {} » (disponible : sans_pasteur) ».
Resultat<std::vector<Etape>> etapes_du_deroulement(const std::string& identifiant);

}  // namespace orisande::contenu
