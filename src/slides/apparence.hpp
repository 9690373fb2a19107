#pragma once
// L'apparence du texte des slides, à côté de leur géométrie : la police, la taille, la graisse,
// le style et la couleur de chaque zone, et les textes fixes. L'export PPTX les écrit et la page
// les lit dans son module généré (geometrie.js) : l'aperçu dessine avec les mêmes valeurs.

#include <string_view>

#include "slides/couleurs.hpp"

namespace orisande::slides::apparence {

/// La police de tout le texte des slides.
inline constexpr std::string_view police = "Arial";

/// Les couleurs fixes du texte, par leur nom dans la page (une classe du dessin).
enum class Teinte { titre, texte, gris };

constexpr std::string_view hex(Teinte t) {
  switch (t) {
    case Teinte::titre: return couleurs::titre;
    case Teinte::gris: return couleurs::gris;
    case Teinte::texte: return couleurs::texte;
  }
  return couleurs::texte;
}

constexpr std::string_view nom(Teinte t) {
  switch (t) {
    case Teinte::titre: return "titre";
    case Teinte::gris: return "gris";
    case Teinte::texte: return "texte";
  }
  return "texte";
}

/// Le style d'une zone de texte : taille en points de slide.
struct Style {
  double taille;
  bool gras = false;
  bool italique = false;
  Teinte teinte = Teinte::texte;
};

/// Entre le français et le malgache d'une même ligne (« dimanche 20 décembre — Alahady… »).
inline constexpr std::string_view entre_langues = " — ";

/// La marque d'une indication en tête de ligne, dans le texte qu'on corrige (« § Lisons… »).
inline constexpr std::string_view marque_intro = "§";

namespace couverture {
inline constexpr Style sous_titre{22, false, false, Teinte::gris};
inline constexpr Style titre_fr{48, true, false, Teinte::titre};
inline constexpr Style titre_mg{36, false, false, Teinte::titre};
inline constexpr Style date{28, true, false, Teinte::texte};
inline constexpr Style theme{24, false, false, Teinte::texte};
inline constexpr Style couleur{18, false, false, Teinte::gris};
inline constexpr Style paroisse{18, false, true, Teinte::gris};
}  // namespace couverture

namespace section {
inline constexpr Style fr{60, true, false, Teinte::titre};
inline constexpr Style mg{44, false, false, Teinte::titre};
inline constexpr Style sous_titre{30, false, false, Teinte::texte};
}  // namespace section

namespace titre_cantique {
inline constexpr std::string_view texte_etiquette = "Cantique — Hira";
inline constexpr Style etiquette{24, false, false, Teinte::gris};
inline constexpr Style numero{130, true, false, Teinte::titre};
inline constexpr Style titre_mg{38, true, false, Teinte::texte};
inline constexpr Style titre_fr{30, false, true, Teinte::texte};
inline constexpr Style detail{22, false, false, Teinte::gris};
inline constexpr Style auteur{16, false, true, Teinte::gris};
}  // namespace titre_cantique

namespace bilingue {
inline constexpr Style entete{24, true, false, Teinte::titre};
inline constexpr Style sous_entete{16, false, false, Teinte::gris};
}  // namespace bilingue

}  // namespace orisande::slides::apparence
