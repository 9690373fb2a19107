#pragma once
// Contrôle et décodage UTF-8.

#include <string>
#include <string_view>

namespace orisande::commun {

/// Vrai quand `octets` est une suite UTF-8 valide (ni surrogats, ni formes trop longues).
bool utf8_valide(std::string_view octets);

/// Décode `octets` en UTF-8 en remplaçant chaque séquence invalide par U+FFFD.
std::string utf8_avec_remplacement(std::string_view octets);

/// Longueur de la séquence UTF-8 valide qui commence à l'octet `i` de `octets`, ou 0 quand
/// elle est invalide ou tronquée.
std::size_t sequence_utf8_valide(std::string_view octets, std::size_t i);

/// Nombre de caractères (valeurs scalaires Unicode) d'un texte UTF-8 valide.
std::size_t nombre_caracteres(std::string_view texte);

}  // namespace orisande::commun
