/*
 * Turns a phone's text message into a presentation movement, or a refusal, without touching the
 * presentation itself.
 */
#include "telecommande/ordres.hpp"

#include <algorithm>
#include <charconv>

namespace orisande::telecommande {

Resultat<modele::Mouvement> lire_ordre(std::string_view texte, std::size_t total) {
  using modele::Geste;
  if (texte.size() > taille_maximale_ordre) return erreur("Ordre trop long");
  if (texte == "suivant") return modele::Mouvement{Geste::suivante, 0};
  if (texte == "precedent") return modele::Mouvement{Geste::precedente, 0};
  if (texte == "noir") return modele::Mouvement{Geste::noir, 0};
  constexpr std::string_view aller = "aller ";
  if (!texte.starts_with(aller)) return erreur("Ordre inconnu");
  const auto rang = texte.substr(aller.size());
  // Nine digits at most keep the value below one billion, so the conversion cannot overflow.
  // Leading zeros are accepted: "007" means 7.
  if (rang.empty() || rang.size() > 9 || !std::ranges::all_of(rang, [](char c) { return c >= '0' && c <= '9'; })) {
    return erreur("Ordre inconnu");
  }
  std::size_t valeur = 0;
  std::from_chars(rang.data(), rang.data() + rang.size(), valeur);
  // Ranks start at 0: a total of 12 allows 0 to 11, and a total of 0 allows none.
  if (valeur >= total) return erreur("Slide hors du culte");
  return modele::Mouvement{Geste::aller, valeur};
}

}  // namespace orisande::telecommande
