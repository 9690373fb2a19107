#include "modele/config.hpp"

#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "commun/json.hpp"

namespace orisande::modele {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

year_month_day aujourdhui_local() {
  const std::time_t maintenant = std::time(nullptr);
  std::tm local{};
  localtime_r(&maintenant, &local);
  return year_month_day{std::chrono::year{local.tm_year + 1900},
                        std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                        std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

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
  explicit Lecteur(const Json& objet, std::string contexte = {}) : objet_(objet), contexte_(std::move(contexte)) {}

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

  static bool est_u32(const Json& v) {
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  }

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

#define ORISANDE_ESSAI(expr)                              \
  do {                                                    \
    if (auto r_ = (expr); !r_) return erreur(r_.error()); \
  } while (0)

Resultat<Cantiques> lire_cantiques(const Json& v) {
  Cantiques c;
  if (!v.is_object())
    return erreur(fmt::format("membre « cantiques » : objet attendu (trouvé : {})", Lecteur::genre_json(v)));
  const Lecteur l(v, "cantiques.");
  ORISANDE_ESSAI(l.texte("prelude", c.prelude));
  ORISANDE_ESSAI(l.texte("ouverture", c.ouverture));
  ORISANDE_ESSAI(l.texte("evangile", c.evangile));
  ORISANDE_ESSAI(l.texte("avant_predication", c.avant_predication));
  ORISANDE_ESSAI(l.texte("apres_predication", c.apres_predication));
  ORISANDE_ESSAI(l.textes("offrandes", c.offrandes));
  ORISANDE_ESSAI(l.texte("fin_actes", c.fin_actes));
  ORISANDE_ESSAI(l.texte("finale", c.finale));
  ORISANDE_ESSAI(l.textes("annexes", c.annexes));
  return c;
}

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
        return erreur(l.probleme(("couverture." + nom).c_str(), "texte attendu", valeur));
      }
      champs[nom] = valeur.get<std::string>();
    }
    a.couverture = std::move(champs);
  }
  return a;
}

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

Config config_defaut(year_month_day aujourdhui) {
  Config c;
  c.date = date_iso(dimanche_prochain(aujourdhui));
  return c;
}

Resultat<Config> lire_config(const Json& document, year_month_day aujourdhui) {
  if (!document.is_object()) {
    return erreur(fmt::format("objet JSON attendu (trouvé : {})", Lecteur::genre_json(document)));
  }
  Config c = config_defaut(aujourdhui);
  const Lecteur l(document);
  ORISANDE_ESSAI(l.texte("date", c.date));
  ORISANDE_ESSAI(l.texte("deroulement", c.deroulement));
  if (const Json* v = l.trouver("cantiques")) {
    auto cantiques = lire_cantiques(*v);
    if (!cantiques) return erreur(cantiques.error());
    c.cantiques = std::move(*cantiques);
  }
  ORISANDE_ESSAI(l.texte("lecture_predication", c.lecture_predication));
  ORISANDE_ESSAI(l.texte("lecture_ancien_testament", c.lecture_ancien_testament));
  ORISANDE_ESSAI(l.texte("lecture_epitre", c.lecture_epitre));
  ORISANDE_ESSAI(l.texte("lecture_evangile", c.lecture_evangile));
  ORISANDE_ESSAI(l.texte("confession_de_foi", c.confession_de_foi));
  ORISANDE_ESSAI(l.booleen("page_titre_cantiques", c.page_titre_cantiques));
  ORISANDE_ESSAI(l.booleen("refrain_apres_chaque_strophe", c.refrain_apres_chaque_strophe));
  ORISANDE_ESSAI(l.texte("paroisse", c.paroisse));
  ORISANDE_ESSAI(l.texte("logo", c.logo));
  ORISANDE_ESSAI(l.entier("taille_minimale", c.taille_minimale));
  if (const Json* v = l.trouver("ajustements")) {
    if (!v->is_object()) return erreur(l.probleme("ajustements", "objet attendu", *v));
    for (const auto& [cle, valeur] : v->items()) {
      auto a = lire_ajustement(cle, valeur);
      if (!a) return erreur(a.error());
      c.ajustements[cle] = std::move(*a);
    }
  }
  return c;
}

Json config_en_json(const Config& c) {
  Json cantiques = Json::object();
  cantiques["prelude"] = c.cantiques.prelude;
  cantiques["ouverture"] = c.cantiques.ouverture;
  cantiques["evangile"] = c.cantiques.evangile;
  cantiques["avant_predication"] = c.cantiques.avant_predication;
  cantiques["apres_predication"] = c.cantiques.apres_predication;
  cantiques["offrandes"] = c.cantiques.offrandes;
  cantiques["fin_actes"] = c.cantiques.fin_actes;
  cantiques["finale"] = c.cantiques.finale;
  cantiques["annexes"] = c.cantiques.annexes;

  Json ajustements = Json::object();
  for (const auto& [cle, a] : c.ajustements) ajustements[cle] = ajustement_en_json(a);

  Json j = Json::object();
  j["date"] = c.date;
  j["deroulement"] = c.deroulement;
  j["cantiques"] = std::move(cantiques);
  j["lecture_predication"] = c.lecture_predication;
  j["lecture_ancien_testament"] = c.lecture_ancien_testament;
  j["lecture_epitre"] = c.lecture_epitre;
  j["lecture_evangile"] = c.lecture_evangile;
  j["confession_de_foi"] = c.confession_de_foi;
  j["page_titre_cantiques"] = c.page_titre_cantiques;
  j["refrain_apres_chaque_strophe"] = c.refrain_apres_chaque_strophe;
  j["paroisse"] = c.paroisse;
  j["logo"] = c.logo;
  j["taille_minimale"] = c.taille_minimale;
  j["ajustements"] = std::move(ajustements);
  return j;
}

std::string texte_fichier_config(const Config& config) { return config_en_json(config).dump(2); }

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
