/*
 * Turns one slide of the deck into its PresentationML part, and writes the relationships part that
 * goes with it, by appending text to strings. `xml_slide` picks the `dessiner` overload for the
 * slide's content, then adds the logo and the footer; all of them draw into one `Formes`, which
 * numbers the shapes and gathers their XML for the final envelope. Call order is therefore
 * stacking order, later shapes lying over earlier ones. Sizes stay in inches and points until an
 * attribute is written, where `emu` and `centiemes` convert them. The logo is referenced as rId2,
 * an identifier `xml_rels_slide` has to declare in step.
 */
#include "pptx/xml_slide.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "commun/utf8.hpp"
#include "pptx/xml.hpp"
#include "slides/apparence.hpp"
#include "slides/couleurs.hpp"
#include "slides/geometrie.hpp"

namespace orisande::pptx {

namespace {

using modele::Bilingue;
using modele::Couverture;
using modele::Paragraphe;
using modele::Section;
using modele::StyleParagraphe;
using modele::TitreCantique;

// These colours are written unescaped into the val attribute of srgbClr, which expects six
// hexadecimal digits without a leading #.
constexpr std::string_view noir_texte = slides::couleurs::texte;
constexpr std::string_view gris = slides::couleurs::gris;
constexpr std::string_view bleu_intro = slides::couleurs::indication;
constexpr std::string_view gris_separateur = slides::couleurs::separateur;

namespace g = slides::geometrie;
namespace a = slides::apparence;

/// Position et taille d'une forme, en pouces.
struct Boite {
  double x, y, largeur, hauteur;
  constexpr Boite(double x_, double y_, double l, double h) : x(x_), y(y_), largeur(l), hauteur(h) {}
  // Left implicit so that a box of the shared geometry can be passed wherever a `Boite` is
  // expected; the unit wrapper is dropped here and the numbers remain inches.
  constexpr Boite(const g::Boite& b)  // depuis la géométrie commune des slides
      : x(b.x.valeur), y(b.y.valeur), largeur(b.largeur.valeur), hauteur(b.hauteur.valeur) {}
};

enum class Ancrage { haut, bas, centre };
enum class Alignement { gauche, centre, droite };

std::string_view nom_ancrage(Ancrage a) {
  switch (a) {
    case Ancrage::haut: return "t";
    case Ancrage::bas: return "b";
    case Ancrage::centre: return "ctr";
  }
  // Every enumerator returns above, so this line only serves a value outside the enumeration.
  // Without a default case, the compiler can still warn when an enumerator is added and not
  // handled.
  return "t";
}

std::string_view nom_alignement(Alignement a) {
  switch (a) {
    case Alignement::gauche: return "l";
    case Alignement::centre: return "ctr";
    case Alignement::droite: return "r";
  }
  return "l";
}

/// Un morceau de texte d'un seul style.
struct Run {
  std::string texte;
  // In points; multiplied by 100 when written, so 12 becomes sz="1200".
  double taille;
  bool gras;
  bool italique;
  // A view, not a copy: the characters must stay alive until the paragraph has been written.
  std::string_view couleur;
};

/// Une ligne de `zone_texte` : une seule mise en forme.
using Ligne = Run;

// `interligne_pourcent` is a whole percentage and `espace_apres` is in points. The file format
// wants thousandths of a percent and hundredths of a point, so 100 and 6 are written as 100000 and
// 600.
struct ParagrapheXml {
  std::vector<Run> runs;
  int interligne_pourcent;
  double espace_apres;
  Alignement alignement;
};

// Each value is converted and rounded on its own: an x of 0.5 inch gives 0.5 × 914400 = 457200.
std::string xfrm(const Boite& b) {
  return fmt::format(FMT_COMPILE(R"(<a:xfrm><a:off x="{}" y="{}"/><a:ext cx="{}" cy="{}"/></a:xfrm>)"), emu(b.x),
                     emu(b.y), emu(b.largeur), emu(b.hauteur));
}

std::string remplissage(std::string_view couleur) {
  return fmt::format(FMT_COMPILE(R"(<a:solidFill><a:srgbClr val="{}"/></a:solidFill>)"), couleur);
}

// Le XML d'un paragraphe, écrit à la suite de `xml`.
void ecrire_paragraphe(std::string& xml, const ParagrapheXml& p) {
  // This iterator refers to the string itself and not to a position in it, so it stays valid when
  // the string reallocates.
  auto sortie = std::back_inserter(xml);
  fmt::format_to(
      sortie,
      FMT_COMPILE(
          R"(<a:p><a:pPr algn="{}"><a:lnSpc><a:spcPct val="{}"/></a:lnSpc><a:spcAft><a:spcPts val="{}"/></a:spcAft></a:pPr>)"),
      nom_alignement(p.alignement), p.interligne_pourcent * 1000, centiemes(p.espace_apres));
  for (const Run& r : p.runs) {
    // Only the text is escaped; colour and typeface go in as they are. The order fill, latin, cs
    // is the one the schema imposes inside rPr.
    fmt::format_to(sortie,
                   FMT_COMPILE(R"(<a:r><a:rPr lang="fr-FR" sz="{}" b="{}" i="{}" dirty="0">{})"
                               R"(<a:latin typeface="{}"/><a:cs typeface="{}"/></a:rPr><a:t>{}</a:t></a:r>)"),
                   centiemes(r.taille), r.gras ? 1 : 0, r.italique ? 1 : 0, remplissage(r.couleur), a::police,
                   a::police, echapper_xml(r.texte));
  }
  // The end mark takes the size of the first run, and `front()` on an empty list would be
  // undefined behaviour, hence the test.
  if (!p.runs.empty()) {
    fmt::format_to(sortie, FMT_COMPILE(R"(<a:endParaRPr lang="fr-FR" sz="{}"/>)"), centiemes(p.runs.front().taille));
  }
  xml += "</a:p>";
}

/// L'arbre des formes d'une slide, numérotées dans l'ordre d'écriture à partir de 3.
class Formes {
 public:
  /// `zone_texte` : une boîte dont chaque ligne non vide est un paragraphe ; rien sans ligne.
  void zone_texte(Ancrage ancrage, Alignement alignement, const std::vector<Ligne>& lignes, const Boite& boite) {
    std::vector<ParagrapheXml> paragraphes;
    for (const Ligne& l : lignes) {
      // An absent subtitle thus leaves no blank paragraph, and callers can pass optional fields
      // without testing them. If all the lines are empty, `boite_de_texte` writes no shape.
      if (l.texte.empty()) continue;
      paragraphes.push_back({{l}, 100, 6, alignement});
    }
    boite_de_texte(ancrage, paragraphes, boite);
  }

  /// `colonne_texte` : les paragraphes d'une colonne bilingue à la taille `taille`.
  void colonne_texte(const std::vector<Paragraphe>& paragraphes, double taille, std::string_view accent,
                     const Boite& boite) {
    std::vector<ParagrapheXml> xml;
    for (const Paragraphe& p : paragraphes) {
      // Rounding matters in the percentage: a factor such as 1.15 times 100 gives
      // 114.99999999999999 in floating point, which a plain cast would cut to 114.
      ParagrapheXml px{{},
                       static_cast<int>(std::lround(g::bilingue::interligne * 100)),
                       g::bilingue::espace_apres.valeur,
                       Alignement::gauche};
      switch (p.style) {
        case StyleParagraphe::normal: px.runs.push_back({p.texte, taille, false, false, noir_texte}); break;
        case StyleParagraphe::ligne:
          px.runs.push_back({p.texte, taille, false, false, noir_texte});
          // Only the space after the paragraph differs from the normal style.
          px.espace_apres = g::bilingue::espace_apres_ligne.valeur;
          break;
        case StyleParagraphe::intro:
          // The size follows the column's, less a fixed reduction, and the maximum stops it from
          // falling below the floor when the column is already small.
          px.runs.push_back({p.texte,
                             std::max(taille - g::bilingue::retrait_intro.valeur, g::bilingue::plancher_intro.valeur),
                             false, true, bleu_intro});
          break;
        case StyleParagraphe::verset:
          // Tests whether a number is present, not its value. The number is a run of its own, with
          // its trailing space, so it can be smaller, bold and in the accent colour while the
          // verse follows in the same paragraph.
          if (p.numero) {
            px.runs.push_back(
                {fmt::format("{} ", *p.numero),
                 std::max(taille - g::bilingue::retrait_numero.valeur, g::bilingue::plancher_numero.valeur), true,
                 false, accent});
          }
          px.runs.push_back({p.texte, taille, false, false, noir_texte});
          break;
      }
      xml.push_back(std::move(px));
    }
    boite_de_texte(Ancrage::haut, xml, boite);
  }

  /// `rectangle_plein` : un rectangle rempli, sans contour ni texte.
  void rectangle_plein(std::string_view couleur, const Boite& boite) {
    const int id = prochain();
    xml_ +=
        fmt::format(R"(<p:sp><p:nvSpPr><p:cNvPr id="{0}" name="Rect {0}"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>{1})"
                    R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{2}<a:ln><a:noFill/></a:ln></p:spPr></p:sp>)",
                    id, xfrm(boite), remplissage(couleur));
  }

  /// L'image du logo, coin haut droit à 0,5 pouce du bord droit et 0,25 pouce du haut.
  void image_logo(const modele::Logo& logo) {
    const int id = prochain();
    // The format places a picture by its top left corner, so x is the right edge minus the logo's
    // width: a wider logo grows to the left. The embed value must match the image relationship of
    // `xml_rels_slide`.
    xml_ += fmt::format(
        R"(<p:pic><p:nvPicPr><p:cNvPr id="{}" name="Logo"/><p:cNvPicPr><a:picLocks noChangeAspect="1"/></p:cNvPicPr>)"
        R"(<p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>)"
        R"(<p:spPr><a:xfrm><a:off x="{}" y="{}"/><a:ext cx="{}" cy="{}"/></a:xfrm>)"
        R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>)",
        id, emu(g::logo::bord_droit.valeur - logo.largeur), emu(g::logo::haut.valeur), emu(logo.largeur),
        emu(logo.hauteur));
  }

  const std::string& xml() const { return xml_; }

 private:
  // Called once for each shape actually written, which keeps identifiers unique within the slide
  // and without gaps.
  int prochain() { return ++compteur_; }

  void boite_de_texte(Ancrage ancrage, const std::vector<ParagrapheXml>& paragraphes, const Boite& boite) {
    // A text body must hold at least one paragraph, so an empty box is left out altogether, before
    // an identifier is taken.
    if (paragraphes.empty()) return;
    const int id = prochain();
    // The insets are zero so that the text starts exactly at the edges given by the geometry,
    // without the default margins.
    fmt::format_to(
        std::back_inserter(xml_),
        FMT_COMPILE(
            R"(<p:sp><p:nvSpPr><p:cNvPr id="{0}" name="Texte {0}"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>)"
            R"(<p:spPr>{1}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:noFill/></p:spPr>)"
            R"(<p:txBody><a:bodyPr wrap="square" lIns="0" tIns="0" rIns="0" bIns="0" anchor="{2}"><a:normAutofit/></a:bodyPr>)"
            R"(<a:lstStyle/>)"),
        id, xfrm(boite), nom_ancrage(ancrage));
    for (const auto& p : paragraphes) ecrire_paragraphe(xml_, p);
    xml_ += "</p:txBody></p:sp>";
  }

  int compteur_ = 2;  // 1 est l'arbre des formes lui-même
  std::string xml_;
};

/// Une ligne de texte dans le style `style` de l'apparence des slides.
Ligne ligne(std::string texte, const a::Style& style) {
  // The values follow the field order of `Run`; swapping the two booleans there would still
  // compile and exchange bold and italic.
  return {std::move(texte), style.taille, style.gras, style.italique, a::hex(style.teinte)};
}

/// Le français et le malgache d'une même ligne.
std::string deux_langues(std::string_view fr, std::string_view mg) {
  // The separator is written even if one side is empty, which is why `sous_titre_section` checks
  // both sides first.
  return fmt::format("{}{}{}", fr, a::entre_langues, mg);
}

void dessiner(Formes& f, const Couverture& c, std::string_view accent) {
  namespace s = a::couverture;
  // Only the vertical anchor varies. A box anchored at the bottom grows upwards when its text
  // wraps, one anchored at the top grows downwards.
  const auto centre = [&](Ancrage ancrage, std::string texte, const a::Style& style, Boite b) {
    f.zone_texte(ancrage, Alignement::centre, {ligne(std::move(texte), style)}, b);
  };
  centre(Ancrage::haut, deux_langues(c.sous_fr, c.sous_mg), s::sous_titre, g::couverture::sous_titre);
  centre(Ancrage::bas, c.titre_fr, s::titre_fr, g::couverture::titre_fr);
  centre(Ancrage::haut, c.titre_mg, s::titre_mg, g::couverture::titre_mg);
  f.rectangle_plein(accent, g::couverture::barre);
  centre(Ancrage::haut, deux_langues(c.date_fr, c.date_mg), s::date, g::couverture::date);
  centre(Ancrage::haut, c.theme, s::theme, g::couverture::theme);
  centre(Ancrage::haut, c.couleur, s::couleur, g::couverture::couleur);
  centre(Ancrage::haut, c.paroisse, s::paroisse, g::couverture::paroisse);
}

// With both languages they are joined, with one it stands alone, and with neither the result is
// empty, so `zone_texte` draws nothing.
std::string sous_titre_section(const Section& s) {
  if (!s.sous_fr.empty() && !s.sous_mg.empty()) return deux_langues(s.sous_fr, s.sous_mg);
  return s.sous_fr.empty() ? s.sous_mg : s.sous_fr;
}

void dessiner(Formes& f, const Section& s, std::string_view accent) {
  namespace st = a::section;
  f.zone_texte(Ancrage::bas, Alignement::centre, {ligne(s.fr, st::fr)}, g::section::fr);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(s.mg, st::mg)}, g::section::mg);
  f.rectangle_plein(accent, g::section::barre);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(sous_titre_section(s), st::sous_titre)},
               g::section::sous_titre);
}

void dessiner(Formes& f, const TitreCantique& t, std::string_view accent) {
  namespace s = a::titre_cantique;
  // The label is copied because a line owns its text.
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(std::string(s::texte_etiquette), s::etiquette)},
               g::titre_cantique::etiquette);
  f.zone_texte(Ancrage::centre, Alignement::centre, {ligne(std::to_string(t.numero), s::numero)},
               g::titre_cantique::numero);
  f.rectangle_plein(accent, g::titre_cantique::barre);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(t.titre_mg, s::titre_mg)}, g::titre_cantique::titre_mg);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(t.titre_fr, s::titre_fr)}, g::titre_cantique::titre_fr);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(deux_langues(t.detail_fr, t.detail_mg), s::detail)},
               g::titre_cantique::detail);
  f.zone_texte(Ancrage::haut, Alignement::centre, {ligne(t.auteur, s::auteur)}, g::titre_cantique::auteur);
}

// Unlike the other overloads, this one needs the deck, because the width of the Malagasy header
// depends on the logo.
void dessiner(Formes& f, const Bilingue& b, std::string_view accent, const modele::Deck& deck) {
  const bool logo = deck_avec_logo(deck);
  // A local copy, so the width can change for this slide while the shared geometry stays constant.
  Boite entete_mg = g::bilingue::entete_mg;
  // The logo is dereferenced only when `logo` is true; otherwise the width passed is 0.
  entete_mg.largeur = g::bilingue::largeur_entete_mg(logo, g::Pouces{logo ? deck.logo->largeur : 0.0}).valeur;
  namespace s = a::bilingue;
  // Two paragraphs in one box anchored at the bottom: without a subheading, the heading moves down
  // to take its place.
  f.zone_texte(Ancrage::bas, Alignement::gauche, {ligne(b.entete_fr, s::entete), ligne(b.sous_fr, s::sous_entete)},
               g::bilingue::entete_fr);
  f.zone_texte(Ancrage::bas, Alignement::gauche, {ligne(b.entete_mg, s::entete), ligne(b.sous_mg, s::sous_entete)},
               entete_mg);
  f.rectangle_plein(accent, g::bilingue::barre);
  f.rectangle_plein(gris_separateur, g::bilingue::separateur);
  f.colonne_texte(b.fr, b.taille, accent, g::bilingue::colonne_fr);
  f.colonne_texte(b.mg, b.taille, accent, g::bilingue::colonne_mg);
}

// The dot appears only between two non-empty values; if both are empty, the footer has no left
// box.
std::string pied_gauche(const modele::Deck& deck) {
  if (deck.paroisse.empty()) return deck.date_fr;
  if (deck.date_fr.empty()) return deck.paroisse;
  return fmt::format("{} · {}", deck.paroisse, deck.date_fr);
}

void dessiner_pied(Formes& f, const modele::Deck& deck, const modele::Slide& slide, std::size_t index) {
  const std::string gauche = pied_gauche(deck);
  const std::string centre =
      slide.section_mg.empty() ? slide.section_fr : deux_langues(slide.section_fr, slide.section_mg);
  const std::size_t nombre = deck.slides.size();
  // The index starts at 0 and the display at 1: the first of 12 slides shows "1 / 12", preceded by
  // the slide's own footer text and a dot when it has one.
  const std::string droite = slide.pied.empty() ? fmt::format("{} / {}", index + 1, nombre)
                                                : fmt::format("{}   ·   {} / {}", slide.pied, index + 1, nombre);
  // The left and centre texts are each sized against the width of their own box; the right one
  // keeps the starting size.
  f.zone_texte(Ancrage::centre, Alignement::gauche,
               {{gauche, static_cast<double>(pt_pied(gauche, g::pied::gauche.largeur.valeur)), false, false, gris}},
               g::pied::gauche);
  f.zone_texte(Ancrage::centre, Alignement::centre,
               {{centre, static_cast<double>(pt_pied(centre, g::pied::centre.largeur.valeur)), false, false, gris}},
               g::pied::centre);
  f.zone_texte(Ancrage::centre, Alignement::droite, {{droite, g::pied::taille_depart.valeur, false, false, gris}},
               g::pied::droite);
}

}  // namespace

std::uint32_t pt_pied(std::string_view texte, double largeur) {
  // Counts characters and not bytes, since an accented letter takes several bytes in UTF-8. As a
  // double, it also keeps the division by 72 below from truncating.
  const auto n = static_cast<double>(commun::nombre_caracteres(texte));
  const auto depart = static_cast<std::uint32_t>(g::pied::taille_depart.valeur);
  const auto minimum = static_cast<std::uint32_t>(g::pied::taille_minimale.valeur);
  // With 60 characters in 4.5 inches and an average width of 0.5, size 12 needs 5.0 inches and 11
  // needs about 4.58, both too wide; 10 needs about 4.17 and is returned. An empty text keeps the
  // starting size.
  for (std::uint32_t taille = depart; taille > minimum; --taille) {
    if (n * taille / 72.0 * g::estimation::chasse_pied <= largeur) return taille;
  }
  // Returned without a width test, so a very long text may still exceed the box at this size.
  return minimum;
}

// The header width and the drawing of the image both rely on this one test, so room is made for
// the logo exactly when it is drawn.
bool deck_avec_logo(const modele::Deck& deck) { return deck.logo && !deck.logo->octets.empty(); }

std::string xml_slide(const modele::Deck& deck, const modele::Slide& slide, std::size_t index,
                      std::string_view couleur_accent) {
  Formes formes;
  std::visit(
      [&](const auto& contenu) {
        // The choice must be made at compile time, because only the `Bilingue` overload accepts
        // the deck. A new content type needs its own `dessiner` with three parameters.
        if constexpr (std::is_same_v<std::decay_t<decltype(contenu)>, Bilingue>) {
          dessiner(formes, contenu, couleur_accent, deck);
        } else {
          dessiner(formes, contenu, couleur_accent);
        }
      },
      slide.contenu);
  // Drawn after the content, so the logo lies over it. Moving this call would also change the
  // shape identifiers.
  if (deck_avec_logo(deck)) formes.image_logo(*deck.logo);
  dessiner_pied(formes, deck, slide, index);

  std::string xml(declaration_xml);
  xml += "<p:sld";
  xml += espaces_presentation;
  xml += R"(><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>)";
  xml += "<p:spTree>";
  // The group properties must come before the shapes in the tree; they use identifier 1, which
  // `Formes` leaves free.
  xml += entete_arbre_formes;
  xml += formes.xml();
  xml += R"(</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>)";
  return xml;
}

std::string xml_rels_slide(bool avec_media, std::string_view extension_logo) {
  std::string xml(declaration_xml);
  xml += R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  xml += fmt::format(R"(<Relationship Id="rId1" Type="{}slideLayout" Target="../slideLayouts/slideLayout1.xml"/>)",
                     type_relation);
  // `avec_media` must be true whenever `xml_slide` draws the logo, otherwise its rId2 would point
  // to nothing. The target is relative to the slide's folder, and the extension is escaped because
  // it lands in an attribute.
  if (avec_media) {
    xml += fmt::format(R"(<Relationship Id="rId2" Type="{}image" Target="../media/logo.{}"/>)", type_relation,
                       echapper_xml(extension_logo));
  }
  xml += "</Relationships>";
  return xml;
}

}  // namespace orisande::pptx
