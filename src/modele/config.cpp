/*
 * Converts a service's configuration between its JSON text and the `Config` model, and supplies
 * its default date. Reading and writing both walk the table `champs_config`, and `std::visit`
 * picks the treatment from the type of each member pointer, so the two directions cover the same
 * fields. Reading starts from the defaults, overwrites what the document provides and stops at the
 * first wrong type with a message naming the member. The lookups near the end search the same
 * tables by name or by key.
 */
#include "modele/config.hpp"

#include <ctime>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "commun/json.hpp"
#include "modele/champs_config.hpp"

namespace orisande::modele {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// The `tm` structure counts years from 1900 and months from 0, hence the two corrections.
year_month_day aujourdhui_local() {
  const std::time_t maintenant = std::time(nullptr);
  std::tm local{};
  localtime_r(&maintenant, &local);
  return year_month_day{std::chrono::year{local.tm_year + 1900},
                        std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                        std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// A Sunday gives itself (7 - 7 = 0 days); a Monday moves on by 6 days, a Wednesday by 4. The sum
// is done in `sys_days`, so it crosses month and year ends correctly.
year_month_day dimanche_prochain(year_month_day jour) {
  const sys_days d{jour};
  // iso_encoding : lundi 1 … dimanche 7.
  const unsigned rang = std::chrono::weekday{d}.iso_encoding();
  return year_month_day{d + days{7 - rang}};
}

namespace {

std::string date_iso(year_month_day d) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                     static_cast<unsigned>(d.day()));
}

// Lecture stricte d'un membre : absent → défaut inchangé ; présent → du bon type, sinon erreur.
class Lecteur {
 public:
  // Only a reference to the object is kept, so the JSON must outlive the reader. `contexte` is put
  // before member names in messages, as in « cantiques.prelude ».
  explicit Lecteur(const Json& objet, std::string contexte = {}) : objet_(objet), contexte_(std::move(contexte)) {}

  // The target is written only once the type has been checked, so a failure leaves it as it was.
  // An explicit null counts as present and is refused; the other typed readers follow the same
  // rule.
  Resultat<void> texte(const char* nom, std::string& cible) const {
    const Json* v = trouver(nom);
    if (!v) return {};
    if (!v->is_string()) return erreur(probleme(nom, "texte attendu", *v));
    cible = v->get<std::string>();
    return {};
  }

  Resultat<void> booleen(const char* nom, bool& cible) const {
    const Json* v = trouver(nom);
    if (!v) return {};
    if (!v->is_boolean()) return erreur(probleme(nom, "booléen attendu", *v));
    cible = v->get<bool>();
    return {};
  }

  Resultat<void> entier(const char* nom, std::uint32_t& cible) const {
    const Json* v = trouver(nom);
    if (!v) return {};
    if (!est_u32(*v)) return erreur(probleme(nom, "entier de 0 à 4294967295 attendu", *v));
    cible = static_cast<std::uint32_t>(v->get<std::uint64_t>());
    return {};
  }

  Resultat<void> textes(const char* nom, std::vector<std::string>& cible) const {
    const Json* v = trouver(nom);
    if (!v) return {};
    auto lu = liste_de_textes(nom, *v);
    if (!lu) return erreur(lu.error());
    cible = std::move(*lu);
    return {};
  }

  const Json* trouver(const char* nom) const {
    const auto it = objet_.find(nom);
    return it == objet_.end() ? nullptr : &*it;
  }

  // One element that is not text rejects the whole list, and the message then reports the kind of
  // the list itself, not of the element.
  Resultat<std::vector<std::string>> liste_de_textes(const char* nom, const Json& v) const {
    if (!v.is_array()) return erreur(probleme(nom, "liste de textes attendue", v));
    std::vector<std::string> liste;
    liste.reserve(v.size());
    for (const auto& e : v) {
      if (!e.is_string()) return erreur(probleme(nom, "liste de textes attendue", v));
      liste.push_back(e.get<std::string>());
    }
    return liste;
  }

  std::string probleme(const char* nom, const char* attendu, const Json& v) const {
    return fmt::format("membre « {}{} » : {} (trouvé : {})", contexte_, nom, attendu, genre_json(v));
  }

  // A negative number is stored as signed and 3.0 as a float, so both are refused, as is
  // 4294967296, one past the limit. The check must come before the narrowing casts, which would
  // otherwise truncate silently.
  static bool est_u32(const Json& v) {
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  }

  // Signed and unsigned share one word, so a refused -1 is reported as « entier », next to the
  // expected range.
  static const char* genre_json(const Json& v) {
    switch (v.type()) {
      case Json::value_t::null: return "null";
      case Json::value_t::boolean: return "booléen";
      case Json::value_t::string: return "texte";
      case Json::value_t::array: return "liste";
      case Json::value_t::object: return "objet";
      case Json::value_t::number_float: return "nombre décimal";
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned: return "entier";
      default: return "valeur";
    }
  }

 private:
  const Json& objet_;
  std::string contexte_;
};

// Moments missing from the object keep their default, and names outside the table are ignored.
Resultat<Cantiques> lire_cantiques(const Json& v) {
  Cantiques c;
  if (!v.is_object())
    return erreur(fmt::format("membre « cantiques » : objet attendu (trouvé : {})", Lecteur::genre_json(v)));
  const Lecteur l(v, "cantiques.");
  for (const auto& champ : champs_cantiques) {
    // A real `std::string` is built because the reader wants a null-terminated `const char*`,
    // which a `string_view` does not promise.
    const std::string nom(champ.nom);
    const auto lu = std::visit(
        [&](auto membre) {
          if constexpr (std::is_same_v<decltype(membre), std::string Cantiques::*>) {
            return l.texte(nom.c_str(), c.*membre);
          } else {
            return l.textes(nom.c_str(), c.*membre);
          }
        },
        champ.membre);
    if (!lu) return erreur(lu.error());
  }
  return c;
}

// Unlike the top-level fields, null is accepted here and means the same as absent: the adjustment
// leaves that part alone. An empty list or object is different, since it sets the value to empty.
Resultat<Ajustement> lire_ajustement(const std::string& cle, const Json& v) {
  const std::string contexte = fmt::format("ajustements.{}.", cle);
  if (!v.is_object()) {
    return erreur(fmt::format("membre « ajustements.{} » : objet attendu (trouvé : {})", cle, Lecteur::genre_json(v)));
  }
  const Lecteur l(v, contexte);
  Ajustement a;
  if (const Json* t = l.trouver("taille"); t && !t->is_null()) {
    if (!Lecteur::est_u32(*t)) return erreur(l.probleme("taille", "entier de 0 à 4294967295 ou null attendu", *t));
    a.taille = static_cast<std::uint32_t>(t->get<std::uint64_t>());
  }
  for (const char* langue : {"fr", "mg"}) {
    if (const Json* t = l.trouver(langue); t && !t->is_null()) {
      auto lignes = l.liste_de_textes(langue, *t);
      if (!lignes) return erreur(lignes.error());
      (std::string_view(langue) == "fr" ? a.fr : a.mg) = std::move(*lignes);
    }
  }
  if (const Json* t = l.trouver("couverture"); t && !t->is_null()) {
    if (!t->is_object()) return erreur(l.probleme("couverture", "objet de textes ou null attendu", *t));
    std::map<std::string, std::string> champs;
    for (const auto& [nom, valeur] : t->items()) {
      if (!valeur.is_string()) {
        // The joined name lives until the end of the full expression, long enough for `probleme`
        // to copy it into the message.
        return erreur(l.probleme(("couverture." + nom).c_str(), "texte attendu", valeur));
      }
      champs[nom] = valeur.get<std::string>();
    }
    a.couverture = std::move(champs);
  }
  return a;
}

// Writes absent parts as null, which `lire_ajustement` reads back as absent. The tests are on
// presence, not value, so a size of 0 is written as 0.
Json ajustement_en_json(const Ajustement& a) {
  Json j = Json::object();
  j["taille"] = a.taille ? Json(*a.taille) : Json(nullptr);
  j["fr"] = a.fr ? Json(*a.fr) : Json(nullptr);
  j["mg"] = a.mg ? Json(*a.mg) : Json(nullptr);
  if (a.couverture) {
    Json champs = Json::object();
    for (const auto& [nom, valeur] : *a.couverture) champs[nom] = valeur;
    j["couverture"] = std::move(champs);
  } else {
    j["couverture"] = nullptr;
  }
  return j;
}

}  // namespace

// Only the date depends on the day; the other fields keep the values the model gives them.
Config config_defaut(year_month_day aujourdhui) {
  Config c;
  c.date = date_iso(dimanche_prochain(aujourdhui));
  return c;
}

// `aujourdhui` serves only when the document has no date. Since fields are read in table order,
// that order also decides which error is reported when several members are wrong. Unknown members
// are ignored.
Resultat<Config> lire_config(const Json& document, year_month_day aujourdhui) {
  if (!document.is_object()) {
    return erreur(fmt::format("objet JSON attendu (trouvé : {})", Lecteur::genre_json(document)));
  }
  Config c = config_defaut(aujourdhui);
  const Lecteur l(document);
  for (const auto& champ : champs_config) {
    const std::string nom(champ.nom);
    const auto lu = std::visit(
        [&](auto membre) -> Resultat<void> {
          using Membre = decltype(membre);
          if constexpr (std::is_same_v<Membre, std::string Config::*>) {
            return l.texte(nom.c_str(), c.*membre);
          } else if constexpr (std::is_same_v<Membre, bool Config::*>) {
            return l.booleen(nom.c_str(), c.*membre);
          } else if constexpr (std::is_same_v<Membre, std::uint32_t Config::*>) {
            return l.entier(nom.c_str(), c.*membre);
          } else if constexpr (std::is_same_v<Membre, Cantiques Config::*>) {
            const Json* v = l.trouver(nom.c_str());
            if (!v) return {};
            auto cantiques = lire_cantiques(*v);
            if (!cantiques) return erreur(cantiques.error());
            c.*membre = std::move(*cantiques);
            return {};
          } else {
            const Json* v = l.trouver(nom.c_str());
            if (!v) return {};
            if (!v->is_object()) return erreur(l.probleme(nom.c_str(), "objet attendu", *v));
            for (const auto& [cle, valeur] : v->items()) {
              // The key goes along so that messages can say which adjustment is at fault.
              auto a = lire_ajustement(cle, valeur);
              if (!a) return erreur(a.error());
              (c.*membre)[cle] = std::move(*a);
            }
            return {};
          }
        },
        champ.membre);
    if (!lu) return erreur(lu.error());
  }
  return c;
}

// Writes every field in the table, even those still at their default, so the file does not depend
// on later changes to the defaults.
Json config_en_json(const Config& c) {
  Json j = Json::object();
  for (const auto& champ : champs_config) {
    const std::string nom(champ.nom);
    std::visit(
        [&](auto membre) {
          using Membre = decltype(membre);
          if constexpr (std::is_same_v<Membre, Cantiques Config::*>) {
            Json cantiques = Json::object();
            for (const auto& moment : champs_cantiques) {
              // A moment holds either a text or a list; both assign directly to JSON, so one
              // generic lambda serves the two.
              std::visit([&](auto m) { cantiques[std::string(moment.nom)] = (c.*membre).*m; }, moment.membre);
            }
            j[nom] = std::move(cantiques);
          } else if constexpr (std::is_same_v<Membre, std::map<std::string, Ajustement> Config::*>) {
            Json ajustements = Json::object();
            for (const auto& [cle, a] : c.*membre) ajustements[cle] = ajustement_en_json(a);
            j[nom] = std::move(ajustements);
          } else {
            // Text, boolean and integer convert by themselves. A new member type that does not
            // must get its own branch above.
            j[nom] = c.*membre;
          }
        },
        champ.membre);
  }
  return j;
}

// The result refers into `cantiques`, or to a static empty string, so it must not outlive
// `cantiques`. A list moment matches by name but yields no text pointer, and the search then runs
// out to the empty string.
const std::string& cantique_du_moment(const Cantiques& cantiques, std::string_view nom) {
  static const std::string vide;
  for (const auto& champ : champs_cantiques) {
    if (champ.nom != nom) continue;
    if (const auto* membre = std::get_if<std::string Cantiques::*>(&champ.membre)) return cantiques.**membre;
  }
  return vide;
}

const ChampConfig* champ_remplacant(std::string_view cle) {
  // Fields that replace nothing have an empty `remplace`: without this guard, an empty key would
  // match the first of them, `date`.
  if (cle.empty()) return nullptr;
  for (const auto& champ : champs_config) {
    if (champ.remplace == cle) return &champ;
  }
  return nullptr;
}

// For the key "gospel" this gives the text of `lecture_evangile`. An empty result means either
// that no field replaces this reading or that the field was left blank; the caller cannot tell
// which.
const std::string& remplacement_de_lecture(const Config& config, std::string_view cle) {
  static const std::string vide;
  const ChampConfig* champ = champ_remplacant(cle);
  if (!champ) return vide;
  // `get_if` yields null if the field found is not a text, where `std::get` would throw.
  const auto* membre = std::get_if<std::string Config::*>(&champ->membre);
  return membre ? config.**membre : vide;
}

std::string texte_fichier_config(const Config& config) { return config_en_json(config).dump(2); }

// Syntax errors and wrong members get the same prefix, so the caller can show the message as it
// is.
Resultat<Config> lire_texte_config(std::string_view texte, year_month_day aujourdhui) {
  // Erreur de syntaxe, mais aussi nombre hors des limites du lecteur (« 1e400 »).
  auto document = commun::lire_json(texte);
  if (!document) return erreur("Configuration illisible : " + document.error());
  auto c = lire_config(*document, aujourdhui);
  if (!c) return erreur("Configuration illisible : " + c.error());
  return c;
}

std::string nom_fichier_config(const Config& config) { return "culte_" + config.date + ".json"; }

}  // namespace orisande::modele
