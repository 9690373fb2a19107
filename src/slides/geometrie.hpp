#pragma once
// La géométrie des slides, écrite une seule fois : le découpage des textes, le dessin PPTX et
// l'aperçu de la page (module généré à la construction) lisent tous ces nombres.
//
// Les positions et les tailles sont en pouces (type `Pouces`), les tailles de caractères et les
// espaces entre paragraphes en points (type `Points`) ; 1 pouce = 72 points.

namespace orisande::slides::geometrie {

/// Une longueur en points typographiques (1/72 de pouce).
struct Points {
  double valeur;
};

/// Une longueur en pouces.
struct Pouces {
  double valeur;
  constexpr Points points() const { return {valeur * 72.0}; }
};

constexpr Pouces operator""_po(long double v) { return {static_cast<double>(v)}; }
constexpr Points operator""_pt(long double v) { return {static_cast<double>(v)}; }
constexpr Points operator""_pt(unsigned long long v) { return {static_cast<double>(v)}; }

/// Position (coin haut gauche) et taille d'une forme sur la slide.
struct Boite {
  Pouces x, y, largeur, hauteur;
};

// --- La slide ---
inline constexpr Pouces largeur_slide = 13.333_po;
inline constexpr Pouces hauteur_slide = 7.5_po;
/// Marges de gauche et de droite : les boîtes pleine largeur vont de 0,5 à 12,833 pouces.
inline constexpr Pouces marge = 0.5_po;
inline constexpr Pouces largeur_utile = 12.333_po;

/// Boîte de toute la largeur utile, à la hauteur `y`.
constexpr Boite pleine_largeur(Pouces y, Pouces hauteur) { return {marge, y, largeur_utile, hauteur}; }

// --- Couverture ---
namespace couverture {
inline constexpr Boite sous_titre = pleine_largeur(0.9_po, 0.6_po);
inline constexpr Boite titre_fr = pleine_largeur(1.7_po, 1.3_po);
inline constexpr Boite titre_mg = pleine_largeur(3.05_po, 0.9_po);
inline constexpr Boite barre{4.6665_po, 4.15_po, 4.0_po, 0.08_po};
inline constexpr Boite date = pleine_largeur(4.45_po, 0.7_po);
inline constexpr Boite theme = pleine_largeur(5.25_po, 0.6_po);
inline constexpr Boite couleur = pleine_largeur(5.9_po, 0.5_po);
inline constexpr Boite paroisse = pleine_largeur(6.5_po, 0.5_po);
}  // namespace couverture

// --- Section ---
namespace section {
inline constexpr Boite fr = pleine_largeur(1.9_po, 1.5_po);
inline constexpr Boite mg = pleine_largeur(3.5_po, 1.0_po);
inline constexpr Boite barre{5.1665_po, 4.75_po, 3.0_po, 0.08_po};
inline constexpr Boite sous_titre = pleine_largeur(5.05_po, 0.9_po);
}  // namespace section

// --- Page de titre d'un cantique ---
namespace titre_cantique {
inline constexpr Boite etiquette = pleine_largeur(0.9_po, 0.6_po);
inline constexpr Boite numero = pleine_largeur(1.4_po, 2.3_po);
inline constexpr Boite barre{5.1665_po, 3.8_po, 3.0_po, 0.08_po};
inline constexpr Boite titre_mg = pleine_largeur(4.05_po, 0.9_po);
inline constexpr Boite titre_fr = pleine_largeur(4.95_po, 0.8_po);
inline constexpr Boite detail = pleine_largeur(5.85_po, 0.5_po);
inline constexpr Boite auteur = pleine_largeur(6.35_po, 0.45_po);
}  // namespace titre_cantique

// --- Slide bilingue ---
namespace bilingue {
inline constexpr Boite entete_fr{0.5_po, 0.28_po, 6.0_po, 0.95_po};
/// En-tête malgache ; sa largeur se réduit quand la slide porte un logo (voir `largeur_entete_mg`).
inline constexpr Boite entete_mg{6.833_po, 0.28_po, 6.0_po, 0.95_po};
/// Écart laissé entre l'en-tête malgache et le logo.
inline constexpr Pouces ecart_logo = 0.2_po;
inline constexpr Boite barre = pleine_largeur(1.27_po, 0.06_po);
inline constexpr Boite separateur{6.6565_po, 1.5_po, 0.02_po, 5.3_po};
inline constexpr Boite colonne_fr{0.5_po, 1.5_po, 6.0_po, 5.3_po};
inline constexpr Boite colonne_mg{6.833_po, 1.5_po, 6.0_po, 5.3_po};
/// Interligne des colonnes (115 %).
inline constexpr double interligne = 1.15;
/// Espace après un paragraphe de prose, d'indication ou de verset.
inline constexpr Points espace_apres = 8_pt;
/// Espace après une ligne de cantique.
inline constexpr Points espace_apres_ligne = 2_pt;
/// Une indication s'écrit 4 points sous la taille du texte, un numéro de verset 6 points sous.
inline constexpr Points retrait_intro = 4_pt;
inline constexpr Points retrait_numero = 6_pt;
/// Tailles plancher de l'indication et du numéro de verset (export et page).
inline constexpr Points plancher_intro = 18_pt;
inline constexpr Points plancher_numero = 16_pt;

/// Largeur de l'en-tête malgache : 6 pouces, moins le logo et son écart quand il y en a un.
constexpr Pouces largeur_entete_mg(bool avec_logo, Pouces largeur_logo) {
  return avec_logo ? Pouces{entete_mg.largeur.valeur - (largeur_logo.valeur + ecart_logo.valeur)} : entete_mg.largeur;
}
}  // namespace bilingue

// --- Découpage du texte (estimation sans mesure des glyphes) ---
namespace estimation {
/// Largeur moyenne d'un caractère des colonnes, en fraction de la taille des caractères.
inline constexpr double chasse_colonne = 0.52;
/// Largeur moyenne d'un caractère du pied de page, en fraction de la taille des caractères.
inline constexpr double chasse_pied = 0.5;
}  // namespace estimation

// --- Logo (toutes les slides) ---
namespace logo {
/// Le coin haut droit du logo : 0,25 pouce du haut, 0,5 pouce du bord droit.
inline constexpr Pouces haut = 0.25_po;
inline constexpr Pouces bord_droit{largeur_slide.valeur - marge.valeur};
}  // namespace logo

// --- Pied de page (toutes les slides) ---
namespace pied {
inline constexpr Boite gauche{0.5_po, 6.95_po, 4.2_po, 0.35_po};
inline constexpr Boite centre{4.7_po, 6.95_po, 5.533_po, 0.35_po};
inline constexpr Boite droite{10.233_po, 6.95_po, 2.6_po, 0.35_po};
/// Taille des caractères du pied : de 12 points, réduite jusqu'à 9 pour tenir dans sa boîte.
inline constexpr Points taille_depart = 12_pt;
inline constexpr Points taille_minimale = 9_pt;
}  // namespace pied

}  // namespace orisande::slides::geometrie
