/*
 * Lays out the hymns of the plan in two columns, French and Malagasy, in two passes. The first
 * builds measured pieces (header, titles, stanzas, refrains) without drawing, and rebuilds a hymn
 * at smaller sizes until each piece fits on a page. The second walks the pieces in order, breaks
 * pages and draws them. The pass that measures and the one that draws have to count heights and
 * gaps alike, otherwise a piece accepted by the first could overflow in the second.
 */
#include "impression/livret.hpp"

#include <optional>

#include <fmt/format.h>

#include "impression/document_pdf.hpp"
#include "impression/en_tete.hpp"

namespace orisande::impression {

namespace {

constexpr double taille_normale = 11;
// Both bounds and the half-point step are exact in binary, so the descent from 11 lands on 7
// itself.
constexpr double taille_plancher = 7;
// La marge des numéros de strophe, puis deux colonnes égales.
constexpr double largeur_numero = 30;
constexpr double goutiere = 14;
// About 224.6 points each; the Malagasy column then ends exactly at the right margin.
constexpr double largeur_colonne = (largeur_utile - largeur_numero - goutiere) / 2;
constexpr double x_fr = marge_page + largeur_numero;
constexpr double x_mg = x_fr + largeur_colonne + goutiere;

std::string lignes_jointes(const std::vector<std::string>& lignes) {
  std::string texte;
  for (const auto& l : lignes) {
    if (!texte.empty()) texte += '\n';
    texte += l;
  }
  return texte;
}

// Un morceau du livret posé d'un bloc : le titre d'un cantique, une strophe ou le refrain.
struct Piece {
  // Runs parallel to decalages: the same index describes one block, so both grow together in
  // ajouter_bloc.
  std::vector<std::pair<Bloc, double>> blocs;  // bloc et abscisse, relatifs au haut du morceau
  std::vector<double> decalages;               // ordonnée de chaque bloc dans le morceau
  double hauteur = 0;
  // Gap above the piece, dropped when the piece opens a page.
  double avant = 0;
  bool titre = false;  // reste sur la page de ce qui le suit
  std::string nom;     // « la strophe 4 », pour dire ce qui ne tient pas
};

// The height is the lowest bottom edge, not a sum, because blocks stand side by side: columns of
// 60 and 75 points make a piece of 75. It is read before the block is moved away.
void ajouter_bloc(Piece& m, Bloc bloc, double x, double y) {
  m.hauteur = std::max(m.hauteur, y + bloc.hauteur());
  m.blocs.emplace_back(std::move(bloc), x);
  m.decalages.push_back(y);
}

// Expects an entry that has a hymn. It only measures, so it can be called again at another size.
std::vector<Piece> morceaux_du_cantique(const DocumentPdf& doc, const modele::EntreePlan& e, double taille) {
  const auto& c = *e.cantique;
  std::vector<Piece> morceaux;
  Piece titre;
  titre.titre = true;
  titre.avant = taille * 1.6;
  titre.nom = "le titre";
  ajouter_bloc(titre,
               doc.bloc({{c.libelle_fr, {Famille::sans, taille * 0.8}},
                         {"  ·  ", {Famille::sans, taille * 0.8}},
                         {e.mg, {Famille::sans, taille * 0.8, true}}},
                        largeur_utile - largeur_numero),
               x_fr, 0);
  // Taken once, before the next blocks raise the height, so that the number and both titles start
  // level.
  const double y_titres = titre.hauteur + (taille * 0.2);
  ajouter_bloc(titre,
               doc.bloc({{std::to_string(c.numero), {Famille::sans, taille * 1.15, false, true}}}, largeur_numero),
               marge_page, y_titres);
  ajouter_bloc(titre, doc.bloc({{c.titre_fr, {Famille::sans, taille * 1.15, false, true}}}, largeur_colonne), x_fr,
               y_titres);
  ajouter_bloc(titre, doc.bloc({{c.titre_mg, {Famille::sans, taille * 1.15, true, true}}}, largeur_colonne), x_mg,
               y_titres);
  morceaux.push_back(std::move(titre));

  const auto strophe = [&](const modele::StropheEtape& s, bool refrain) {
    Piece m;
    m.avant = taille * (refrain ? 0.4 : 0.7);
    m.nom = refrain ? std::string("le refrain") : fmt::format("la strophe {}", s.numero);
    const Police police{Famille::serif, taille, refrain};
    // The refrain is shifted and its width reduced by the same amount, so it stays inside its
    // column: 16.5 points at size 11.
    const double retrait = refrain ? taille * 1.5 : 0;
    if (!refrain)
      ajouter_bloc(m, doc.bloc({{fmt::format("{}.", s.numero), {Famille::serif, taille, false, true}}}, largeur_numero),
                   marge_page, 0);
    ajouter_bloc(m, doc.bloc({{lignes_jointes(s.fr), police}}, largeur_colonne - retrait, Alignement::gauche, taille),
                 x_fr + retrait, 0);
    ajouter_bloc(m, doc.bloc({{lignes_jointes(s.mg), police}}, largeur_colonne - retrait, Alignement::gauche, taille),
                 x_mg + retrait, 0);
    morceaux.push_back(std::move(m));
  };
  for (std::size_t i = 0; i < c.strophes.size(); ++i) {
    strophe(c.strophes[i], false);
    // The refrain is printed once, after the first stanza, or alone when there is no stanza.
    if (i == 0 && c.refrain) strophe(*c.refrain, true);
  }
  if (c.strophes.empty() && c.refrain) strophe(*c.refrain, true);
  return morceaux;
}

// Ce qui doit tenir sur une page : chaque morceau, et le titre avec le morceau qui le suit. Rend
// le nom de ce qui ne tient pas.
std::optional<std::string> trop_grand(const std::vector<Piece>& morceaux) {
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    double h = morceaux[i].hauteur;
    // The title's own gap is left out, since a piece too tall for the rest of a page starts a new
    // one; the gap between title and follower remains.
    if (morceaux[i].titre && i + 1 < morceaux.size()) h += morceaux[i + 1].avant + morceaux[i + 1].hauteur;
    // Names the follower rather than the title, as its height is what the user can recognise.
    if (h > hauteur_utile) return morceaux[i].titre && i + 1 < morceaux.size() ? morceaux[i + 1].nom : morceaux[i].nom;
  }
  return std::nullopt;
}

std::vector<Piece> en_tete(const DocumentPdf& doc, const EnTete& e) {
  Piece m;
  const Police grande{Famille::sans, 15, false, true};
  ajouter_bloc(
      m,
      doc.bloc({{"Livret des chants", grande}, {"  ·  ", grande}, {"Bokin-kira", {Famille::sans, 15, true, true}}},
               largeur_utile, Alignement::centre),
      marge_page, 0);
  std::vector<Morceau> ligne;
  if (!e.paroisse.empty()) ligne.push_back({e.paroisse + "  ·  ", {Famille::serif, 10.5}});
  ligne.push_back({e.date_fr, {Famille::serif, 10.5}});
  ligne.push_back({"  ·  ", {Famille::serif, 10.5}});
  ligne.push_back({e.date_mg, {Famille::serif, 10.5, true}});
  ajouter_bloc(m, doc.bloc(ligne, largeur_utile, Alignement::centre), marge_page, m.hauteur + 4);
  std::vector<Piece> pieces;
  // Bloc can only be moved, which rules out building the vector from an initializer list.
  pieces.push_back(std::move(m));
  return pieces;
}

}  // namespace

Resultat<std::string> livret_pdf(const modele::Deck& deck, std::string_view titre) {
  auto ouvert = DocumentPdf::ouvrir(titre);
  if (!ouvert) return erreur(ouvert.error());
  DocumentPdf& doc = **ouvert;
  std::vector<Piece> morceaux = en_tete(doc, en_tete_du_culte(deck));
  // The header already fills morceaux, so its emptiness could not tell that no hymn was found.
  bool cantique = false;
  for (const auto& e : deck.plan) {
    if (!e.cantique) continue;
    cantique = true;
    // La plus grande taille, par demi-points, où chaque strophe tient sur une page.
    double taille = taille_normale;
    auto du_cantique = morceaux_du_cantique(doc, e, taille);
    while (trop_grand(du_cantique) && taille > taille_plancher) {
      taille -= 0.5;
      du_cantique = morceaux_du_cantique(doc, e, taille);
    }
    // The loop also stops at the smallest size, so the fit is tested again; one hymn that fails
    // stops the whole booklet.
    if (const auto nom = trop_grand(du_cantique)) {
      return erreur(fmt::format("Cantique {} : {} ne tient pas sur une page, même en {} points.", e.cantique->numero,
                                *nom, taille));
    }
    for (auto& m : du_cantique) morceaux.push_back(std::move(m));
  }
  if (!cantique) return erreur("Aucun cantique à imprimer");

  double y = marge_page;
  const double bas = hauteur_page - marge_page;
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    const auto& m = morceaux[i];
    double h = m.avant + m.hauteur;
    // A title also reserves room for what follows, so it does not stay alone at the foot of a
    // page.
    if (m.titre && i + 1 < morceaux.size()) h += morceaux[i + 1].avant + morceaux[i + 1].hauteur;
    // Exact equality works here because y is assigned this very constant at each page top.
    const bool haut_de_page = y == marge_page;
    if (!haut_de_page && y + h > bas) {
      doc.page_suivante();
      y = marge_page;
    } else if (!haut_de_page) {
      y += m.avant;
    }
    // The rule sits inside the gap above a title: at size 11 the gap is 17.6 points and the rule
    // 7.92 above the title. At the top of a page there is no gap, hence no rule.
    if (m.titre && y > marge_page) doc.trait(marge_page, largeur_page - marge_page, y - (m.avant * 0.45), 0.4);
    for (std::size_t k = 0; k < m.blocs.size(); ++k) doc.poser(m.blocs[k].first, m.blocs[k].second, y + m.decalages[k]);
    y += m.hauteur;
  }
  return doc.terminer();
}

}  // namespace orisande::impression
