#pragma once
// Lecture de textes JSON avec des erreurs en français, et réparation des documents de l'API.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::commun {

/// Analyse `texte` comme un document JSON.
/// Échec : « ligne {}, colonne {} : {} » en français (« ligne 3, colonne 7 : virgule en trop »),
/// lignes et colonnes comptées à partir de 1, les colonnes en caractères. Le texte n'y est
/// jamais recopié : le message reste de l'UTF-8 valide quel que soit le document. Plus de 512
/// niveaux d'imbrication : « imbrication trop profonde (plus de 512 niveaux) ».
Resultat<Json> lire_json(std::string_view texte);

/// La description française de la première faute de syntaxe de `texte`, avec sa ligne et sa
/// colonne, ou le texte vide quand il n'en a pas.
std::string faute_de_syntaxe_json(std::string_view texte);

/// `texte` (JSON en UTF-8 valide) où chaque échappement « \uD800 » à « \uDFFF » qui ne forme pas
/// une paire (haut puis bas) devient « \uFFFD » : un document de l'API se lit alors comme un
/// document aux octets invalides, avec U+FFFD à la place, au lieu d'être refusé entier.
std::string remplacer_surrogats_isoles(std::string texte);

/// La valeur de `v` quand c'est un entier JSON positif ou nul (un rang, un index) ; absent sinon.
inline std::optional<std::size_t> rang_json(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::size_t>();
  if (v.is_number_integer() && v.get<long long>() >= 0) return static_cast<std::size_t>(v.get<long long>());
  return std::nullopt;
}

}  // namespace orisande::commun
