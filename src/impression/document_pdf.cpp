#include "impression/document_pdf.hpp"

#include <cairo-pdf.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <set>

#include <fmt/format.h>

namespace orisande::impression {

namespace {

// DejaVu pose les diacritiques combinants sur leur lettre : le « n̈ » malgache se copie tel quel.
const char* nom_famille(Famille famille) { return famille == Famille::serif ? "DejaVu Serif" : "DejaVu Sans"; }

struct Face {
  const char* fichier;
  const char* paquet;
};

// Les faces que les documents emploient (texte courant en Serif étroite, titres en Sans), et le
// paquet Debian qui installe chacune.
constexpr std::array<Face, 8> faces = {{
    {"DejaVuSerifCondensed.ttf", "fonts-dejavu-extra"},
    {"DejaVuSerifCondensed-Bold.ttf", "fonts-dejavu-extra"},
    {"DejaVuSerifCondensed-Italic.ttf", "fonts-dejavu-extra"},
    {"DejaVuSerifCondensed-BoldItalic.ttf", "fonts-dejavu-extra"},
    {"DejaVuSans.ttf", "fonts-dejavu-core"},
    {"DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"DejaVuSans-Oblique.ttf", "fonts-dejavu-extra"},
    {"DejaVuSans-BoldOblique.ttf", "fonts-dejavu-extra"},
}};

std::string echappe(const std::string& texte) {
  char* echappe = g_markup_escape_text(texte.c_str(), -1);
  std::string resultat(echappe);
  g_free(echappe);
  return resultat;
}

// Le dossier des faces, lu à travers les caches de fontconfig (celui du système, mis à jour à
// l'installation des polices, puis celui de l'utilisateur) ; sans cache à jour, fontconfig lit
// les fichiers eux-mêmes. Toute autre police du dossier est écartée.
std::string configuration_xml(const std::filesystem::path& dossier) {
  std::string xml = "<?xml version=\"1.0\"?><fontconfig><dir>" + echappe(dossier.string()) +
                    "</dir><cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
                    "<selectfont><acceptfont>";
  for (const auto& f : faces) xml += "<glob>" + echappe((dossier / f.fichier).string()) + "</glob>";
  xml += "</acceptfont><rejectfont><glob>" + echappe((dossier / "*").string()) +
         "</glob></rejectfont></selectfont></fontconfig>";
  return xml;
}

cairo_status_t ecrire_dans(void* destination, const unsigned char* donnees, unsigned int longueur) {
  try {
    static_cast<std::string*>(destination)->append(reinterpret_cast<const char*>(donnees), longueur);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

void ajouter(PangoAttrList* attributs, PangoAttribute* attribut, std::size_t debut, std::size_t fin) {
  attribut->start_index = static_cast<guint>(debut);
  attribut->end_index = static_cast<guint>(fin);
  pango_attr_list_insert(attributs, attribut);
}

}  // namespace

Resultat<ConfigurationPolices> configuration_polices(const std::filesystem::path& dossier) {
  ConfigurationPolices configuration(FcConfigCreate(), FcConfigDestroy);
  const std::string xml = configuration_xml(dossier);
  if (!configuration ||
      !FcConfigParseAndLoadFromMemory(configuration.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
      !FcConfigBuildFonts(configuration.get())) {
    return erreur("Impression impossible : fontconfig refuse la configuration des polices.");
  }
  // Ce que fontconfig a vraiment lu : un fichier présent mais illisible manque aussi.
  std::set<std::string> trouvees;
  if (const FcFontSet* polices = FcConfigGetFonts(configuration.get(), FcSetSystem)) {
    for (int i = 0; i < polices->nfont; ++i) {
      FcChar8* fichier = nullptr;
      if (FcPatternGetString(polices->fonts[i], FC_FILE, 0, &fichier) == FcResultMatch) {
        trouvees.insert(std::filesystem::path(reinterpret_cast<const char*>(fichier)).filename().string());
      }
    }
  }
  for (const auto& f : faces) {
    if (!trouvees.contains(f.fichier)) {
      return erreur(fmt::format("Impression impossible : la police {} manque dans {} (installez le paquet {}).",
                                f.fichier, dossier.string(), f.paquet));
    }
  }
  return configuration;
}

void polices_du_processus() {
  if (const auto polices = configuration_polices()) FcConfigSetCurrent(polices->get());
}

double Bloc::hauteur() const {
  int largeur = 0;
  int hauteur = 0;
  pango_layout_get_size(mise_en_forme_.get(), &largeur, &hauteur);
  return static_cast<double>(hauteur) / PANGO_SCALE;
}

int Bloc::lignes() const { return pango_layout_get_line_count(mise_en_forme_.get()); }

Resultat<std::unique_ptr<DocumentPdf>> DocumentPdf::ouvrir(std::string_view titre) {
  auto polices = configuration_polices();
  if (!polices) return erreur(polices.error());
  return std::unique_ptr<DocumentPdf>(new DocumentPdf(titre, polices->get()));
}

DocumentPdf::DocumentPdf(std::string_view titre, FcConfig* polices) {
  // Une carte de polices à ce document, qui ne connaît que ses huit faces : celle de pango par
  // défaut passait chaque taille nouvelle au crible de toutes les polices de la machine et des
  // règles de fontconfig, le plus cher d'une impression ; elle ne se partage pas non plus entre fils.
  carte_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(carte_), polices);
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(carte_), 72);
  surface_ = cairo_pdf_surface_create_for_stream(ecrire_dans, &octets_, largeur_page, hauteur_page);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, std::string(titre).c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Orisande");
  cr_ = cairo_create(surface_);
  contexte_ = pango_font_map_create_context(carte_);
  pango_cairo_update_context(cr_, contexte_);
  // Un point de police vaut un point de la page ; sans hinting, les mesures ne dépendent pas
  // d'une grille de pixels qui n'existe pas sur papier.
  pango_cairo_context_set_resolution(contexte_, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(contexte_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(contexte_, FALSE);
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

DocumentPdf::~DocumentPdf() {
  if (contexte_) g_object_unref(contexte_);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  if (carte_) g_object_unref(carte_);
}

Bloc DocumentPdf::bloc(const std::vector<Morceau>& morceaux, double largeur, Alignement alignement,
                       double retrait) const {
  PangoLayout* mise_en_forme = pango_layout_new(contexte_);
  std::string texte;
  PangoAttrList* attributs = pango_attr_list_new();
  for (const auto& m : morceaux) {
    const std::size_t debut = texte.size();
    texte += m.texte;
    const std::size_t fin = texte.size();
    const bool serif = m.police.famille == Famille::serif;
    ajouter(attributs, pango_attr_family_new(nom_famille(m.police.famille)), debut, fin);
    ajouter(attributs, pango_attr_size_new(static_cast<int>(m.police.taille * PANGO_SCALE)), debut, fin);
    // Chaque face est demandée telle qu'elle se décrit (l'italique de DejaVu Sans est « oblique »,
    // sa Serif étroite « semi-condensed ») : pango recharge une police d'après sa propre
    // description, et une demande qui en diffère lui en ferait chercher une seconde par taille.
    const PangoStyle italique = serif ? PANGO_STYLE_ITALIC : PANGO_STYLE_OBLIQUE;
    ajouter(attributs, pango_attr_style_new(m.police.italique ? italique : PANGO_STYLE_NORMAL), debut, fin);
    ajouter(attributs, pango_attr_weight_new(m.police.gras ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), debut, fin);
    // Le texte courant en DejaVu Serif étroite : un culte chargé tient sur une page, titres entiers.
    if (serif) ajouter(attributs, pango_attr_stretch_new(PANGO_STRETCH_SEMI_CONDENSED), debut, fin);
  }
  // Sans ligature, le texte extrait du PDF est celui qui a été écrit (« affligé », « fin »).
  ajouter(attributs, pango_attr_font_features_new("liga=0, clig=0, dlig=0"), 0, texte.size());
  pango_layout_set_text(mise_en_forme, texte.c_str(), static_cast<int>(texte.size()));
  pango_layout_set_attributes(mise_en_forme, attributs);
  pango_attr_list_unref(attributs);
  pango_layout_set_width(mise_en_forme, static_cast<int>(largeur * PANGO_SCALE));
  pango_layout_set_wrap(mise_en_forme, PANGO_WRAP_WORD_CHAR);
  if (retrait > 0) pango_layout_set_indent(mise_en_forme, static_cast<int>(-retrait * PANGO_SCALE));
  PangoAlignment alignement_pango = PANGO_ALIGN_LEFT;
  if (alignement == Alignement::centre) alignement_pango = PANGO_ALIGN_CENTER;
  if (alignement == Alignement::droite) alignement_pango = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(mise_en_forme, alignement_pango);
  return Bloc(mise_en_forme);
}

void DocumentPdf::poser(const Bloc& bloc, double x, double y) {
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, bloc.mise_en_forme());
}

void DocumentPdf::trait(double x1, double x2, double y, double epaisseur) {
  cairo_set_line_width(cr_, epaisseur);
  cairo_move_to(cr_, x1, y);
  cairo_line_to(cr_, x2, y);
  cairo_stroke(cr_);
}

void DocumentPdf::page_suivante() { cairo_show_page(cr_); }

Resultat<std::string> DocumentPdf::terminer() {
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  const cairo_status_t etat = cairo_surface_status(surface_);
  if (etat != CAIRO_STATUS_SUCCESS) return erreur(fmt::format("PDF impossible : {}", cairo_status_to_string(etat)));
  return std::move(octets_);
}

}  // namespace orisande::impression
