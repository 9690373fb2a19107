/*
 * Feeds calendar entries to lire_pericope, then turns the resulting records back into JSON in a
 * full form and a summary form. One complete entry, shared by two tests, shows the normal path:
 * texts are cleaned, titles recased and readings reduced to their labels. Entries with missing or
 * wrongly typed members show that reading does not fail but falls back to empty texts and a
 * default colour. The output tests start from lire_pericope too, so a reading error can also make
 * them fail.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/calendrier.hpp"

namespace orisande::contenu {
namespace {

// The numeric psalm label and the member "autre" are deliberate: the first tests a label of the
// wrong type, the second an unknown member that must survive in entree_api.
const Json entree_complete = Json::parse(R"({
  "date": "2025-06-08", "key": "PENTECOTE", "title_fr": "PENTECOTE", "title_mg": "PENTEKOSTA",
  "color_hex": "#DC2626", "color_name_fr": "Rouge", "color_name_mg": "Mena",
  "theme": {"labels": {"fr": "L'Esprit", "mg": "Ny Fanahy"}},
  "season": {"fr": "Temps de Pâques", "mg": "Fotoana Paska"},
  "prayer_i18n": {"fr": "Seigneur,<br/>viens&nbsp; !", "mg": "Tompo ô"},
  "readings_i18n": {
    "fr": {"old_testament": {"label": "Joël 3 : 1-5", "segments": []}, "epistle": {"label": "Actes 2 : 1-13"},
           "gospel": {"label": "Jean 14 : 15-27"}, "psalm": {"label": 5}},
    "mg": {"gospel": {"label": "Jaona 14 : 15-27"}}
  },
  "autre": 1
})");

TEST(LirePericope, EntreeComplete) {
  const Pericope p = lire_pericope(entree_complete);
  EXPECT_EQ(p.key, "PENTECOTE");
  EXPECT_EQ(p.date, "2025-06-08");
  EXPECT_EQ(p.titre_fr, "Pentecôte");
  EXPECT_EQ(p.titre_mg, "Pentekosta");
  EXPECT_EQ(p.theme_fr, "L'Esprit");
  EXPECT_EQ(p.theme_mg, "Ny Fanahy");
  EXPECT_EQ(p.couleur_fr, "Rouge");
  EXPECT_EQ(p.couleur_mg, "Mena");
  EXPECT_EQ(p.couleur_hex, "#DC2626");
  EXPECT_EQ(p.saison_fr, "Temps de Pâques");
  EXPECT_EQ(p.saison_mg, "Fotoana Paska");
  // The break tag becomes a line feed, and the entity followed by a space leaves a single blank
  // before the exclamation mark.
  EXPECT_EQ(p.priere_fr, "Seigneur,\nviens !");
  EXPECT_EQ(p.priere_mg, "Tompo ô");
  // A label that is not text empties the label but keeps the reading, so "psalm" is still present.
  EXPECT_EQ(p.lectures_fr, (LibellesLectures{{"old_testament", "Joël 3 : 1-5"},
                                             {"epistle", "Actes 2 : 1-13"},
                                             {"gospel", "Jean 14 : 15-27"},
                                             {"psalm", ""}}));
  EXPECT_EQ(p.lectures_mg, (LibellesLectures{{"gospel", "Jaona 14 : 15-27"}}));
  // The source entry is kept whole, including the segments and unknown members that no other field
  // holds.
  EXPECT_EQ(p.entree_api, entree_complete);
}

// The French title comes from title_fr when it has text, otherwise from the key:
// "DIMANCHE_II_AD_PAQUES" gives "2e dimanche après Pâques". The Malagasy title has no such
// fallback, so the key "PASKA" fills only titre_fr. A colour that is missing, empty or not text
// becomes "#1E3A8A".
TEST(LirePericope, FormesInattendues) {
  struct Cas {
    std::string nom;
    Json entree;
    std::string titre_fr;
    std::string titre_mg;
    std::string couleur_hex;
    std::size_t nb_lectures_fr;
  };
  const std::vector<Cas> cas = {
      {"pas un objet", Json::array({1, 2}), "", "", "#1E3A8A", 0},
      {"null", Json(), "", "", "#1E3A8A", 0},
      {"titre vide : la clé décide", Json::parse(R"({"key": "DIMANCHE_II_AD_PAQUES", "title_fr": ""})"),
       "2e dimanche après Pâques", "", "#1E3A8A", 0},
      {"titre présent : la clé ne compte pas", Json::parse(R"({"key": "X", "title_fr": "PENTECOTE"})"), "Pentecôte", "",
       "#1E3A8A", 0},
      {"sans title_mg, même avec une clé", Json::parse(R"({"key": "PASKA"})"), "Paska", "", "#1E3A8A", 0},
      {"membres d'un autre genre", Json::parse(R"({"key": 5, "title_fr": ["PAQUES"], "color_hex": 7,
        "theme": {"labels": "x"}, "readings_i18n": {"fr": ["gospel"]}, "prayer_i18n": {"fr": null}})"),
       "", "", "#1E3A8A", 0},
      {"couleur vide", Json::parse(R"({"color_hex": ""})"), "", "", "#1E3A8A", 0},
      {"lecture sans objet", Json::parse(R"({"readings_i18n": {"fr": {"gospel": "Jean 1"}}})"), "", "", "#1E3A8A", 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const Pericope p = lire_pericope(c.entree);
    EXPECT_EQ(p.titre_fr, c.titre_fr);
    EXPECT_EQ(p.titre_mg, c.titre_mg);
    EXPECT_EQ(p.couleur_hex, c.couleur_hex);
    // A reading whose value is plain text still counts as one, whereas a list in place of the
    // whole readings object gives none.
    EXPECT_EQ(p.lectures_fr.size(), c.nb_lectures_fr);
    EXPECT_EQ(p.theme_fr, "");
    EXPECT_EQ(p.priere_fr, "");
  }
}

TEST(PericopeEnJson, MembresDansLOrdre) {
  const Pericope p = lire_pericope(entree_complete);
  const Json j = pericope_en_json(p);
  std::vector<std::string> cles;
  for (const auto& [cle, valeur] : j.items()) cles.push_back(cle);
  // Comparing lists of keys fixes the order of the members as well as their presence.
  EXPECT_EQ(cles, (std::vector<std::string>{"key", "date", "titre_fr", "titre_mg", "theme_fr", "theme_mg", "couleur_fr",
                                            "couleur_mg", "couleur_hex", "saison_fr", "saison_mg", "lectures_fr",
                                            "lectures_mg", "priere_fr", "priere_mg"}));
  EXPECT_EQ(j["lectures_fr"]["gospel"], "Jean 14 : 15-27");
  EXPECT_EQ(j["priere_fr"], "Seigneur,\nviens !");
  EXPECT_FALSE(j.contains("entree_api"));

  // The summary drops the Malagasy colour name, the seasons and the prayers, going from 15 members
  // to 10. It also has its own order, with the date before the key.
  const Json r = resume_pericope_en_json(p);
  cles.clear();
  for (const auto& [cle, valeur] : r.items()) cles.push_back(cle);
  EXPECT_EQ(cles, (std::vector<std::string>{"date", "key", "titre_fr", "titre_mg", "theme_fr", "theme_mg",
                                            "couleur_hex", "couleur_fr", "lectures_fr", "lectures_mg"}));
  EXPECT_EQ(r["couleur_hex"], "#DC2626");
  EXPECT_EQ(r["lectures_mg"], Json::parse(R"({"gospel": "Jaona 14 : 15-27"})"));
}

TEST(PericopeEnJson, EntreeVide) {
  const Json j = pericope_en_json(lire_pericope(Json::object()));
  EXPECT_EQ(j["couleur_hex"], "#1E3A8A");
  // Without readings the member is still written, as an empty object rather than null.
  EXPECT_EQ(j["lectures_fr"], Json::object());
  EXPECT_EQ(j["titre_fr"], "");
}

}  // namespace
}  // namespace orisande::contenu
