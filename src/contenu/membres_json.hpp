#pragma once
// Lecture tolérante des documents de l'API : la forme d'un document ne fait jamais échouer.
// Un membre absent ou d'un autre genre JSON se lit comme vide ; un nombre ne compte que
// s'il est un entier JSON non négatif.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::contenu {

/// Le membre `nom` de `objet`, ou nullptr quand `objet` n'est pas un objet ou n'a pas ce membre.
const Json* membre(const Json& objet, std::string_view nom);

/// Le texte du membre `nom` s'il est un texte JSON, sinon le texte vide.
std::string texte_membre(const Json& objet, std::string_view nom);

/// La valeur désignée par le pointeur JSON `pointeur` (RFC 6901) à partir de `racine`, ou nullptr
/// (chemin absent, pointeur mal formé, indice de tableau invalide).
const Json* pointe(const Json& racine, std::string_view pointeur);

/// Le texte désigné par `pointeur` s'il est un texte JSON, sinon le texte vide.
std::string texte_pointe(const Json& racine, std::string_view pointeur);

/// Vrai seulement quand le membre `nom` est la valeur JSON true.
bool drapeau(const Json& objet, std::string_view nom);

/// La valeur d'un entier JSON non négatif, ou nullopt (nombre négatif, à virgule, autre genre).
std::optional<std::uint64_t> entier_non_negatif(const Json& valeur);

}  // namespace orisande::contenu
