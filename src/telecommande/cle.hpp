#pragma once
// La clé d'accès de la télécommande : 128 bits tirés du noyau, écrits en hexadécimal, et leur
// comparaison en temps constant.

#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::telecommande {

/// Nombre de caractères d'une clé (128 bits en hexadécimal minuscule).
inline constexpr std::size_t longueur_cle = 32;

/// Tire une clé neuve de 128 bits (getrandom) en 32 chiffres hexadécimaux minuscules.
/// Échec : « Clé d'accès impossible à tirer : {texte du système} ».
Resultat<std::string> tirer_cle();

/// Vrai quand `fournie` est exactement `attendue` ; le temps ne dépend pas de l'endroit où elles
/// diffèrent (seule la longueur, qui n'est pas secrète, l'écourte). Une clé attendue vide ne
/// laisse jamais passer.
bool cles_egales(std::string_view fournie, std::string_view attendue);

}  // namespace orisande::telecommande
