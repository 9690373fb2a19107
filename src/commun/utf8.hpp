#pragma once
// Contrôle et décodage UTF-8.

#include <string>
#include <string_view>

namespace orisande::commun {

/// Vrai quand `octets` est une suite UTF-8 valide (ni surrogats, ni formes trop longues).
bool utf8_valide(std::string_view octets);

/// Décode `octets` en UTF-8 en remplaçant chaque séquence invalide par U+FFFD.
std::string utf8_avec_remplacement(std::string_view octets);

/// Nombre de caractères (valeurs scalaires Unicode) d'un texte UTF-8 valide.
std::size_t nombre_caracteres(std::string_view texte);

}  // namespace orisande::commun
