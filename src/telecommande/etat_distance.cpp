/*
 * Builds the JSON that remote pages display from the presentation's current state. etat_distance
 * finds the slides and the plan in the deck, then has texte_slide reduce the current and next
 * slides to lines of French and Malagasy text. Fields with a missing or unexpected type become
 * empty text, empty lists or null, so the result keeps the same keys.
 */
#include "telecommande/etat_distance.hpp"

#include <string>
#include <string_view>

#include "commun/json.hpp"

namespace orisande::telecommande {

namespace {

// Anything but a string stored under this name in an object reads as empty text, so callers need
// no checks of their own.
std::string texte_de(const Json& objet, std::string_view nom) {
  if (!objet.is_object()) return {};
  const auto v = objet.find(nom);
  return v != objet.end() && v->is_string() ? v->get<std::string>() : std::string();
}

// Ajoute chaque ligne non vide de `texte` (un paragraphe peut en porter plusieurs).
void ajouter_lignes(Json& lignes, const std::string& texte) {
  std::size_t debut = 0;
  // The last piece ends at the text's size, which moves debut one past it and stops the loop.
  // "a\n\nb" gives "a" and "b".
  while (debut <= texte.size()) {
    const auto fin = std::min(texte.find('\n', debut), texte.size());
    const auto ligne = texte.substr(debut, fin - debut);
    if (ligne.find_first_not_of(" \t\r") != std::string::npos) lignes.push_back(ligne);
    debut = fin + 1;
  }
}

Json paragraphes(const Json& contenu, std::string_view langue) {
  Json lignes = Json::array();
  const auto liste = contenu.find(langue);
  if (liste == contenu.end() || !liste->is_array()) return lignes;
  for (const auto& p : *liste) {
    std::string texte = texte_de(p, "texte");
    // The iterator is compared and read only when p is an object; other entries yield no text and
    // no number.
    const auto numero = p.is_object() ? p.find("numero") : p.end();
    const auto rang = p.is_object() && numero != p.end() ? commun::rang_json(*numero) : std::nullopt;
    // The number goes in front before splitting, so only the first line carries it: verse 3 with
    // "a\nb" gives "3 a" and "b".
    if (rang) texte = std::to_string(*rang) + " " + texte;
    ajouter_lignes(lignes, texte);
  }
  return lignes;
}

}  // namespace

Json texte_slide(const Json& slide) {
  Json fr = Json::array();
  Json mg = Json::array();
  const Json vide = Json::object();
  const auto c = slide.is_object() ? slide.find("contenu") : slide.end();
  // This is a reference, not a copy, so the empty fallback has to be a named object that lives as
  // long.
  const Json& contenu = c != slide.end() && c->is_object() ? *c : vide;
  const std::string type = texte_de(contenu, "type");
  if (type == "bilingue") {
    fr = paragraphes(contenu, "fr");
    mg = paragraphes(contenu, "mg");
  } else {
    if (type == "titre_cantique") {
      const auto n = contenu.find("numero");
      // Without a usable number the heading is left out, but the titles below are still added.
      if (const auto rang = n != contenu.end() ? commun::rang_json(*n) : std::nullopt) {
        fr.push_back("Cantique " + std::to_string(*rang));
        mg.push_back("Hira " + std::to_string(*rang));
      }
    }
    const bool couverture = type == "couverture";
    const bool section = type == "section";
    // Only the first field depends on the type: a section slide uses "fr", the others "titre_fr".
    // Absent fields add no line.
    for (const auto* nom : {couverture ? "titre_fr" : section ? "fr" : "titre_fr", "sous_fr", "date_fr"}) {
      ajouter_lignes(fr, texte_de(contenu, nom));
    }
    for (const auto* nom : {couverture ? "titre_mg" : section ? "mg" : "titre_mg", "sous_mg", "date_mg"}) {
      ajouter_lignes(mg, texte_de(contenu, nom));
    }
  }
  Json j = Json::object();
  j["section"] = texte_de(slide, "section_fr");
  j["section_mg"] = texte_de(slide, "section_mg");
  j["fr"] = std::move(fr);
  j["mg"] = std::move(mg);
  return j;
}

Json etat_distance(const modele::Presentation& presentation) {
  // The slides pointer below points inside this deck and must not be used beyond its lifetime.
  const auto deck = presentation.deck();
  const Json* slides = nullptr;
  if (deck) {
    const auto s = deck->find("slides");
    if (s != deck->end() && s->is_array()) slides = &*s;
  }
  const std::size_t index = presentation.index();
  const auto slide_ou_rien = [&](std::size_t rang) {
    // With 10 slides and index 9, the next rank is 10, so "suivant" is null.
    return slides && rang < slides->size() ? texte_slide((*slides)[rang]) : Json(nullptr);
  };
  Json plan = Json::array();
  if (deck) {
    const auto p = deck->find("plan");
    if (p != deck->end() && p->is_array()) {
      for (const auto& e : *p) {
        // The presence test comes first because at() throws on a missing key; steps without a
        // usable index are left out.
        const auto rang = e.is_object() && e.contains("index") ? commun::rang_json(e.at("index")) : std::nullopt;
        if (!rang) continue;
        plan.push_back(Json{{"fr", texte_de(e, "fr")}, {"mg", texte_de(e, "mg")}, {"index", *rang}});
      }
    }
  }
  Json j = Json::object();
  j["index"] = index;
  j["total"] = presentation.total();
  j["noir"] = presentation.noir();
  j["actuel"] = slide_ou_rien(index);
  j["suivant"] = slide_ou_rien(index + 1);
  j["plan"] = std::move(plan);
  return j;
}

}  // namespace orisande::telecommande
