#pragma once
// Le calendrier liturgique : les péricopes d'un mois, lues depuis l'API.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"

namespace orisande::contenu {

/// Clé de lecture (« old_testament », « epistle », « gospel », …) → libellé de la référence.
using LibellesLectures = std::map<std::string, std::string>;

/// L'identité liturgique d'une date.
struct Pericope {
  std::string key;
  std::string date;
  std::string titre_fr;
  std::string titre_mg;
  std::string theme_fr;
  std::string theme_mg;
  std::string couleur_fr;
  std::string couleur_mg;
  std::string couleur_hex;
  std::string saison_fr;
  std::string saison_mg;
  LibellesLectures lectures_fr;
  LibellesLectures lectures_mg;
  std::string priere_fr;
  std::string priere_mg;
  /// L'entrée du calendrier telle que reçue (les segments des lectures y sont lus) ; jamais écrite.
  Json entree_api;
};

/// Couleur liturgique quand l'entrée n'en donne pas.
inline constexpr const char* couleur_par_defaut = "#1E3A8A";

/// Lit une entrée du calendrier ; n'échoue jamais : un membre absent ou d'un autre genre est vide.
Pericope lire_pericope(const Json& entree);

/// Les péricopes du mois (chemin « /v1/pericope/calendar/{année}/{mois} »), dans l'ordre du
/// calendrier ; un document qui n'est pas un tableau donne une liste vide. Échec : l'erreur de la requête.
Resultat<std::vector<Pericope>> pericopes_du_mois(const SourceDocuments& source, std::int32_t annee,
                                                  std::uint32_t mois);

/// La forme JSON complète (le `pericope` du deck) : key, date, titres, thèmes, couleurs, saisons,
/// lectures, prières, dans cet ordre.
Json pericope_en_json(const Pericope& p);

/// La forme résumée d'un élément de `pericopes_mois` : date, key, titres, thèmes, couleur_hex,
/// couleur_fr, lectures.
Json resume_pericope_en_json(const Pericope& p);

}  // namespace orisande::contenu
