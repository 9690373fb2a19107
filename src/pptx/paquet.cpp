/*
 * Builds a complete PowerPoint package in memory from a deck. Small helpers each return the XML of
 * one part, and paquet_pptx adds those parts to a single archive, then the slides one by one, and
 * returns the bytes or the archive's error. The parts find each other through relationship ids and
 * part names that several helpers write independently, so a change to a path or a numbering must
 * be made everywhere it appears. Slide parts and their ids count from 1, while the deck's vector
 * counts from 0.
 */
#include "pptx/paquet.hpp"

#include <utility>

#include <fmt/format.h>

#include "pptx/archive_zip.hpp"
#include "pptx/xml.hpp"
#include "pptx/xml_slide.hpp"
#include "slides/apparence.hpp"
#include "slides/couleurs.hpp"
#include "slides/geometrie.hpp"

namespace orisande::pptx {

namespace {

// Shared by the Override of each slide; without one, a slide would fall under the Default for
// "xml" and be typed as plain application/xml.
constexpr std::string_view type_contenu_slide =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";

// The type is a suffix appended to type_relation. Both type and target go into the attributes
// unescaped, so callers must pass text that is already valid there.
std::string relation(int numero, std::string_view type, std::string_view cible) {
  return fmt::format(R"(<Relationship Id="rId{}" Type="{}{}" Target="{}"/>)", numero, type_relation, type, cible);
}

std::string relations(std::string_view contenu) {
  return fmt::format(
      R"({}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{}</Relationships>)",
      declaration_xml, contenu);
}

std::string xml_types_contenu(const modele::Deck& deck, bool avec_media) {
  std::string xml(declaration_xml);
  xml +=
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
      R"(<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>)"
      R"(<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>)"
      R"(<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)"
      R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
      R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)";
  // The logo gets its type from its extension, so this extension must match the one in its archive
  // name. avec_media may be true only when deck.logo holds a value, since it is dereferenced here.
  if (avec_media) {
    xml += fmt::format(R"(<Default Extension="{}" ContentType="{}"/>)", echapper_xml(deck.logo->extension),
                       echapper_xml(deck.logo->mime));
  }
  // Part names here start with "/", whereas the same names are given to the archive without it.
  for (std::size_t k = 1; k <= deck.slides.size(); ++k) {
    xml += fmt::format(R"(<Override PartName="/ppt/slides/slide{}.xml" ContentType="{}"/>)", k, type_contenu_slide);
  }
  xml += "</Types>";
  return xml;
}

// Targets are relative to the package root. The core properties relationship is written out by
// hand because its type URI belongs to the package namespace, and relation() would put the
// type_relation prefix before it.
std::string xml_relations_paquet() {
  return relations(
      relation(1, "officeDocument", "ppt/presentation.xml") +
      fmt::format(R"(<Relationship Id="rId2" Type="{}" Target="docProps/core.xml"/>)",
                  "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties") +
      relation(3, "extended-properties", "docProps/app.xml"));
}

// Gives an empty string when the pericope is not an object, lacks the key or holds something other
// than a string there; the document title then simply ends after its dash.
std::string titre_pericope(const modele::Deck& deck) {
  if (!deck.pericope.is_object()) return {};
  const auto it = deck.pericope.find("titre_fr");
  return it != deck.pericope.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The title is put together first and escaped as a whole, so a "&" or "<" in the date or the
// pericope title cannot break the XML.
std::string xml_proprietes_principales(const modele::Deck& deck) {
  return fmt::format(
      R"({}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")"
      R"( xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/")"
      R"( xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
      R"(<dc:title>{}</dc:title><dc:creator>Orisande</dc:creator><cp:lastModifiedBy>Orisande</cp:lastModifiedBy>)"
      R"(</cp:coreProperties>)",
      declaration_xml, echapper_xml(fmt::format("Culte du {} — {}", deck.date_fr, titre_pericope(deck))));
}

std::string xml_proprietes_etendues(std::size_t nombre_slides) {
  return fmt::format(
      R"({}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties")"
      R"( xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
      R"(<Application>Orisande</Application><Slides>{}</Slides><PresentationFormat>Grand écran</PresentationFormat>)"
      R"(</Properties>)",
      declaration_xml, nombre_slides);
}

// La page de notes : le format du papier, en portrait (10 pouces de haut).
constexpr double pouces_page_de_notes = 10.0;

std::string xml_presentation(std::size_t nombre_slides) {
  std::string ids;
  for (std::size_t k = 1; k <= nombre_slides; ++k) {
    // The format requires slide ids of at least 256, hence 255 + k. rId1 and rId2 are taken by the
    // master and the theme, so slide 1 gets id 256 and rId3, and slide 4 gets id 259 and rId6.
    ids += fmt::format(R"(<p:sldId id="{}" r:id="rId{}"/>)", 255 + k, k + 2);
  }
  // The notes page uses the slide's height as its width. The master id must stay distinct from the
  // layout id 2147483649 written in xml_masque, as both share one range.
  return fmt::format(
      R"({}<p:presentation{} saveSubsetFonts="1"><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/>)"
      R"(</p:sldMasterIdLst><p:sldIdLst>{}</p:sldIdLst><p:sldSz cx="{}" cy="{}"/>)"
      R"(<p:notesSz cx="{}" cy="{}"/><p:defaultTextStyle><a:defPPr><a:defRPr lang="fr-FR"/></a:defPPr>)"
      R"(</p:defaultTextStyle></p:presentation>)",
      declaration_xml, espaces_presentation, ids, emu(slides::geometrie::largeur_slide.valeur),
      emu(slides::geometrie::hauteur_slide.valeur), emu(slides::geometrie::hauteur_slide.valeur),
      emu(pouces_page_de_notes));
}

std::string xml_relations_presentation(std::size_t nombre_slides) {
  std::string contenu =
      relation(1, "slideMaster", "slideMasters/slideMaster1.xml") + relation(2, "theme", "theme/theme1.xml");
  for (std::size_t k = 1; k <= nombre_slides; ++k) {
    // The k + 2 must stay equal to the one in xml_presentation, or the slide list would point at
    // the wrong parts. Targets are relative to ppt/.
    contenu += relation(static_cast<int>(k + 2), "slide", fmt::format("slides/slide{}.xml", k));
  }
  return relations(contenu);
}

// Sizes are in hundredths of a point, so 4400 means 44 points. Only the first paragraph level is
// defined.
std::string style_texte(std::string_view balise, int taille) {
  return fmt::format(R"(<p:{0}><a:lvl1pPr><a:defRPr sz="{1}"><a:latin typeface="{2}"/></a:defRPr></a:lvl1pPr></p:{0}>)",
                     balise, taille, slides::apparence::police);
}

// Background index 1001 designates the first entry of the theme's bgFillStyleLst. That fill takes
// the colour bg1, which the colour map ties to lt1, FFFFFF in xml_theme, so the default background
// is white. The layout's rId1 is the one given in xml_relations_masque.
std::string xml_masque() {
  return fmt::format(
      R"({}<p:sldMaster{}><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg>)"
      R"(<p:spTree>{}</p:spTree></p:cSld>)"
      R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3")"
      R"( accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
      R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>)"
      R"(<p:txStyles>{}{}{}</p:txStyles></p:sldMaster>)",
      declaration_xml, espaces_presentation, entete_arbre_formes, style_texte("titleStyle", 4400),
      style_texte("bodyStyle", 2800), style_texte("otherStyle", 1800));
}

// Targets start from ppt/slideMasters/, hence the "../".
std::string xml_relations_masque() {
  return relations(relation(1, "slideLayout", "../slideLayouts/slideLayout1.xml") +
                   relation(2, "theme", "../theme/theme1.xml"));
}

// A blank layout that adds no shape after the common tree header and keeps the master's colour
// map.
std::string xml_mise_en_page() {
  return fmt::format(
      R"({}<p:sldLayout{} type="blank" preserve="1"><p:cSld name="Vide"><p:spTree>{}</p:spTree></p:cSld>)"
      R"(<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)",
      declaration_xml, espaces_presentation, entete_arbre_formes);
}

// Master and layout must refer to each other: this is the link back to the master.
std::string xml_relations_mise_en_page() {
  return relations(relation(1, "slideMaster", "../slideMasters/slideMaster1.xml"));
}

std::string xml_theme() {
  std::string couleurs;
  // The schema fixes the order of these twelve colours, so they cannot be sorted or regrouped.
  // Only the first element spells out std::pair, which sets the type for the others.
  for (const auto& [nom, valeur] : {std::pair{"dk1", "111111"},
                                    {"lt1", "FFFFFF"},
                                    {"dk2", "1E3A8A"},
                                    {"lt2", "EAF2FF"},
                                    {"accent1", "1D4ED8"},
                                    {"accent2", "10B981"},
                                    {"accent3", "F59E0B"},
                                    {"accent4", "8B5CF6"},
                                    {"accent5", "EF4444"},
                                    {"accent6", "666666"},
                                    {"hlink", "1D4ED8"},
                                    {"folHlink", "8B5CF6"}}) {
    couleurs += fmt::format(R"(<a:{0}><a:srgbClr val="{1}"/></a:{0}>)", nom, valeur);
  }
  const std::string police =
      fmt::format(R"(<a:latin typeface="{}"/><a:ea typeface=""/><a:cs typeface=""/>)", slides::apparence::police);
  const std::string plein = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
  std::string traits;
  // Widths are in EMU, 12700 to the point: 0.5, 1 and 1.5 points.
  for (int largeur : {6350, 12700, 19050}) {
    traits += fmt::format(R"(<a:ln w="{}" cap="flat" cmpd="sng" algn="ctr">{}<a:prstDash val="solid"/></a:ln>)",
                          largeur, plein);
  }
  const std::string effet = "<a:effectStyle><a:effectLst/></a:effectStyle>";
  // The format asks for at least three fills, lines, effects and background fills, which is why
  // the same fill and the same empty effect are repeated. phClr stands for the colour supplied by
  // whatever uses the style.
  return fmt::format(
      R"({0}<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Orisande"><a:themeElements>)"
      R"(<a:clrScheme name="Orisande">{1}</a:clrScheme>)"
      R"(<a:fontScheme name="Orisande"><a:majorFont>{2}</a:majorFont><a:minorFont>{2}</a:minorFont></a:fontScheme>)"
      R"(<a:fmtScheme name="Orisande"><a:fillStyleLst>{3}{3}{3}</a:fillStyleLst><a:lnStyleLst>{4}</a:lnStyleLst>)"
      R"(<a:effectStyleLst>{5}{5}{5}</a:effectStyleLst><a:bgFillStyleLst>{3}{3}{3}</a:bgFillStyleLst></a:fmtScheme>)"
      R"(</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)",
      declaration_xml, couleurs, police, plein, traits, effet);
}

}  // namespace

// paquet_pptx does not apply this itself: its parameter of the same name hides the function and
// goes to xml_slide as received.
std::string couleur_accent(std::string_view couleur_hex) { return slides::couleurs::accent_lisible(couleur_hex); }

// No check is needed between additions, because the archive ignores them after a failure and
// terminer returns the error. There are eleven fixed parts, two per slide and possibly the logo:
// three slides with a logo make 18 entries, counted against the archive's limit.
Resultat<std::string> paquet_pptx(const modele::Deck& deck, std::string_view couleur_accent) {
  ArchiveZip archive;
  const std::size_t n = deck.slides.size();
  const bool avec_media = deck_avec_logo(deck);
  // The raw bytes are stored, not the Base64 form.
  if (avec_media) archive.ajouter("ppt/media/logo." + deck.logo->extension, deck.logo->octets);
  archive.ajouter("[Content_Types].xml", xml_types_contenu(deck, avec_media));
  archive.ajouter("_rels/.rels", xml_relations_paquet());
  archive.ajouter("docProps/core.xml", xml_proprietes_principales(deck));
  archive.ajouter("docProps/app.xml", xml_proprietes_etendues(n));
  archive.ajouter("ppt/presentation.xml", xml_presentation(n));
  archive.ajouter("ppt/_rels/presentation.xml.rels", xml_relations_presentation(n));
  archive.ajouter("ppt/slideMasters/slideMaster1.xml", xml_masque());
  archive.ajouter("ppt/slideMasters/_rels/slideMaster1.xml.rels", xml_relations_masque());
  archive.ajouter("ppt/slideLayouts/slideLayout1.xml", xml_mise_en_page());
  archive.ajouter("ppt/slideLayouts/_rels/slideLayout1.xml.rels", xml_relations_mise_en_page());
  archive.ajouter("ppt/theme/theme1.xml", xml_theme());
  // Stays empty without a logo, so that deck.logo is not dereferenced.
  const std::string extension = avec_media ? deck.logo->extension : std::string();
  for (std::size_t k = 1; k <= n; ++k) {
    archive.ajouter(fmt::format("ppt/slides/slide{}.xml", k),
                    xml_slide(deck, deck.slides[k - 1], k - 1, couleur_accent));
    // The arguments are the same for each slide, so the archive can reuse the compressed bytes of
    // this small part.
    archive.ajouter(fmt::format("ppt/slides/_rels/slide{}.xml.rels", k), xml_rels_slide(avec_media, extension));
  }
  return archive.terminer();
}

}  // namespace orisande::pptx
