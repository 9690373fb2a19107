/*
 * Reads the text of a service date into a checked calendar date, and writes such a date out in
 * French or Malagasy. Parsing eats the text from the left: each small reader removes what it
 * recognised, so the order of the calls is the order of the format. Both writers test the date
 * first, because the weekday and month tables are indexed without any further check.
 */
#include "contenu/dates.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace {

// Du lundi au dimanche, puis de janvier à décembre.
constexpr std::array<std::string_view, 7> jours_fr{"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                                   "Vendredi", "Samedi", "Dimanche"};
constexpr std::array<std::string_view, 12> mois_fr{"janvier",   "février", "mars",     "avril",
                                                   "mai",       "juin",    "juillet",  "août",
                                                   "septembre", "octobre", "novembre", "décembre"};
constexpr std::array<std::string_view, 7> jours_mg{"Alatsinainy", "Talata",  "Alarobia", "Alakamisy",
                                                   "Zoma",        "Sabotsy", "Alahady"};
constexpr std::array<std::string_view, 12> mois_mg{"Janoary",   "Febroary", "Martsa",   "Aprily",
                                                   "Mey",       "Jona",     "Jolay",    "Aogositra",
                                                   "Septambra", "Oktobra",  "Novambra", "Desambra"};

// Lit exactement `min` à `max` chiffres ASCII au début de `texte` et les retire.
std::optional<int> chiffres(std::string_view& texte, std::size_t min, std::size_t max) {
  // On failure the view is left untouched. The callers ask for four digits at most, so the sum
  // cannot overflow an int. Extra digits stay in the text: in "2025-123-1" the month reads 12,
  // then the dash test meets "3" and the date is refused.
  std::size_t n = 0;
  int valeur = 0;
  while (n < texte.size() && n < max && texte[n] >= '0' && texte[n] <= '9') {
    valeur = valeur * 10 + (texte[n] - '0');
    ++n;
  }
  if (n < min) return std::nullopt;
  texte.remove_prefix(n);
  return valeur;
}

bool tiret(std::string_view& texte) {
  if (!texte.starts_with('-')) return false;
  texte.remove_prefix(1);
  return true;
}

std::size_t indice_jour(std::chrono::year_month_day date) {
  // Needs a date that exists. ISO numbering runs from Monday 1 to Sunday 7: 1 June 2025 is a
  // Sunday, so 7 - 1 = 6, the last entry of the tables.
  return std::chrono::weekday(std::chrono::sys_days(date)).iso_encoding() - 1;  // lundi = 0
}

}  // namespace

Resultat<std::chrono::year_month_day> lire_date(std::string_view texte) {
  std::string_view reste = textes::rogner(texte);
  const auto annee = chiffres(reste, 4, 4);
  // Each step runs only if the previous one succeeded, so a filled day implies that year and month
  // are filled too.
  const bool t1 = annee && tiret(reste);
  const auto mois = t1 ? chiffres(reste, 1, 2) : std::nullopt;
  const bool t2 = mois && tiret(reste);
  const auto jour = t2 ? chiffres(reste, 1, 2) : std::nullopt;
  if (jour && reste.empty()) {
    const std::chrono::year_month_day date{std::chrono::year(*annee), std::chrono::month(static_cast<unsigned>(*mois)),
                                           std::chrono::day(static_cast<unsigned>(*jour))};
    // The digits alone would accept month 13 or 2025-02-30; the calendar test refuses them.
    if (date.ok()) return date;
  }
  return erreur(fmt::format("Date invalide : « {} » (attendu AAAA-MM-JJ)", texte));
}

std::string date_en_francais(std::chrono::year_month_day date) {
  if (!date.ok()) return {};
  const unsigned jour = static_cast<unsigned>(date.day());
  return fmt::format("{} {} {} {}", jours_fr[indice_jour(date)], jour == 1 ? std::string("1er") : std::to_string(jour),
                     mois_fr[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
}

std::string date_en_malgache(std::chrono::year_month_day date) {
  if (!date.ok()) return {};
  return fmt::format("{} {} {} {}", jours_mg[indice_jour(date)], static_cast<unsigned>(date.day()),
                     mois_mg[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
}

}  // namespace orisande::contenu
