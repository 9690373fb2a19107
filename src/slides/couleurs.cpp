/*
 * Chooses an accent that stays visible on the slide background. The text of a colour is parsed
 * into three channels, its contrast with the background is computed from relative luminance, and
 * the result is written back as hexadecimal or replaced by a fixed colour.
 */
#include "slides/couleurs.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "textes/unicode.hpp"

namespace orisande::slides::couleurs {

namespace {

// Lowercase digits give -1: the caller must convert to uppercase first.
int valeur_chiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// Un canal sRGB (0 à 255) ramené à l'intensité lumineuse linéaire (0 à 1).
double lineaire(std::uint8_t canal) {
  const double c = canal / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance_relative(Couleur c) {
  return (0.2126 * lineaire(c.rouge)) + (0.7152 * lineaire(c.vert)) + (0.0722 * lineaire(c.bleu));
}

}  // namespace

std::optional<Couleur> lire_couleur(std::string_view texte) {
  const auto debut = texte.find_first_not_of('#');
  const std::string_view reste = debut == std::string_view::npos ? std::string_view() : texte.substr(debut);
  // Majuscules complètes : un caractère peut en donner plusieurs, la longueur se juge après.
  const std::string chiffres = textes::majuscules(reste);
  if (chiffres.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 3> canaux{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int fort = valeur_chiffre(chiffres[2 * i]);
    const int faible = valeur_chiffre(chiffres[(2 * i) + 1]);
    // Six bytes are not yet six digits: an accented letter takes two bytes in UTF-8 and is refused
    // here.
    if (fort < 0 || faible < 0) return std::nullopt;
    // "1E" gives 1 × 16 + 14 = 30.
    canaux[i] = static_cast<std::uint8_t>((fort * 16) + faible);
  }
  return Couleur{canaux[0], canaux[1], canaux[2]};
}

std::string en_hex(Couleur couleur) {
  return fmt::format("{:02X}{:02X}{:02X}", couleur.rouge, couleur.vert, couleur.bleu);
}

double contraste(Couleur a, Couleur b) {
  const double la = luminance_relative(a);
  const double lb = luminance_relative(b);
  // Taking the larger luminance as numerator makes the order of the arguments irrelevant.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string accent_lisible(std::string_view couleur_hex) {
  const auto couleur = lire_couleur(couleur_hex);
  if (!couleur) return std::string(accent_par_defaut);
  // White on white gives 1.05 / 1.05 = 1, below 3, hence the dark gold.
  if (contraste(*couleur, fond_slide) < contraste_minimal) return std::string(or_lisible);
  return en_hex(*couleur);
}

}  // namespace orisande::slides::couleurs
