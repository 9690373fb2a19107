#pragma once
// Le paquet PPTX entier (Office Open XML), écrit en mémoire dans une archive ZIP.

#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "modele/deck.hpp"
#include "slides/couleurs.hpp"

namespace orisande::pptx {

/// Couleur d'accent par défaut (six chiffres hexadécimaux, sans « # »).
inline constexpr std::string_view accent_par_defaut = slides::couleurs::accent_par_defaut;

/// La couleur d'accent de l'export (barres, numéros de versets) tirée de `couleur_hex` : celle
/// de l'aperçu, `slides::couleurs::accent_lisible` ; « 1E3A8A » pour une couleur illisible, un or
/// foncé pour une couleur trop pâle sur le blanc.
std::string couleur_accent(std::string_view couleur_hex);

/// Les octets de l'archive PPTX complète du deck : le logo éventuel d'abord, puis les parties
/// fixes, puis chaque slide et ses relations, dans une `ArchiveZip` (Deflate, entrées datées du
/// 1980-01-01 00:00:00, sans champ supplémentaire ni commentaire) : deux exports du même deck
/// sont identiques à l'octet. Échec : le texte d'erreur de `ArchiveZip::terminer`.
Resultat<std::string> paquet_pptx(const modele::Deck& deck, std::string_view couleur_accent);

}  // namespace orisande::pptx
