/*
 * Takes the header from the first cover slide just as it stands, empty fields included; the deck's
 * own fields serve only when no slide is a cover.
 */
#include "impression/en_tete.hpp"

#include <variant>

namespace orisande::impression {

namespace {

std::string texte_de(const Json& objet, const char* nom) {
  const auto it = objet.find(nom);
  return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

EnTete en_tete_du_culte(const modele::Deck& deck) {
  for (const auto& slide : deck.slides) {
    if (const auto* c = std::get_if<modele::Couverture>(&slide.contenu)) {
      // The values follow the declaration order of EnTete; all being strings, two swapped ones
      // would still compile.
      return {c->paroisse, c->sous_fr,  c->sous_mg, c->date_fr, c->date_mg,
              c->titre_fr, c->titre_mg, c->theme,   c->couleur};
    }
  }
  EnTete e;
  e.paroisse = deck.paroisse;
  e.sous_fr = "Programme du culte";
  e.sous_mg = "Fandaharam-potoana";
  e.date_fr = deck.date_fr;
  e.date_mg = deck.date_mg;
  if (deck.pericope.is_object()) {
    e.titre_fr = texte_de(deck.pericope, "titre_fr");
    e.titre_mg = texte_de(deck.pericope, "titre_mg");
  }
  return e;
}

}  // namespace orisande::impression
