// Le paquet PPTX : parties dans l'ordre, types de contenu, relations, archive ZIP reproductible,
// validité de chaque partie XML.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controle_xml.hpp"
#include "logo/logo.hpp"
#include "modele/deck.hpp"
#include "pptx/paquet.hpp"

namespace orisande::pptx {
namespace {

using modele::Bilingue;
using modele::Couverture;
using modele::Deck;
using modele::Section;
using modele::StyleParagraphe;
using modele::TitreCantique;
using test::ArchiveLue;
using test::DocumentXml;

// Expected order of the parts written for any deck without a logo. There are eleven, which the
// entry counts below rely on.
const std::vector<std::string>& parties_fixes = test::parties_fixes_pptx;

// Builds the common deck from two steps: the cover gives one slide, the hymn gives a title and a
// bilingual slide. Expected counts, identifiers and part names in the tests depend on this total
// of three.
Deck deck_de_trois_slides() {
  Deck deck;
  deck.pericope = Json::parse(R"({"key":"ADV2","titre_fr":"2e dimanche de l'Avent","titre_mg":"Alahady faha-2"})");
  deck.couleur_hex = "#6b21a8";
  deck.date_fr = "dimanche 6 décembre 2026";
  deck.date_mg = "Alahady 6 Desambra 2026";
  deck.paroisse = "FLM Paris";
  modele::ajouter_etape(deck, "Programme du culte", "Fandaharam-potoana",
                        {Couverture{"2e dimanche de l'Avent", "Alahady faha-2", "Programme du culte",
                                    "Fandaharam-potoana", deck.date_fr, deck.date_mg, "", "", "FLM Paris"}});
  Bilingue b;
  b.entete_fr = "Cantique 9 — Strophe 1/3";
  b.entete_mg = "Hira 9 — Andininy 1/3";
  b.fr = {{"Louez l'Éternel", StyleParagraphe::ligne, std::nullopt}};
  b.mg = {{"Miderà an'i Jehovah", StyleParagraphe::ligne, std::nullopt}};
  b.genre = "cantique";
  modele::ajouter_etape(deck, "Cantique · 9", "Hira",
                        {TitreCantique{9, "Louez", "Miderà", "", "3 strophes", "Andininy 3"}, b});
  return deck;
}

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. On
// failure the test is marked as failed and continues with a default logo.
modele::Logo logo_de(const std::string& fichier) {
  auto l = logo::lire_logo(std::string(ORISANDE_FIXTURES) + "/logo/" + fichier);
  EXPECT_TRUE(l.has_value()) << (l ? "" : l.error());
  return l.value_or(modele::Logo{});
}

// Generates the package and reads it back, so the tests look at the real archive. The accent is
// six hexadecimal digits without "#", the form that couleur_accent returns.
ArchiveLue paquet(const Deck& deck, std::string_view accent = "1E3A8A") {
  auto octets = paquet_pptx(deck, accent);
  EXPECT_TRUE(octets.has_value()) << (octets ? "" : octets.error());
  auto archive = test::lire_archive(octets.value_or(""));
  EXPECT_EQ(archive.erreur, "");
  return archive;
}

// A missing part is reported by name and replaced with an empty string, so callers can go on
// without checking for null.
std::string partie(const ArchiveLue& a, const std::string& nom) {
  const auto* e = a.trouver(nom);
  EXPECT_NE(e, nullptr) << nom;
  return e ? e->contenu : std::string();
}

TEST(CouleurAccent, DepuisLaCouleurLiturgique) {
  struct Cas {
    std::string couleur_hex, attendu;
  };
  // Leading "#" signs are dropped, even when doubled, and the rest is put in capitals. Anything
  // other than exactly six hexadecimal digits falls back to "1E3A8A", while a valid but very light
  // colour such as F8F8F8 is replaced with "8A6D1A".
  const std::vector<Cas> cas = {
      {"#1e3a8a", "1E3A8A"},
      {"##ab12cd", "AB12CD"},
      {"6B21A8", "6B21A8"},
      {"#fff", "1E3A8A"},
      {"", "1E3A8A"},
      {"#", "1E3A8A"},
      {"#12345G", "1E3A8A"},
      {"#1234567", "1E3A8A"},
      {"# 123456", "1E3A8A"},
      {"#12345é", "1E3A8A"},
      {"#\uFB00\uFB00\uFB00", "8A6D1A"},  // « FFFFFF » une fois en majuscules : blanc, remplacé
      {"#F8F8F8", "8A6D1A"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.couleur_hex);
    EXPECT_EQ(couleur_accent(c.couleur_hex), c.attendu);
  }
}

TEST(PaquetPptx, TroisSlidesSansLogo) {
  const ArchiveLue a = paquet(deck_de_trois_slides());
  // The whole sequence is compared, not just the set of names: the fixed parts come first, then
  // each slide directly followed by its relationships.
  std::vector<std::string> attendu = parties_fixes;
  for (int k = 1; k <= 3; ++k) {
    attendu.push_back("ppt/slides/slide" + std::to_string(k) + ".xml");
    attendu.push_back("ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels");
  }
  EXPECT_EQ(a.noms(), attendu);
  // Eleven fixed parts plus two for each of the three slides.
  EXPECT_EQ(a.entrees.size(), 17u);

  DocumentXml presentation(partie(a, "ppt/presentation.xml"));
  // Slide identifiers start at 256, the lowest value the format allows. Slide k gets 255 + k here
  // and the relationship rId(k + 2), because rId1 and rId2 go to the master and the theme.
  EXPECT_EQ(presentation.valeurs("//p:sldId/@id"), (std::vector<std::string>{"256", "257", "258"}));
  EXPECT_EQ(presentation.valeurs("//p:sldId/@r:id"), (std::vector<std::string>{"rId3", "rId4", "rId5"}));
  // Sizes are in EMU, 914,400 to the inch: about 13.33 by 7.5 inches, a 16:9 screen.
  EXPECT_EQ(presentation.valeur("//p:sldSz/@cx"), "12191695");
  EXPECT_EQ(presentation.valeur("//p:sldSz/@cy"), "6858000");
  EXPECT_EQ(presentation.valeur("/p:presentation/@saveSubsetFonts"), "1");
  EXPECT_EQ(presentation.valeur("//p:sldMasterId/@id"), "2147483648");
  EXPECT_EQ(presentation.valeur("//a:defRPr/@lang"), "fr-FR");

  DocumentXml rels(partie(a, "ppt/_rels/presentation.xml.rels"));
  EXPECT_EQ(rels.valeurs("//rel:Relationship/@Id"), (std::vector<std::string>{"rId1", "rId2", "rId3", "rId4", "rId5"}));
  // Targets are relative to "ppt/", the folder of the source part, and their order must follow the
  // identifiers checked just before.
  EXPECT_EQ(rels.valeurs("//rel:Relationship/@Target"),
            (std::vector<std::string>{"slideMasters/slideMaster1.xml", "theme/theme1.xml", "slides/slide1.xml",
                                      "slides/slide2.xml", "slides/slide3.xml"}));

  DocumentXml app(partie(a, "docProps/app.xml"));
  EXPECT_EQ(app.valeur("//ep:Slides"), "3");
  EXPECT_EQ(app.valeur("//ep:Application"), "Orisande");
  EXPECT_EQ(app.valeur("//ep:PresentationFormat"), "Grand écran");

  DocumentXml types(partie(a, "[Content_Types].xml"));
  EXPECT_EQ(types.valeurs("//ct:Default/@Extension"), (std::vector<std::string>{"rels", "xml"}));
  // Part names here are absolute and start with "/", unlike the entry names in the archive.
  EXPECT_EQ(types.valeurs("//ct:Override/@PartName"),
            (std::vector<std::string>{"/ppt/presentation.xml", "/ppt/slideMasters/slideMaster1.xml",
                                      "/ppt/slideLayouts/slideLayout1.xml", "/ppt/theme/theme1.xml",
                                      "/docProps/core.xml", "/docProps/app.xml", "/ppt/slides/slide1.xml",
                                      "/ppt/slides/slide2.xml", "/ppt/slides/slide3.xml"}));
  for (int k = 1; k <= 3; ++k) {
    DocumentXml r(partie(a, "ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels"));
    // The layout relationship is the only one; rId2 appears only when the slide carries a logo.
    EXPECT_EQ(r.valeurs("//rel:Relationship/@Id"), std::vector<std::string>{"rId1"});
    EXPECT_TRUE(DocumentXml(partie(a, "ppt/slides/slide" + std::to_string(k) + ".xml")).valeurs("//p:pic").empty());
  }
}

TEST(PaquetPptx, PartiesFixes) {
  const ArchiveLue a = paquet(deck_de_trois_slides());
  DocumentXml racine(partie(a, "_rels/.rels"));
  EXPECT_EQ(racine.valeurs("//rel:Relationship/@Type"),
            (std::vector<std::string>{
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"}));
  EXPECT_EQ(racine.valeurs("//rel:Relationship/@Target"),
            (std::vector<std::string>{"ppt/presentation.xml", "docProps/core.xml", "docProps/app.xml"}));

  DocumentXml masque(partie(a, "ppt/slideMasters/slideMaster1.xml"));
  // Index 1001 selects the first background fill of the theme. Its colour bg1 is mapped to lt1,
  // the second colour of the theme's scheme, so the background comes out white (FFFFFF).
  EXPECT_EQ(masque.valeur("//p:bgRef/@idx"), "1001");
  EXPECT_EQ(masque.valeur("//p:bgRef/a:schemeClr/@val"), "bg1");
  EXPECT_EQ(masque.valeur("//p:clrMap/@bg1"), "lt1");
  EXPECT_EQ(masque.valeur("//p:clrMap/@folHlink"), "folHlink");
  // Follows the master's identifier, 2147483648, because masters and layouts share one range in
  // which each number must be unique.
  EXPECT_EQ(masque.valeur("//p:sldLayoutId/@id"), "2147483649");
  // Sizes are in hundredths of a point: 44 for titles, 28 for body text and 18 for other text.
  EXPECT_EQ(masque.valeurs("//p:txStyles/*/a:lvl1pPr/a:defRPr/@sz"),
            (std::vector<std::string>{"4400", "2800", "1800"}));
  EXPECT_EQ(masque.valeurs("//p:spTree/*").size(), 2u);  // arbre vide : seulement son en-tête de groupe

  DocumentXml mise_en_page(partie(a, "ppt/slideLayouts/slideLayout1.xml"));
  EXPECT_EQ(mise_en_page.valeur("/p:sldLayout/@type"), "blank");
  EXPECT_EQ(mise_en_page.valeur("/p:sldLayout/p:cSld/@name"), "Vide");

  DocumentXml theme(partie(a, "ppt/theme/theme1.xml"));
  EXPECT_EQ(theme.valeur("/a:theme/@name"), "Orisande");
  EXPECT_EQ(theme.valeurs("//a:clrScheme/*/a:srgbClr/@val"),
            (std::vector<std::string>{"111111", "FFFFFF", "1E3A8A", "EAF2FF", "1D4ED8", "10B981", "F59E0B", "8B5CF6",
                                      "EF4444", "666666", "1D4ED8", "8B5CF6"}));
  // Widths in EMU, 12,700 to the point: 0.5, 1 and 1.5 points. The format requires at least three
  // entries in each of the theme's style lists, hence the counts of three below.
  EXPECT_EQ(theme.valeurs("//a:lnStyleLst/a:ln/@w"), (std::vector<std::string>{"6350", "12700", "19050"}));
  EXPECT_EQ(theme.valeurs("//a:fillStyleLst/a:solidFill").size(), 3u);
  EXPECT_EQ(theme.valeurs("//a:bgFillStyleLst/a:solidFill").size(), 3u);
  EXPECT_EQ(theme.valeurs("//a:effectStyleLst/a:effectStyle").size(), 3u);

  DocumentXml core(partie(a, "docProps/core.xml"));
  EXPECT_EQ(core.valeur("//dc:title"), "Culte du dimanche 6 décembre 2026 — 2e dimanche de l'Avent");
  EXPECT_EQ(core.valeur("//dc:creator"), "Orisande");
  EXPECT_EQ(core.valeur("//cp:lastModifiedBy"), "Orisande");
}

TEST(PaquetPptx, TitreEchappeApostropheGardee) {
  Deck deck = deck_de_trois_slides();
  deck.pericope["titre_fr"] = "Pain & vin <Cène> de l'Avent";
  const ArchiveLue a = paquet(deck);
  // Searches the raw text rather than a parsed document, since parsing would turn the entities
  // back into characters and hide how they were written.
  const std::string core = partie(a, "docProps/core.xml");
  EXPECT_NE(
      core.find("<dc:title>Culte du dimanche 6 décembre 2026 — Pain &amp; vin &lt;Cène&gt; de l'Avent</dc:title>"),
      std::string::npos);
  // Péricope sans titre (ou d'une autre forme) : titre vide, jamais d'échec.
  deck.pericope = Json::array();
  EXPECT_EQ(DocumentXml(partie(paquet(deck), "docProps/core.xml")).valeur("//dc:title"),
            "Culte du dimanche 6 décembre 2026 — ");
}

TEST(PaquetPptx, LogoPngPuisJpeg) {
  struct Cas {
    std::string fichier, extension, mime;
  };
  for (const auto& c :
       std::vector<Cas>{{"logo_500x250.png", "png", "image/png"}, {"logo_400x100.jpg", "jpeg", "image/jpeg"}}) {
    SCOPED_TRACE(c.fichier);
    Deck deck = deck_de_trois_slides();
    deck.logo = logo_de(c.fichier);
    const ArchiveLue a = paquet(deck);
    // One more entry than without a logo: the image itself, which must come first, ahead of the
    // content types.
    ASSERT_EQ(a.entrees.size(), 18u);
    EXPECT_EQ(a.entrees[0].nom, "ppt/media/logo." + c.extension);
    // The image bytes must be stored as they were read, without being encoded again.
    EXPECT_EQ(a.entrees[0].contenu, deck.logo->octets);
    EXPECT_EQ(a.entrees[1].nom, "[Content_Types].xml");

    DocumentXml types(a.entrees[1].contenu);
    // Positions count Default and Override elements together: two defaults and six fixed overrides
    // fill places 1 to 8, the image type takes place 9 and the slides start at 10.
    EXPECT_EQ(types.valeurs("/ct:Types/*[7]/@PartName"), std::vector<std::string>{"/docProps/core.xml"});
    EXPECT_EQ(types.valeurs("/ct:Types/*[8]/@PartName"), std::vector<std::string>{"/docProps/app.xml"});
    EXPECT_EQ(types.valeurs("/ct:Types/*[9]/@Extension"), std::vector<std::string>{c.extension});
    EXPECT_EQ(types.valeurs("/ct:Types/*[9]/@ContentType"), std::vector<std::string>{c.mime});
    EXPECT_EQ(types.valeurs("/ct:Types/*[10]/@PartName"), std::vector<std::string>{"/ppt/slides/slide1.xml"});
    for (int k = 1; k <= 3; ++k) {
      DocumentXml r(partie(a, "ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels"));
      // The target is relative to "ppt/slides/", so it leads to "ppt/media/". A ".jpg" source file
      // is still stored under the extension "jpeg".
      EXPECT_EQ(r.valeur("//rel:Relationship[@Id='rId2']/@Target"), "../media/logo." + c.extension);
      EXPECT_EQ(DocumentXml(partie(a, "ppt/slides/slide" + std::to_string(k) + ".xml")).valeurs("//p:pic").size(), 1u);
    }
  }
}

TEST(PaquetPptx, LogoSansOctetsSansFichierMedia) {
  Deck deck = deck_de_trois_slides();
  deck.logo = logo_de("logo_500x250.png");
  // The logo remains present in the deck but has no bytes. It must then count as no logo at all,
  // otherwise slides would point to an image that is not in the archive.
  deck.logo->octets.clear();
  const ArchiveLue a = paquet(deck);
  EXPECT_EQ(a.entrees.size(), 17u);
  EXPECT_EQ(partie(a, "[Content_Types].xml").find("image/"), std::string::npos);
  EXPECT_EQ(partie(a, "ppt/slides/_rels/slide1.xml.rels").find("rId2"), std::string::npos);
  EXPECT_EQ(partie(a, "ppt/slides/slide1.xml").find("<p:pic>"), std::string::npos);
}

TEST(PaquetPptx, ArchiveReproductibleSansChampsSupplementaires) {
  Deck deck = deck_de_trois_slides();
  deck.logo = logo_de("logo_500x250.png");
  const auto premier = paquet_pptx(deck, "1E3A8A");
  const auto second = paquet_pptx(deck, "1E3A8A");
  ASSERT_TRUE(premier.has_value());
  ASSERT_TRUE(second.has_value());
  // Byte equality over two runs means that nothing variable, such as the current time, gets into
  // the archive.
  EXPECT_EQ(*premier, *second);

  const ArchiveLue a = test::lire_archive(*premier);
  ASSERT_EQ(a.erreur, "");
  EXPECT_FALSE(a.zip64);
  EXPECT_EQ(a.commentaire_archive, 0u);
  for (const auto& e : a.entrees) {
    SCOPED_TRACE(e.nom);
    EXPECT_EQ(e.methode, 8u);  // Deflate
    // A DOS date packs the year since 1980, the month and the day: 0x0021 is month 1, day 1 of
    // year 0, so 1 January 1980. With a zero time, every entry has the same constant timestamp.
    EXPECT_EQ(e.date_dos, 0x0021u);
    EXPECT_EQ(e.heure_dos, 0u);
    EXPECT_EQ(e.extra_local, 0u);
    EXPECT_EQ(e.extra_central, 0u);
    EXPECT_EQ(e.commentaire, 0u);
    EXPECT_EQ(e.drapeaux & 0x0001u, 0u);  // pas de chiffrement
    EXPECT_FALSE(e.nom.starts_with("/"));
  }
}

/// Tout ce qu'un lecteur de présentations vérifie : chaque partie XML bien formée et valide,
/// un type de contenu pour chaque partie et une partie pour chaque type déclaré, des relations
/// vers des parties présentes, pas de valeur non numérique.
void verifier_paquet(const ArchiveLue& a) {
  std::set<std::string> noms;
  for (const auto& e : a.entrees) noms.insert(e.nom);
  DocumentXml types(partie(a, "[Content_Types].xml"));
  const auto defauts = types.valeurs("//ct:Default/@Extension");
  const auto surcharges = types.valeurs("//ct:Override/@PartName");
  for (const auto& s : surcharges)
    EXPECT_TRUE(noms.contains(s.substr(1))) << "type déclaré pour une partie absente : " << s;
  for (const auto& e : a.entrees) {
    SCOPED_TRACE(e.nom);
    // The last dot is the one that counts: "_rels/.rels" gives "rels", which is covered by a
    // default type.
    const auto point = e.nom.rfind('.');
    const std::string extension = point == std::string::npos ? "" : e.nom.substr(point + 1);
    const bool surchargee = std::ranges::find(surcharges, "/" + e.nom) != surcharges.end();
    EXPECT_TRUE(surchargee || std::ranges::find(defauts, extension) != defauts.end()) << "partie sans type";
    // Images need a content type like any other part, but the XML checks below do not apply to
    // them.
    if (e.nom.ends_with(".png") || e.nom.ends_with(".jpeg")) continue;
    EXPECT_TRUE(DocumentXml(e.contenu).bien_forme()) << DocumentXml(e.contenu).erreur();
    EXPECT_EQ(e.contenu.find('\n'), std::string::npos);
    // The quotes limit the search to complete attribute values, so ordinary text containing these
    // letters does not trigger a failure.
    for (const char* mauvais : {"\"nan\"", "\"NaN\"", "\"inf\"", "\"-nan\""}) {
      EXPECT_EQ(e.contenu.find(mauvais), std::string::npos);
    }
    std::string schema;
    // Relationship parts of slides do not match this prefix, because their path continues with
    // "_rels/" after "ppt/slides/". They reach the ".rels" branch below.
    if (e.nom.starts_with("ppt/slides/slide") || e.nom == "ppt/presentation.xml" ||
        e.nom.starts_with("ppt/slideMasters/slideMaster") || e.nom.starts_with("ppt/slideLayouts/slideLayout")) {
      schema = "pml.xsd";
    } else if (e.nom == "ppt/theme/theme1.xml") {
      schema = "dml-main.xsd";
    } else if (e.nom == "[Content_Types].xml") {
      schema = "opc-contentTypes.xsd";
    } else if (e.nom.ends_with(".rels")) {
      schema = "opc-relationships.xsd";
      // Les cibles sont relatives au dossier de la partie source.
      const std::string source = e.nom.substr(0, e.nom.find("_rels/"));
      for (const auto& cible : DocumentXml(e.contenu).valeurs("//rel:Relationship/@Target")) {
        std::string chemin = source + cible;
        // Resolves each "/../" by removing it with the folder before it. For
        // "ppt/slides/../media/logo.png", the marker is at 10 and the previous slash at 3, so ten
        // characters are erased from position 4, leaving "ppt/media/logo.png". Without a previous
        // slash, the erasure starts at the beginning of the path.
        while (chemin.find("/../") != std::string::npos) {
          const auto p = chemin.find("/../");
          const auto debut = chemin.rfind('/', p - 1);
          chemin.erase(debut == std::string::npos ? 0 : debut + 1,
                       p + 4 - (debut == std::string::npos ? 0 : debut + 1));
        }
        EXPECT_TRUE(noms.contains(chemin)) << "relation vers une partie absente : " << cible << " (" << chemin << ")";
      }
    } else if (e.nom == "docProps/app.xml") {
      schema = "shared-documentPropertiesExtended.xsd";
    }
    // A part that matches no branch, such as "docProps/core.xml", is checked for well-formed XML
    // but not against a schema.
    if (!schema.empty()) {
      EXPECT_EQ(test::erreurs_schema(e.contenu, schema), "") << schema;
    }
  }
}

TEST(PaquetPptx, PartiesValidesEtCoherentes) {
  Deck deck = deck_de_trois_slides();
  verifier_paquet(paquet(deck, "AB12CD"));
  deck.logo = logo_de("logo_400x100.jpg");
  // Adds a fourth slide of a kind the common deck lacks, so the second pass covers a section slide
  // and a JPEG logo together.
  modele::ajouter_etape(deck, "Fin", "Farany", {Section{"Fin", "Farany", "Allez en paix", ""}});
  verifier_paquet(paquet(deck, "AB12CD"));
}

TEST(PaquetPptx, DeckSansSlide) {
  // A default deck has no colours, dates or slides, yet the fixed parts must all be written and
  // remain valid, with a slide count of 0.
  const ArchiveLue a = paquet(Deck{});
  EXPECT_EQ(a.noms(), parties_fixes);
  EXPECT_EQ(DocumentXml(partie(a, "docProps/app.xml")).valeur("//ep:Slides"), "0");
  verifier_paquet(a);
}

}  // namespace
}  // namespace orisande::pptx
