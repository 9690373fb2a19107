#pragma once
// La couleur d'accent des slides (barres et numéros de versets), choisie une seule fois : le deck
// la porte pour la page (aperçu, projection) et l'export PPTX la dessine.
//
// Les couleurs s'écrivent en six chiffres hexadécimaux majuscules, sans « # ».

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orisande::slides::couleurs {

/// L'accent d'une couleur liturgique absente ou illisible : le bleu marine.
inline constexpr std::string_view accent_par_defaut = "1E3A8A";
/// Le remplaçant d'une couleur liturgique trop pâle pour le fond blanc : un or foncé (4,9:1).
inline constexpr std::string_view or_lisible = "8A6D1A";
/// Les couleurs fixes des slides, les mêmes dans l'export et dans la page (geometrie.js).
inline constexpr std::string_view titre = "1E3A8A";       ///< titres et en-têtes
inline constexpr std::string_view texte = "111111";       ///< texte courant
inline constexpr std::string_view gris = "666666";        ///< sous-titres, détails, pied
inline constexpr std::string_view indication = "1D4ED8";  ///< indications en italique
inline constexpr std::string_view separateur = "D5DCE8";  ///< trait entre les colonnes
/// Sous ce contraste avec le fond, une barre ou un numéro de verset ne se voit plus.
inline constexpr double contraste_minimal = 3.0;

struct Couleur {
  std::uint8_t rouge = 0, vert = 0, bleu = 0;
  bool operator==(const Couleur&) const = default;
};

/// Le fond des slides : blanc.
inline constexpr Couleur fond_slide{0xFF, 0xFF, 0xFF};

/// La couleur écrite dans `texte` : tous les « # » de tête retirés, le reste mis en majuscules,
/// six chiffres hexadécimaux exactement ; rien sinon.
std::optional<Couleur> lire_couleur(std::string_view texte);

/// La couleur en six chiffres hexadécimaux majuscules.
std::string en_hex(Couleur couleur);

/// Le rapport de contraste entre deux couleurs, de 1 à 21 : (L claire + 0,05) / (L sombre + 0,05),
/// L étant la luminance relative sRGB (0,2126 R + 0,7152 V + 0,0722 B, canaux linéarisés).
double contraste(Couleur a, Couleur b);

/// L'accent des slides pour la couleur liturgique `couleur_hex` : cette couleur lue par
/// `lire_couleur`, ou `accent_par_defaut` quand elle est illisible ; `or_lisible` quand son
/// contraste avec `fond_slide` est sous `contraste_minimal` (le blanc liturgique, par exemple).
std::string accent_lisible(std::string_view couleur_hex);

}  // namespace orisande::slides::couleurs
