#pragma once
// Petits outils Unicode indépendants de la locale de l'utilisateur (ICU, locale racine).

#include <string>
#include <string_view>

namespace orisande::textes {

/// Le texte en minuscules, correspondance complète d'Unicode (sigma final compris), sans
/// dépendre de la locale du processus : « I » donne toujours « i », même en turc.
/// Une séquence UTF-8 invalide est lue comme U+FFFD.
std::string minuscules(std::string_view texte);

/// Le texte en majuscules, correspondance complète (« ß » donne « SS »), sans dépendre de la locale.
std::string majuscules(std::string_view texte);

/// La décomposition canonique (NFD) du texte.
std::string decomposition_canonique(std::string_view texte);

/// Vrai pour un caractère de la propriété Unicode White_Space.
bool espace_blanc(char32_t c);

/// Le texte sans ses blancs Unicode de tête et de queue.
std::string_view rogner(std::string_view texte);

/// Le premier caractère UTF-8 de `texte` (U+FFFD pour une séquence invalide, 0 si vide).
char32_t premier_caractere(std::string_view texte);

/// Longueur en octets du premier caractère UTF-8 de `texte` (1 pour un octet invalide, 0 si vide).
std::size_t longueur_premier_caractere(std::string_view texte);

}  // namespace orisande::textes
