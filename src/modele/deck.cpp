/*
 * Assembles the deck and writes it out as JSON. ajouter_etape appends the slides of a step
 * together with its plan entry, and ajouter_avertissement feeds two lists that run in parallel;
 * going through them keeps plan positions and warning ranks consistent. deck_en_json then walks
 * the finished deck and hands slides, contents and paragraphs down to the smaller writers, each of
 * which returns a self-contained JSON value.
 */
#include "modele/deck.hpp"

#include <utility>

#include "commun/utf8.hpp"

namespace orisande::modele {

std::string_view nom_style(StyleParagraphe style) {
  switch (style) {
    case StyleParagraphe::normal: return "normal";
    case StyleParagraphe::intro: return "intro";
    case StyleParagraphe::verset: return "verset";
    case StyleParagraphe::ligne: return "ligne";
  }
  // Reached only if the value matches none of the enumerators; the switch has no default, so
  // compilers can warn when a new style has no case.
  return "normal";
}

// Compares against nom_style, so names are spelled in one place and must match exactly. A new
// style also has to join the list below, or its own name reads as unknown.
std::optional<StyleParagraphe> style_de_nom(std::string_view nom) {
  for (const auto style :
       {StyleParagraphe::normal, StyleParagraphe::intro, StyleParagraphe::verset, StyleParagraphe::ligne}) {
    if (nom_style(style) == nom) return style;
  }
  return std::nullopt;
}

void ajouter_etape(Deck& deck, const std::string& section_fr, const std::string& section_mg,
                   std::vector<Contenu> contenus) {
  const std::size_t nombre = contenus.size();
  if (nombre == 0) return;
  // Taken before any slide is added, so it is the rank of the step's first slide: with 12 slides
  // present and 3 contents, the plan entry gets index 12 and nb 3, covering ranks 12 to 14.
  const std::size_t debut = deck.slides.size();
  for (std::size_t n = 1; n <= nombre; ++n) {
    Slide slide;
    // Positions count from 1: two contents under "Psaume" give "Psaume|1" and "Psaume|2", with
    // footers "1/2" and "2/2". The Malagasy label plays no part in the key.
    slide.cle = section_fr + "|" + std::to_string(n);
    slide.section_fr = section_fr;
    slide.section_mg = section_mg;
    slide.pied = nombre == 1 ? std::string() : std::to_string(n) + "/" + std::to_string(nombre);
    slide.contenu = std::move(contenus[n - 1]);
    deck.slides.push_back(std::move(slide));
  }
  // The values follow the member order of EntreePlan; the two empty ones are cantique and lecture.
  deck.plan.push_back({section_fr, section_mg, debut, nombre, std::nullopt, std::nullopt});
}

// Each call pushes once to both lists, which is what lets a reader pair a warning with its
// signalement by rank.
void ajouter_avertissement(Deck& deck, std::string texte, Signalement signalement) {
  // Un avertissement recopie souvent un texte venu d'ailleurs : il reste de l'UTF-8 valide.
  deck.avertissements.push_back(commun::utf8_valide(texte) ? std::move(texte) : commun::utf8_avec_remplacement(texte));
  if (!commun::utf8_valide(signalement.etape)) signalement.etape = commun::utf8_avec_remplacement(signalement.etape);
  deck.signalements.push_back(std::move(signalement));
}

std::string_view nom_genre(GenreSignalement genre) {
  switch (genre) {
    case GenreSignalement::note: return "note";
    case GenreSignalement::echec: return "echec";
    case GenreSignalement::vide: return "vide";
  }
  return "note";
}

Json paragraphe_en_json(const Paragraphe& paragraphe) {
  Json j = Json::object();
  j["texte"] = paragraphe.texte;
  j["style"] = nom_style(paragraphe.style);
  // Tests presence, not value: a number 0 is written as 0, and only an absent one becomes null.
  j["numero"] = paragraphe.numero ? Json(*paragraphe.numero) : Json(nullptr);
  return j;
}

namespace {

Json paragraphes_en_json(const std::vector<Paragraphe>& paragraphes) {
  // Starting from an explicit array makes an empty column come out as [] rather than null.
  Json liste = Json::array();
  for (const auto& p : paragraphes) liste.push_back(paragraphe_en_json(p));
  return liste;
}

// Visitor with one overload per alternative of Contenu; a new alternative does not compile until
// it has its overload here. The "type" member tells a reader which set of members follows.
struct EcritureContenu {
  Json operator()(const Couverture& c) const {
    Json j = Json::object();
    j["type"] = "couverture";
    j["titre_fr"] = c.titre_fr;
    j["titre_mg"] = c.titre_mg;
    j["sous_fr"] = c.sous_fr;
    j["sous_mg"] = c.sous_mg;
    j["date_fr"] = c.date_fr;
    j["date_mg"] = c.date_mg;
    j["theme"] = c.theme;
    j["couleur"] = c.couleur;
    j["paroisse"] = c.paroisse;
    return j;
  }
  Json operator()(const Section& s) const {
    Json j = Json::object();
    j["type"] = "section";
    j["fr"] = s.fr;
    j["mg"] = s.mg;
    j["sous_fr"] = s.sous_fr;
    j["sous_mg"] = s.sous_mg;
    return j;
  }
  Json operator()(const TitreCantique& t) const {
    Json j = Json::object();
    j["type"] = "titre_cantique";
    j["numero"] = t.numero;
    j["titre_fr"] = t.titre_fr;
    j["titre_mg"] = t.titre_mg;
    j["auteur"] = t.auteur;
    j["detail_fr"] = t.detail_fr;
    j["detail_mg"] = t.detail_mg;
    return j;
  }
  Json operator()(const Bilingue& b) const {
    Json j = Json::object();
    j["type"] = "bilingue";
    j["entete_fr"] = b.entete_fr;
    j["entete_mg"] = b.entete_mg;
    j["sous_fr"] = b.sous_fr;
    j["sous_mg"] = b.sous_mg;
    j["fr"] = paragraphes_en_json(b.fr);
    j["mg"] = paragraphes_en_json(b.mg);
    j["taille"] = b.taille;
    j["genre"] = b.genre;
    return j;
  }
};

}  // namespace

Json contenu_en_json(const Contenu& contenu) { return std::visit(EcritureContenu{}, contenu); }

Json slide_en_json(const Slide& slide) {
  Json j = Json::object();
  j["cle"] = slide.cle;
  // Null unless an adjustment was applied, so its presence marks a modified slide.
  j["original"] = slide.original ? contenu_en_json(*slide.original) : Json(nullptr);
  j["section_fr"] = slide.section_fr;
  j["section_mg"] = slide.section_mg;
  j["pied"] = slide.pied;
  j["contenu"] = contenu_en_json(slide.contenu);
  return j;
}

Json signalements_en_json(const std::vector<Signalement>& signalements) {
  Json liste = Json::array();
  for (const auto& s : signalements) {
    Json entree = Json::object();
    entree["genre"] = nom_genre(s.genre);
    entree["champ"] = s.champ.empty() ? Json(nullptr) : Json(s.champ);
    entree["etape"] = s.etape;
    liste.push_back(std::move(entree));
  }
  return liste;
}

Json deck_en_json(const Deck& deck) {
  Json slides = Json::array();
  for (const auto& s : deck.slides) slides.push_back(slide_en_json(s));
  Json plan = Json::array();
  // A reader finds the slides of a step from index to index + nb - 1 in the "slides" array, so
  // both arrays must keep the deck's order.
  for (const auto& e : deck.plan) {
    Json entree = Json::object();
    entree["fr"] = e.fr;
    entree["mg"] = e.mg;
    entree["index"] = e.index;
    entree["nb"] = e.nb;
    plan.push_back(std::move(entree));
  }
  Json j = Json::object();
  j["slides"] = std::move(slides);
  j["plan"] = std::move(plan);
  j["avertissements"] = deck.avertissements;
  j["signalements"] = signalements_en_json(deck.signalements);
  j["pericope"] = deck.pericope;
  j["couleur_hex"] = deck.couleur_hex;
  j["accent_hex"] = deck.accent_hex;
  j["date_fr"] = deck.date_fr;
  j["date_mg"] = deck.date_mg;
  j["nom_fichier"] = deck.nom_fichier;
  j["paroisse"] = deck.paroisse;
  j["logo"] = deck.logo ? logo_en_json(*deck.logo) : Json(nullptr);
  return j;
}

}  // namespace orisande::modele
