/*
 * Reads the calendar entries of a month into Pericope values and writes those values back as JSON
 * in a full and a short form. pericopes_du_mois fetches the document and passes each entry to
 * lire_pericope, which fills the titles, themes, colours, seasons, readings and prayers. Both JSON
 * forms are built from the finished Pericope alone, so defaults and cleaned texts show up in them.
 */
#include "contenu/calendrier.hpp"

#include <fmt/format.h>

#include "contenu/membres_json.hpp"
#include "contenu/titres.hpp"
#include "textes/textes.hpp"

namespace orisande::contenu {

namespace {

LibellesLectures libelles(const Json& entree, std::string_view pointeur) {
  LibellesLectures lectures;
  const Json* objet = pointe(entree, pointeur);
  if (!objet || !objet->is_object()) return lectures;
  // The map sorts by key, so readings come out in alphabetical order of their keys and not in the
  // order of the document.
  for (const auto& [cle, lecture] : objet->items()) lectures[cle] = texte_membre(lecture, "label");
  return lectures;
}

Json libelles_en_json(const LibellesLectures& lectures) {
  // Starting from an explicit object makes an empty set of readings come out as {} and not as
  // null.
  Json objet = Json::object();
  for (const auto& [cle, libelle] : lectures) objet[cle] = libelle;
  return objet;
}

}  // namespace

Pericope lire_pericope(const Json& entree) {
  Pericope p;
  p.key = texte_membre(entree, "key");
  p.date = texte_membre(entree, "date");
  const std::string code_fr = texte_membre(entree, "title_fr");
  // The entry's key stands in for a missing French title code; the Malagasy title has no such
  // fallback.
  p.titre_fr = titre_francais(code_fr.empty() ? p.key : code_fr);
  p.titre_mg = titre_malgache(texte_membre(entree, "title_mg"));
  p.theme_fr = texte_pointe(entree, "/theme/labels/fr");
  p.theme_mg = texte_pointe(entree, "/theme/labels/mg");
  p.couleur_fr = texte_membre(entree, "color_name_fr");
  p.couleur_mg = texte_membre(entree, "color_name_mg");
  p.couleur_hex = texte_membre(entree, "color_hex");
  if (p.couleur_hex.empty()) p.couleur_hex = couleur_par_defaut;
  p.saison_fr = texte_pointe(entree, "/season/fr");
  p.saison_mg = texte_pointe(entree, "/season/mg");
  p.lectures_fr = libelles(entree, "/readings_i18n/fr");
  p.lectures_mg = libelles(entree, "/readings_i18n/mg");
  p.priere_fr = textes::nettoyer_texte(texte_pointe(entree, "/prayer_i18n/fr"));
  p.priere_mg = textes::nettoyer_texte(texte_pointe(entree, "/prayer_i18n/mg"));
  // The raw entry is kept beside the fields drawn from it; neither JSON form below includes it.
  p.entree_api = entree;
  return p;
}

Resultat<std::vector<Pericope>> pericopes_du_mois(const SourceDocuments& source, std::int32_t annee,
                                                  std::uint32_t mois) {
  // The month is written without padding: March 2025 asks for « /v1/pericope/calendar/2025/3 ».
  auto document = source(fmt::format("/v1/pericope/calendar/{}/{}", annee, mois));
  if (!document) return erreur(document.error());
  std::vector<Pericope> liste;
  if (!document->is_array()) return liste;
  liste.reserve(document->size());
  for (const Json& entree : *document) liste.push_back(lire_pericope(entree));
  return liste;
}

// Json keeps insertion order, so moving a line here changes the document produced.
Json pericope_en_json(const Pericope& p) {
  return Json{{"key", p.key},
              {"date", p.date},
              {"titre_fr", p.titre_fr},
              {"titre_mg", p.titre_mg},
              {"theme_fr", p.theme_fr},
              {"theme_mg", p.theme_mg},
              {"couleur_fr", p.couleur_fr},
              {"couleur_mg", p.couleur_mg},
              {"couleur_hex", p.couleur_hex},
              {"saison_fr", p.saison_fr},
              {"saison_mg", p.saison_mg},
              {"lectures_fr", libelles_en_json(p.lectures_fr)},
              {"lectures_mg", libelles_en_json(p.lectures_mg)},
              {"priere_fr", p.priere_fr},
              {"priere_mg", p.priere_mg}};
}

// Unlike the full form, this one starts with the date and leaves out the seasons, the prayers and
// the Malagasy colour name.
Json resume_pericope_en_json(const Pericope& p) {
  return Json{{"date", p.date},
              {"key", p.key},
              {"titre_fr", p.titre_fr},
              {"titre_mg", p.titre_mg},
              {"theme_fr", p.theme_fr},
              {"theme_mg", p.theme_mg},
              {"couleur_hex", p.couleur_hex},
              {"couleur_fr", p.couleur_fr},
              {"lectures_fr", libelles_en_json(p.lectures_fr)},
              {"lectures_mg", libelles_en_json(p.lectures_mg)}};
}

}  // namespace orisande::contenu
