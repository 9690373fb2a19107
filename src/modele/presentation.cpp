/*
 * Keeps the state of a live projection and moves through it. lire_mouvement turns a message into a
 * Mouvement, demarrer or remplacer_deck installs a deck through poser_deck, bouger applies the
 * movement, and en_json reports the result. A non-null deck_ means a projection is running, and
 * then there is at least one slide and index_ stays below nombre_slides_.
 */
#include "modele/presentation.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "commun/json.hpp"

namespace orisande::modele {

namespace {

struct NomGeste {
  std::string_view nom;
  Geste geste;
  bool avec_valeur;
};

constexpr std::array<NomGeste, 7> noms_gestes = {{
    {"suivante", Geste::suivante, false},
    {"precedente", Geste::precedente, false},
    {"premiere", Geste::premiere, false},
    {"derniere", Geste::derniere, false},
    {"aller", Geste::aller, true},
    {"etape", Geste::etape, true},
    {"noir", Geste::noir, false},
}};

}  // namespace

Resultat<Mouvement> lire_mouvement(const Json& message) {
  if (!message.is_object()) return erreur("Mouvement illisible : un objet est attendu");
  const auto g = message.find("geste");
  // A missing or non-string gesture becomes an empty name, which matches no table entry and so
  // ends in the refusal below.
  const std::string nom = g != message.end() && g->is_string() ? g->get<std::string>() : std::string();
  const auto connu = std::ranges::find(noms_gestes, nom, &NomGeste::nom);
  if (connu == noms_gestes.end()) {
    return erreur(
        fmt::format("Mouvement inconnu : « {} »", g == message.end() ? "" : (g->is_string() ? nom : g->dump())));
  }
  // The value stays 0 for gestures that take none, even if the message carries one.
  Mouvement mouvement{connu->geste, 0};
  if (connu->avec_valeur) {
    const auto v = message.find("valeur");
    const auto rang = v == message.end() ? std::nullopt : commun::rang_json(*v);
    if (!rang) return erreur(fmt::format("Mouvement « {} » : un rang entier positif est attendu", nom));
    mouvement.valeur = *rang;
  }
  return mouvement;
}

// Checks the slides before touching any member, so a refused deck leaves the current projection as
// it was. Callers must set index_ afterwards, since the old one may lie past the new end.
Resultat<void> Presentation::poser_deck(Json deck) {
  const auto slides = deck.find("slides");
  if (slides == deck.end() || !slides->is_array() || slides->empty()) {
    return erreur("Aucune slide à projeter : construisez d'abord l'aperçu.");
  }
  nombre_slides_ = slides->size();
  debuts_etapes_.clear();
  if (const auto plan = deck.find("plan"); plan != deck.end() && plan->is_array()) {
    for (const auto& entree : *plan) {
      const auto rang =
          entree.is_object() && entree.contains("index") ? commun::rang_json(entree.at("index")) : std::nullopt;
      // A start beyond the deck is brought back to the last slide: 15 becomes 11 with 12 slides.
      if (rang) debuts_etapes_.push_back(std::min(*rang, nombre_slides_ - 1));
    }
  }
  // Installs a new shared object instead of editing the old one, so whoever still holds the
  // pointer from deck() keeps a stable deck.
  deck_ = std::make_shared<const Json>(std::move(deck));
  return {};
}

Resultat<void> Presentation::demarrer(Json deck, std::size_t index, std::int64_t debut_ms) {
  if (auto pose = poser_deck(std::move(deck)); !pose) return pose;
  index_ = std::min(index, nombre_slides_ - 1);
  noir_ = false;
  debut_ms_ = debut_ms;
  return {};
}

Resultat<void> Presentation::remplacer_deck(Json deck, std::size_t index) {
  if (!en_cours()) return erreur("Aucune projection en cours.");
  if (auto pose = poser_deck(std::move(deck)); !pose) return pose;
  index_ = std::min(index, nombre_slides_ - 1);
  return {};
}

bool Presentation::bouger(const Mouvement& mouvement) {
  if (!en_cours()) return false;
  // Relies on the check above: without a deck the count is 0 and the unsigned subtraction would
  // wrap.
  const std::size_t dernier = nombre_slides_ - 1;
  std::size_t index = index_;
  bool noir = noir_;
  switch (mouvement.geste) {
    case Geste::suivante: index = std::min(index_ + 1, dernier); break;
    // Tests for 0 first because index_ is unsigned and cannot go below it.
    case Geste::precedente: index = index_ == 0 ? 0 : index_ - 1; break;
    case Geste::premiere: index = 0; break;
    case Geste::derniere: index = dernier; break;
    case Geste::aller: index = std::min(mouvement.valeur, dernier); break;
    case Geste::etape:
      // With starts 0, 4 and 9, a value of 7 is limited to the last step and shows slide 9.
      // Without any known step the slide stays.
      if (!debuts_etapes_.empty()) index = debuts_etapes_[std::min(mouvement.valeur, debuts_etapes_.size() - 1)];
      break;
    case Geste::noir: noir = !noir_; break;
  }
  // Compared before the members are overwritten; "suivante" on the last slide therefore returns
  // false.
  const bool change = index != index_ || noir != noir_;
  index_ = index;
  noir_ = noir;
  return change;
}

void Presentation::terminer() {
  deck_.reset();
  nombre_slides_ = 0;
  debuts_etapes_.clear();
  index_ = 0;
  noir_ = false;
  debut_ms_.reset();
}

Json Presentation::en_json() const {
  Json j = Json::object();
  j["en_cours"] = en_cours();
  j["index"] = index_;
  j["total"] = total();
  j["noir"] = noir_;
  j["debut"] = debut_ms_ ? Json(*debut_ms_) : Json(nullptr);
  return j;
}

}  // namespace orisande::modele
