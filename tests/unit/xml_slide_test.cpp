// Dessin des slides en PresentationML : formes, géométrie, polices, couleurs, numérotation,
// pied de page, logo ; `emu`, `pt_pied`, `echapper_xml`.

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controle_xml.hpp"
#include "logo/logo.hpp"
#include "modele/deck.hpp"
#include "pptx/xml.hpp"
#include "pptx/xml_slide.hpp"

namespace orisande::pptx {
namespace {

using modele::Bilingue;
using modele::Contenu;
using modele::Couverture;
using modele::Deck;
using modele::Paragraphe;
using modele::Section;
using modele::StyleParagraphe;
using modele::TitreCantique;
using test::DocumentXml;

// Deliberately different from the fixed colours expected below (1E3A8A, 111111, 666666), so a
// shape that ignores the accent passed to xml_slide is caught.
constexpr const char* accent = "AB12CD";

/// Un deck d'une seule slide portant `contenu`.
Deck deck_de(Contenu contenu) {
  // Parish and date are both filled in because they feed the left box of the footer; with the step
  // label and the slide count, that gives three footer shapes after those of the content. No logo
  // is set, so tests that need one add it themselves.
  Deck deck;
  deck.paroisse = "FLM Paris";
  deck.date_fr = "dimanche 6 décembre 2026";
  modele::ajouter_etape(deck, "Étape", "Dingana", {std::move(contenu)});
  return deck;
}

// The index is passed as well as the slide because the footer prints the position in the deck:
// index 11 of 40 slides reads "12 / 40".
std::string dessin(const Deck& deck, std::size_t i = 0) { return xml_slide(deck, deck.slides[i], i, accent); }

/// Chemin XPath de la forme d'identifiant `id`.
std::string forme(int id) {
  // Accepts text boxes, rectangles and pictures alike, since they share one sequence of
  // identifiers. A shape's number therefore depends on how many shapes were drawn before it.
  return "//p:spTree/*[p:nvSpPr/p:cNvPr/@id='" + std::to_string(id) + "' or p:nvPicPr/p:cNvPr/@id='" +
         std::to_string(id) + "']";
}

// Returned in document order, which is also the drawing order, so comparing with ids_de checks
// order, count and absence of gaps together. The path reaches the shapes only; the identifier of
// the tree itself sits one level higher and is not in the list.
std::vector<std::string> ids(const DocumentXml& doc) { return doc.valeurs("//p:spTree/*/*/p:cNvPr/@id"); }

// Both bounds are included: ids_de(3, 10) gives eight identifiers.
std::vector<std::string> ids_de(int premier, int dernier) {
  std::vector<std::string> v;
  for (int i = premier; i <= dernier; ++i) v.push_back(std::to_string(i));
  return v;
}

/// Position et taille d'une forme en EMU : « x,y,cx,cy » (1 pouce = 914400 EMU, arrondi au plus proche).
std::string boite(const DocumentXml& doc, int id) {
  // Values stay as the text found in the XML, so a test also sees a number written in another
  // form, such as with a decimal point.
  const std::string f = forme(id);
  return doc.valeur(f + "/p:spPr/a:xfrm/a:off/@x") + "," + doc.valeur(f + "/p:spPr/a:xfrm/a:off/@y") + "," +
         doc.valeur(f + "/p:spPr/a:xfrm/a:ext/@cx") + "," + doc.valeur(f + "/p:spPr/a:xfrm/a:ext/@cy");
}

/// Résumé du premier run d'une forme de texte : « texte|sz|b|i|couleur|ancrage|alignement ».
std::string run(const DocumentXml& doc, int id, int paragraphe = 1, int r = 1) {
  // XPath positions start at 1, hence the defaults. Sizes are in hundredths of a point, so 2200
  // means 22 points. The anchor belongs to the whole shape and the alignment to the paragraph,
  // which is why they are read from different levels.
  const std::string p = forme(id) + "/p:txBody/a:p[" + std::to_string(paragraphe) + "]";
  const std::string rr = p + "/a:r[" + std::to_string(r) + "]";
  return doc.valeur(rr + "/a:t") + "|" + doc.valeur(rr + "/a:rPr/@sz") + "|" + doc.valeur(rr + "/a:rPr/@b") + "|" +
         doc.valeur(rr + "/a:rPr/@i") + "|" + doc.valeur(rr + "/a:rPr/a:solidFill/a:srgbClr/@val") + "|" +
         doc.valeur(forme(id) + "/p:txBody/a:bodyPr/@anchor") + "|" + doc.valeur(p + "/a:pPr/@algn");
}

// Run on most drawings before the detailed checks. It uses EXPECT rather than ASSERT, so a schema
// error is reported without hiding the more precise failures that follow.
void verifier_valide(const std::string& xml) {
  EXPECT_EQ(test::erreurs_schema(xml, "pml.xsd"), "");
  DocumentXml doc(xml);
  const auto liste = ids(doc);
  // A set drops duplicates, so the two sizes differ as soon as one identifier is repeated.
  EXPECT_EQ(std::set<std::string>(liste.begin(), liste.end()).size(), liste.size()) << "identifiants en double";
  // Une seule ligne : un saut de ligne ne peut venir que du texte d'un paragraphe.
  std::string hors_texte = xml;
  // Each pass removes one text element with both its tags, so the search can restart from the
  // beginning and still finish. The 6 is the length of the closing tag.
  for (std::size_t debut; (debut = hors_texte.find("<a:t>")) != std::string::npos;) {
    hors_texte.erase(debut, hors_texte.find("</a:t>", debut) + 6 - debut);
  }
  EXPECT_EQ(hors_texte.find('\n'), std::string::npos);
  // The declaration must be directly followed by the root element, with no line break or space in
  // between.
  EXPECT_TRUE(xml.starts_with(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld xmlns:a=")"));
}

TEST(Emu, ConversionEtBornes) {
  EXPECT_EQ(emu(1.0), 914400);
  EXPECT_EQ(emu(0.5), 457200);
  // 12.333 × 914400 = 11277295.2, rounded down. This is the full content width, found again as the
  // cx of the full-width shapes below.
  EXPECT_EQ(emu(12.333), 11277295);
  EXPECT_EQ(emu(12.833 - 1.8), 10088575);
  EXPECT_EQ(emu(0.25), 228600);
  EXPECT_EQ(emu(-0.5), -457200);
  EXPECT_EQ(emu(1.0 / 64), 14288);  // 14 287,5 exactement : la moitié s'arrondit loin de zéro
  EXPECT_EQ(emu(-1.0 / 64), -14288);
  EXPECT_EQ(emu(std::nan("")), 0);
  // Converting a double that does not fit into an integer is undefined in C++, so values out of
  // range must be clamped to the limits before the conversion, and NaN needs its own answer.
  EXPECT_EQ(emu(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(emu(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(emu(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(PtPied, TailleSelonLaLargeur) {
  struct Cas {
    std::size_t caracteres;
    double largeur;
    std::uint32_t attendu;
  };
  // The thresholds fit a character half as wide as its point size: 4.2 inches is 302.4 points, so
  // size 12 holds 302.4 / 6 = 50 characters, size 11 holds 54 and size 10 holds 60. Beyond that
  // the size stays at 9, even for 500 characters.
  const std::vector<Cas> cas = {
      {0, 4.2, 12},    {50, 4.2, 12},   {51, 4.2, 11},   {54, 4.2, 11},   {55, 4.2, 10},
      {60, 4.2, 10},   {61, 4.2, 9},    {500, 4.2, 9},   {66, 5.533, 12}, {67, 5.533, 11},
      {72, 5.533, 11}, {73, 5.533, 10}, {79, 5.533, 10}, {80, 5.533, 9},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.caracteres << " caractères dans " << c.largeur);
    EXPECT_EQ(pt_pied(std::string(c.caracteres, 'x'), c.largeur), c.attendu);
  }
  // Counting bytes would give 100 and drop the size to 9.
  std::string accents;
  for (int i = 0; i < 50; ++i) accents += "é";  // 50 caractères, 100 octets
  EXPECT_EQ(pt_pied(accents, 4.2), 12u);
}

TEST(EchapperXml, CaracteresSpeciauxEtInterdits) {
  struct Cas {
    std::string texte, attendu;
  };
  // Text is escaped without looking for existing entities, so "&amp;" gains a second level. The
  // carriage return becomes a reference because XML parsers normalise a raw one to a line feed.
  // The explicit length of 10 keeps the zero byte in the string, and splitting the literal stops
  // \x1f from absorbing the letter c.
  const std::vector<Cas> cas = {
      {"Pain & vin <Cène> \"Amen\" l'Église", "Pain &amp; vin &lt;Cène&gt; &quot;Amen&quot; l'Église"},
      {"&amp;", "&amp;amp;"},
      {"ligne\nsuivante\r\tfin", "ligne\nsuivante&#13;\tfin"},
      {std::string("a\0b\x01\x08\x0b\x0c\x0e\x1f"
                   "c",
                   10),
       "abc"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz\xEF\xBF\xBD", "xyz\xEF\xBF\xBD"},  // U+FFFE et U+FFFF retirés, U+FFFD gardé
      {"\x7F é € 𝄞", "\x7F é € 𝄞"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.attendu);
    EXPECT_EQ(echapper_xml(c.texte), c.attendu);
  }
}

TEST(XmlSlide, CouvertureComplete) {
  // Every optional line is filled, so each shape has its highest possible number. French and
  // Malagasy texts with the same role are joined by a dash on one line, except the two titles,
  // which have a shape each.
  const Deck deck =
      deck_de(Couverture{"1er dimanche de l'Avent", "Alahady voalohany", "Programme du culte", "Fandaharam-potoana",
                         "dimanche 29 novembre 2026", "Alahady 29 Novambra 2026", "Thème : Il vient — Avy Izy",
                         "Couleur liturgique : violet — volomparasy", "FLM Paris"});
  const std::string xml = dessin(deck);
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(ids(doc), ids_de(3, 13));  // 8 formes, puis les 3 du pied
  EXPECT_EQ(run(doc, 3), "Programme du culte — Fandaharam-potoana|2200|0|0|666666|t|ctr");
  EXPECT_EQ(boite(doc, 3), "457200,822960,11277295,548640");
  EXPECT_EQ(run(doc, 4), "1er dimanche de l'Avent|4800|1|0|1E3A8A|b|ctr");
  EXPECT_EQ(boite(doc, 4), "457200,1554480,11277295,1188720");
  EXPECT_EQ(run(doc, 5), "Alahady voalohany|3600|0|0|1E3A8A|t|ctr");
  EXPECT_EQ(boite(doc, 5), "457200,2788920,11277295,822960");
  EXPECT_EQ(doc.valeur(forme(6) + "/p:nvSpPr/p:cNvPr/@name"), "Rect 6");
  EXPECT_EQ(doc.valeur(forme(6) + "/p:spPr/a:solidFill/a:srgbClr/@val"), accent);
  EXPECT_EQ(doc.valeurs(forme(6) + "/p:spPr/a:ln/a:noFill").size(), 1u);
  // The rule is centred on the content: x is 4.6665 inches and the width 4, so its middle falls at
  // 6.6665, which is 0.5 + 12.333 / 2.
  EXPECT_EQ(boite(doc, 6), "4267048,3794760,3657600,73152");
  EXPECT_EQ(run(doc, 7), "dimanche 29 novembre 2026 — Alahady 29 Novambra 2026|2800|1|0|111111|t|ctr");
  EXPECT_EQ(boite(doc, 7), "457200,4069080,11277295,640080");
  EXPECT_EQ(run(doc, 8), "Thème : Il vient — Avy Izy|2400|0|0|111111|t|ctr");
  EXPECT_EQ(boite(doc, 8), "457200,4800600,11277295,548640");
  EXPECT_EQ(run(doc, 9), "Couleur liturgique : violet — volomparasy|1800|0|0|666666|t|ctr");
  EXPECT_EQ(boite(doc, 9), "457200,5394960,11277295,457200");
  EXPECT_EQ(run(doc, 10), "FLM Paris|1800|0|1|666666|t|ctr");
  EXPECT_EQ(boite(doc, 10), "457200,5943600,11277295,457200");
  EXPECT_EQ(doc.valeur(forme(4) + "/p:nvSpPr/p:cNvPr/@name"), "Texte 4");
  EXPECT_EQ(doc.valeur(forme(4) + "/p:nvSpPr/p:cNvSpPr/@txBox"), "1");
}

TEST(XmlSlide, CouvertureSansLignesFacultatives) {
  // The last three fields are empty and draw nothing, so the footer moves up to identifier 8. The
  // parish left empty here is the cover's own line; the footer takes its parish from the deck.
  const std::string xml = dessin(deck_de(Couverture{"T", "TM", "S", "SM", "d", "dm", "", "", ""}));
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(ids(doc), ids_de(3, 10));  // 5 formes (3 à 7), puis le pied
  EXPECT_EQ(run(doc, 8), "FLM Paris · dimanche 6 décembre 2026|1200|0|0|666666|ctr|l");
}

TEST(XmlSlide, SectionEtSesSousTitres) {
  struct Cas {
    std::string sous_fr, sous_mg;
    std::size_t formes;
    std::string sous_titre;
  };
  // The count covers the two titles, the rule and, if either language has one, a single subtitle.
  // With one language missing the dash disappears too.
  const std::vector<Cas> cas = {
      {"", "", 3, ""},
      {"", "Ny teny", 4, "Ny teny|3000|0|0|111111|t|ctr"},
      {"La Parole", "", 4, "La Parole|3000|0|0|111111|t|ctr"},
      {"La Parole", "Ny teny", 4, "La Parole — Ny teny|3000|0|0|111111|t|ctr"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.sous_titre);
    const std::string xml = dessin(deck_de(Section{"Louange", "Fiderana", c.sous_fr, c.sous_mg}));
    verifier_valide(xml);
    DocumentXml doc(xml);
    EXPECT_EQ(ids(doc).size(), c.formes + 3);
    EXPECT_EQ(run(doc, 3), "Louange|6000|1|0|1E3A8A|b|ctr");
    EXPECT_EQ(boite(doc, 3), "457200,1737360,11277295,1371600");
    EXPECT_EQ(run(doc, 4), "Fiderana|4400|0|0|1E3A8A|t|ctr");
    EXPECT_EQ(boite(doc, 4), "457200,3200400,11277295,914400");
    EXPECT_EQ(boite(doc, 5), "4724248,4343400,2743200,73152");
    // With only three shapes, identifier 6 already belongs to the left box of the footer, so these
    // checks would read the wrong shape.
    if (c.formes == 4) {
      EXPECT_EQ(run(doc, 6), c.sous_titre);
      EXPECT_EQ(boite(doc, 6), "457200,4617720,11277295,822960");
    }
  }
}

TEST(XmlSlide, TitreDeCantique) {
  // The Malagasy title is drawn before the French one and in bold, although the French one comes
  // first in the structure. Seven shapes and the footer give identifiers 3 to 12.
  const std::string xml =
      dessin(deck_de(TitreCantique{123, "Ô Dieu", "Ry Andriamanitra", "R. Rabary", "5 strophes", "Andininy 5"}));
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(ids(doc), ids_de(3, 12));
  EXPECT_EQ(run(doc, 3), "Cantique — Hira|2400|0|0|666666|t|ctr");
  EXPECT_EQ(run(doc, 4), "123|13000|1|0|1E3A8A|ctr|ctr");
  EXPECT_EQ(boite(doc, 4), "457200,1280160,11277295,2103120");
  EXPECT_EQ(boite(doc, 5), "4724248,3474720,2743200,73152");
  EXPECT_EQ(run(doc, 6), "Ry Andriamanitra|3800|1|0|111111|t|ctr");
  EXPECT_EQ(run(doc, 7), "Ô Dieu|3000|0|1|111111|t|ctr");
  EXPECT_EQ(run(doc, 8), "5 strophes — Andininy 5|2200|0|0|666666|t|ctr");
  EXPECT_EQ(boite(doc, 8), "457200,5349240,11277295,457200");
  EXPECT_EQ(run(doc, 9), "R. Rabary|1600|0|1|666666|t|ctr");
  EXPECT_EQ(boite(doc, 9), "457200,5806440,11277295,411480");
}

// Shared reading whose French column covers the four paragraph styles, plus a verse without a
// number. The Malagasy column has a single verse, so the columns differ in length. Tests change a
// copy to remove a part, and taille is the body size in points.
Bilingue lecture(std::uint32_t taille) {
  Bilingue b;
  b.entete_fr = "Évangile";
  b.entete_mg = "Filazantsara";
  b.sous_fr = "Jean 3, 16";
  b.sous_mg = "Jaona 3:16";
  b.fr = {{"Lecture de l'Évangile", StyleParagraphe::intro, std::nullopt},
          {"Car Dieu a tant aimé le monde", StyleParagraphe::verset, 16u},
          {"Amen & gloire", StyleParagraphe::normal, std::nullopt},
          {"Ligne\nde chant", StyleParagraphe::ligne, std::nullopt},
          {"sans numéro", StyleParagraphe::verset, std::nullopt}};
  b.mg = {{"Fa toy izao no", StyleParagraphe::verset, 16u}};
  b.taille = taille;
  b.genre = "lecture";
  return b;
}

TEST(XmlSlide, BilingueColonnesEtStyles) {
  const std::string xml = dessin(deck_de(lecture(26)));
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(ids(doc), ids_de(3, 11));
  EXPECT_EQ(run(doc, 3, 1), "Évangile|2400|1|0|1E3A8A|b|l");
  EXPECT_EQ(run(doc, 3, 2), "Jean 3, 16|1600|0|0|666666|b|l");
  EXPECT_EQ(boite(doc, 3), "457200,256032,5486400,868680");
  EXPECT_EQ(run(doc, 4, 1), "Filazantsara|2400|1|0|1E3A8A|b|l");
  // The right column starts at 12.833 - 6 = 6.833 inches, so it ends on the same right margin as
  // the full-width rule. The gap from 6.5 to 6.833 holds the thin divider, centred at 6.6665.
  EXPECT_EQ(boite(doc, 4), "6248095,256032,5486400,868680");
  EXPECT_EQ(boite(doc, 5), "457200,1161288,11277295,54864");
  EXPECT_EQ(doc.valeur(forme(5) + "/p:spPr/a:solidFill/a:srgbClr/@val"), accent);
  EXPECT_EQ(boite(doc, 6), "6086704,1371600,18288,4846320");
  EXPECT_EQ(doc.valeur(forme(6) + "/p:spPr/a:solidFill/a:srgbClr/@val"), "D5DCE8");
  EXPECT_EQ(boite(doc, 7), "457200,1371600,5486400,4846320");
  EXPECT_EQ(boite(doc, 8), "6248095,1371600,5486400,4846320");

  // Colonne française : introduction, verset numéroté, prose, ligne de chant, verset sans numéro.
  EXPECT_EQ(run(doc, 7, 1), "Lecture de l'Évangile|2200|0|1|1D4ED8|t|l");
  // The number is a run of its own, with a trailing space that separates it from the verse. It
  // takes the accent colour and is 6 points smaller than the text.
  EXPECT_EQ(run(doc, 7, 2, 1), "16 |2000|1|0|AB12CD|t|l");
  EXPECT_EQ(run(doc, 7, 2, 2), "Car Dieu a tant aimé le monde|2600|0|0|111111|t|l");
  EXPECT_EQ(run(doc, 7, 3), "Amen & gloire|2600|0|0|111111|t|l");
  EXPECT_EQ(run(doc, 7, 4), "Ligne\nde chant|2600|0|0|111111|t|l");
  EXPECT_EQ(doc.valeurs(forme(7) + "/p:txBody/a:p[5]/a:r").size(), 1u);
  const std::string p = forme(7) + "/p:txBody/a:p";
  // A line spacing of 115000 means 115 %. Space after a paragraph is in hundredths of a point: 8
  // points in general, but 2 after a sung line, which keeps the lines of a verse together.
  EXPECT_EQ(doc.valeurs(p + "/a:pPr/a:lnSpc/a:spcPct/@val"), (std::vector<std::string>(5, "115000")));
  EXPECT_EQ(doc.valeurs(p + "/a:pPr/a:spcAft/a:spcPts/@val"),
            (std::vector<std::string>{"800", "800", "800", "200", "800"}));
  // The paragraph end mark takes the size of the first run: 2000 for the numbered verse, whose
  // first run is its number, but 2600 for the verse without one.
  EXPECT_EQ(doc.valeurs(p + "/a:endParaRPr/@sz"), (std::vector<std::string>{"2200", "2000", "2600", "2600", "2600"}));
  EXPECT_EQ(doc.valeurs(forme(3) + "/p:txBody/a:p/a:pPr/a:spcAft/a:spcPts/@val"),
            (std::vector<std::string>{"600", "600"}));
  // Texte échappé tel quel, saut de ligne compris, sans élément de saut de ligne.
  EXPECT_NE(xml.find("<a:t>Amen &amp; gloire</a:t>"), std::string::npos);
  EXPECT_NE(xml.find("<a:t>Ligne\nde chant</a:t>"), std::string::npos);
  EXPECT_EQ(xml.find("<a:br"), std::string::npos);
  // Police et langue de chaque run.
  const auto langues = doc.valeurs("//a:rPr/@lang");
  // The Malagasy runs carry the French language tag as well.
  EXPECT_EQ(std::set<std::string>(langues.begin(), langues.end()), std::set<std::string>{"fr-FR"});
  // Quinze runs : deux par en-tête, six dans la colonne française (le verset numéroté en a
  // deux), deux dans la malgache, un par zone du pied ; chacun en Arial, latin et complexe.
  EXPECT_EQ(doc.valeurs("//a:r").size(), 15u);
  EXPECT_EQ(doc.valeurs("//a:r/a:rPr[a:latin/@typeface='Arial' and a:cs/@typeface='Arial']").size(), 15u);
}

TEST(XmlSlide, BilinguePetiteTailleAvecPlanchers) {
  DocumentXml doc(dessin(deck_de(lecture(20))));
  // At 26 points the introduction is 4 points smaller and the number 6. The same gaps from 20
  // would give 16 and 14, but 18 and 16 are expected: the small texts stop shrinking before the
  // body does.
  EXPECT_EQ(run(doc, 7, 1), "Lecture de l'Évangile|1800|0|1|1D4ED8|t|l");
  EXPECT_EQ(run(doc, 7, 2, 1), "16 |1600|1|0|AB12CD|t|l");
  EXPECT_EQ(run(doc, 7, 2, 2), "Car Dieu a tant aimé le monde|2000|0|0|111111|t|l");
}

TEST(XmlSlide, BilingueSansSousTitreNiColonneMalgache) {
  Bilingue b = lecture(30);
  b.sous_fr.clear();
  b.mg.clear();
  const std::string xml = dessin(deck_de(b));
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(doc.valeurs(forme(3) + "/p:txBody/a:p").size(), 1u);
  EXPECT_EQ(doc.valeurs(forme(4) + "/p:txBody/a:p").size(), 2u);
  EXPECT_EQ(ids(doc), ids_de(3, 10));  // pas de colonne malgache : le pied prend 8, 9, 10
  EXPECT_EQ(boite(doc, 8), "457200,6355080,3840480,320040");

  // With no French text at all, its header and column take no identifier, so the Malagasy header
  // becomes 3 and its column 6, after the rule and the divider. The column keeps its place on the
  // right instead of spreading over the page.
  Bilingue vide = lecture(30);
  vide.entete_fr.clear();
  vide.sous_fr.clear();
  vide.fr.clear();
  DocumentXml sans_francais(dessin(deck_de(vide)));
  EXPECT_EQ(sans_francais.valeur(forme(3) + "/p:txBody/a:p[1]/a:r/a:t"), "Filazantsara");
  EXPECT_EQ(boite(sans_francais, 6), "6248095,1371600,5486400,4846320");
}

TEST(XmlSlide, LogoEtEnteteMalgacheRaccourcie) {
  Deck deck = deck_de(lecture(26));
  // The explicit length is needed because the literal contains zero bytes, which would otherwise
  // end the string early.
  auto logo = logo::logo_depuis_octets(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x90\0\0\0\x64", 24));
  ASSERT_TRUE(logo.has_value());
  deck.logo = *logo;  // 1,8 × 0,45 pouce
  const std::string xml = dessin(deck);
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(ids(doc), ids_de(3, 12));
  // The header starts at 6.833 inches and now ends at 10.833, just before the logo at 12.833 - 1.8
  // = 11.033. At its usual 6 inches it would run underneath.
  EXPECT_EQ(doc.valeur(forme(4) + "/p:spPr/a:xfrm/a:ext/@cx"), "3657600");  // 4 pouces
  const std::string pic = "//p:pic";
  EXPECT_EQ(doc.valeur(pic + "/p:nvPicPr/p:cNvPr/@id"), "9");
  EXPECT_EQ(doc.valeur(pic + "/p:nvPicPr/p:cNvPr/@name"), "Logo");
  EXPECT_EQ(doc.valeur(pic + "/p:nvPicPr/p:cNvPicPr/a:picLocks/@noChangeAspect"), "1");
  // Must equal the identifier that xml_rels_slide gives to the image, or the picture would point
  // to nothing.
  EXPECT_EQ(doc.valeur(pic + "/p:blipFill/a:blip/@r:embed"), "rId2");
  EXPECT_EQ(doc.valeurs(pic + "/p:blipFill/a:stretch/a:fillRect").size(), 1u);
  EXPECT_EQ(boite(doc, 9), "10088575,228600,1645920,411480");
  EXPECT_EQ(doc.valeur(pic + "/p:spPr/a:prstGeom/@prst"), "rect");
  // Le pied vient après le logo.
  EXPECT_EQ(boite(doc, 10), "457200,6355080,3840480,320040");

  // Les autres genres de contenu portent aussi le logo, après leurs formes.
  Deck couverture = deck_de(Section{"Louange", "Fiderana", "", ""});
  couverture.logo = *logo;
  DocumentXml section(dessin(couverture));
  EXPECT_EQ(section.valeur(pic + "/p:nvPicPr/p:cNvPr/@id"), "6");

  // Un logo sans octets n'a pas de fichier dans le paquet : ni image ni en-tête raccourcie.
  deck.logo->octets.clear();
  // The logo is still present in the deck here, only empty, so testing for its presence alone
  // would not be enough.
  DocumentXml sans_octets(dessin(deck));
  EXPECT_TRUE(sans_octets.valeurs(pic).empty());
  EXPECT_EQ(sans_octets.valeur(forme(4) + "/p:spPr/a:xfrm/a:ext/@cx"), "5486400");  // 6 pouces
}

TEST(XmlSlide, PiedDePage) {
  Deck deck;
  deck.paroisse = "FLM Paris";
  deck.date_fr = "dimanche 6 décembre 2026";
  // Nine single slides, then one step of five, then 26 single slides make 40. The step of five
  // therefore covers indexes 9 to 13. Each call opens a new step, even when the label repeats.
  for (int i = 0; i < 9; ++i) modele::ajouter_etape(deck, "Avant", "", {Section{}});
  modele::ajouter_etape(deck, "Lecture", "Vakiteny", std::vector<Contenu>(5, Section{"x", "y", "", ""}));
  for (int i = 0; i < 26; ++i) modele::ajouter_etape(deck, "Après", "Aorian'", {Section{"x", "y", "", ""}});
  ASSERT_EQ(deck.slides.size(), 40u);

  DocumentXml troisieme(dessin(deck, 11));  // 12e slide, 3e des 5 de son étape
  EXPECT_EQ(run(troisieme, 6), "FLM Paris · dimanche 6 décembre 2026|1200|0|0|666666|ctr|l");
  EXPECT_EQ(run(troisieme, 7), "Lecture — Vakiteny|1200|0|0|666666|ctr|ctr");
  // The position within the step comes first and appears only when the step has several slides;
  // index 14 below shows the deck count alone.
  EXPECT_EQ(run(troisieme, 8), "3/5   ·   12 / 40|1200|0|0|666666|ctr|r");
  EXPECT_EQ(boite(troisieme, 6), "457200,6355080,3840480,320040");
  // The three boxes touch and fill the content width: 4.2 + 5.533 + 2.6 = 12.333 inches. The first
  // two widths are those used in the table for pt_pied.
  EXPECT_EQ(boite(troisieme, 7), "4297680,6355080,5059375,320040");
  EXPECT_EQ(boite(troisieme, 8), "9357055,6355080,2377440,320040");

  DocumentXml seule(dessin(deck, 14));
  EXPECT_EQ(run(seule, 8), "15 / 40|1200|0|0|666666|ctr|r");
  EXPECT_EQ(run(seule, 7), "Après — Aorian'|1200|0|0|666666|ctr|ctr");

  // Sans libellé malgache, la section seule ; sans paroisse, la date seule ; sans les deux, pas de boîte.
  deck.paroisse.clear();
  DocumentXml avant(dessin(deck, 0));  // section vide : seul le rectangle (3), puis le pied
  EXPECT_EQ(run(avant, 4), "dimanche 6 décembre 2026|1200|0|0|666666|ctr|l");
  EXPECT_EQ(run(avant, 5), "Avant|1200|0|0|666666|ctr|ctr");
  EXPECT_EQ(run(avant, 6), "1 / 40|1200|0|0|666666|ctr|r");
  deck.date_fr.clear();
  DocumentXml rien(dessin(deck, 0));
  EXPECT_EQ(ids(rien).size(), 1u + 2u);  // rectangle, puis centre et droite
}

TEST(XmlSlide, PiedLongEnPetitsCaracteres) {
  Deck deck;
  deck.paroisse = std::string(40, 'p');
  deck.date_fr = "dimanche 6 décembre 2026";  // 40 + 3 + 24 = 67 caractères : 9 points
  modele::ajouter_etape(deck, std::string(70, 's'), "", {Section{}});
  DocumentXml doc(dessin(deck));
  EXPECT_EQ(doc.valeur(forme(4) + "/p:txBody/a:p/a:r/a:rPr/@sz"), "900");
  // Each box picks its size from its own width: 70 characters fit at 11 points in the 5.533 inches
  // of the centre, while the left box needs 9.
  EXPECT_EQ(doc.valeur(forme(5) + "/p:txBody/a:p/a:r/a:rPr/@sz"), "1100");
}

TEST(XmlSlide, CaracteresInterditsRetires) {
  Bilingue b = lecture(26);
  // Only the control characters go. The printable "[0m" that follows the escape character is
  // ordinary text and stays.
  b.fr = {{std::string("Gloire\x01 \x1b[0mà Dieu\x0c", 20), StyleParagraphe::normal, std::nullopt}};
  const std::string xml = dessin(deck_de(b));
  verifier_valide(xml);
  EXPECT_NE(xml.find("<a:t>Gloire [0mà Dieu</a:t>"), std::string::npos);
}

TEST(XmlSlide, RetourChariotReluTelQuel) {
  // Écrit tel quel, un retour chariot serait relu comme un saut de ligne (fuzz/regressions).
  Bilingue b = lecture(26);
  // The expected text equals the input because the parser resolves the reference to a carriage
  // return after it has normalised line ends.
  b.fr = {{"Gloire\rà Dieu\r\nAmen", StyleParagraphe::normal, std::nullopt}};
  const std::string xml = dessin(deck_de(b));
  verifier_valide(xml);
  DocumentXml doc(xml);
  EXPECT_EQ(doc.valeur(forme(7) + "/p:txBody/a:p[1]/a:r[1]/a:t"), "Gloire\rà Dieu\r\nAmen");
}

// Guards the other tests: an empty error report proves something only if the checker does report
// errors. One input breaks the schema, the other is not even well-formed XML.
TEST(XmlSlide, LeControleDeSchemaRefuseUneFormeIncomplete) {
  std::string xml = dessin(deck_de(Section{"Louange", "Fiderana", "", ""}));
  // Cuts the whole properties element out of the first shape; 9 is the length of its closing tag.
  const auto debut = xml.find("<p:spPr>");
  xml.erase(debut, xml.find("</p:spPr>", debut) + 9 - debut);
  EXPECT_NE(test::erreurs_schema(xml, "pml.xsd"), "");
  EXPECT_NE(test::erreurs_schema("<p:sld", "pml.xsd"), "");
}

TEST(XmlRelsSlide, MiseEnPagePuisImage) {
  // Without an image the format argument leaves no trace in the result. With one, it becomes the
  // extension of the target file, and the layout keeps rId1 in both cases.
  EXPECT_EQ(
      xml_rels_slide(false, "png"),
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout" Target="../slideLayouts/slideLayout1.xml"/>)"
      R"(</Relationships>)");
  const std::string avec = xml_rels_slide(true, "jpeg");
  EXPECT_EQ(test::erreurs_schema(avec, "opc-relationships.xsd"), "");
  DocumentXml doc(avec);
  EXPECT_EQ(doc.valeurs("//rel:Relationship/@Id"), (std::vector<std::string>{"rId1", "rId2"}));
  EXPECT_EQ(doc.valeur("//rel:Relationship[@Id='rId2']/@Type"),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
  EXPECT_EQ(doc.valeur("//rel:Relationship[@Id='rId2']/@Target"), "../media/logo.jpeg");
}

}  // namespace
}  // namespace orisande::pptx
