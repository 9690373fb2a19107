#pragma once
// Le code QR de l'adresse de la télécommande, dessiné par la page en SVG.

#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::telecommande {

/// Marge blanche autour du code, en modules (ce qu'attendent les lecteurs).
inline constexpr int marge_qr = 4;

/// Le code QR de `texte` (niveau de correction M, octets) : `{taille, chemin}`, où `taille` est
/// le côté en modules marge comprise et `chemin` le tracé SVG des modules noirs (une suite de
/// rectangles « M x y h n v 1 h -n z »). Échec : « Code QR impossible : {texte du système} ».
Resultat<Json> code_qr(std::string_view texte);

}  // namespace orisande::telecommande
