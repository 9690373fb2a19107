// Les données de démonstration livrées : source par défaut sans ORISANDE_API, complètes pour
// chaque chemin que le programme demande à partir de leur calendrier.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include <fmt/format.h>

#include "api/requete_api.hpp"
#include "contenu/textes_locaux.hpp"
#include "modele/config.hpp"
#include "outils_test.hpp"
#include "textes/textes.hpp"

namespace orisande::api {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

using test::VariableTemporaire;

// Checks the delivered demonstration data through the same request function the program uses. One
// test lets preparer_etat choose the source by itself, while the tests on the DemoComplete fixture
// receive the default base directly and share its fetch helper. The widest test starts from the
// calendar: months give entries, entries give readings, and readings lead to chapters that must
// hold the announced verses. Dates are compared as zero-padded text, so iso has to keep the form
// used by the calendar's date field.
std::string iso(year_month_day j) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(j.year()), static_cast<unsigned>(j.month()),
                     static_cast<unsigned>(j.day()));
}

TEST(DonneesDemo, SourceParDefautSansOrisandeApi) {
  test::DossierTemporaire d;
  const VariableTemporaire api("ORISANDE_API", std::nullopt);
  const VariableTemporaire cache("XDG_CACHE_HOME", (d.chemin() / "cache").string());
  const VariableTemporaire config("XDG_CONFIG_HOME", (d.chemin() / "config").string());
  // The three variables must be set before this call, and the objects holding them live until the
  // end of the test. Cache and configuration point into the temporary folder, so what the user has
  // in their own folders cannot change the result.
  const commandes::Etat etat = commandes::preparer_etat();
  ASSERT_TRUE(etat.acces.base_api.starts_with("file:///")) << etat.acces.base_api;

  auto cantique = requete_api(etat.acces, "/v1/hira/mg/13");
  // GoogleTest evaluates the streamed text only when the assertion fails, so error() is not called
  // on a result that holds a value.
  ASSERT_TRUE(cantique) << cantique.error();
  ASSERT_TRUE((*cantique)["stanzas"].is_array());
  EXPECT_FALSE((*cantique)["stanzas"].empty());

  // La date du jour est fixée (un mardi) : le dimanche qui suit est au calendrier de démonstration.
  const year_month_day dimanche = modele::dimanche_prochain(2026y / March / 10d);
  // Checked first, so that a wrong Sunday calculation is reported as such and not as a missing
  // calendar entry.
  ASSERT_EQ(iso(dimanche), "2026-03-15");
  auto mois = requete_api(etat.acces, "/v1/pericope/calendar/2026/3");
  ASSERT_TRUE(mois) << mois.error();
  ASSERT_TRUE(mois->is_array());
  bool trouve = false;
  for (const auto& e : *mois)
    trouve = trouve || (e["date"] == "2026-03-15" && e["title_fr"] == "DIMANCHE_III_AV_PAQUES");
  EXPECT_TRUE(trouve) << "pas d'entrée pour le 2026-03-15 dans /v1/pericope/calendar/2026/3";
}

class DemoComplete : public testing::Test {
 protected:
  // Must stay declared before etat, whose initialiser uses its path: members are built in
  // declaration order.
  test::DossierTemporaire d;
  commandes::Etat etat = test::etat_de_test(commandes::base_api_par_defaut(), d.chemin());

  // Records a failure but still returns, because ASSERT macros need a function returning void.
  // After a failed request the caller gets a null Json, so it has to check the shape or content of
  // what it receives.
  Json obtenir(const std::string& chemin) {
    auto v = requete_api(etat.acces, chemin);
    EXPECT_TRUE(v) << v.error();
    return v ? *v : Json();
  }
};

// Compares both language codes with fixed dates over several years, so an error in the Easter
// calculation or in an offset from it shows up. Palm Sunday is Easter minus 7 days, Ascension plus
// 39, Pentecost plus 49 and Trinity plus 56. Advent and Christmas entries do not depend on Easter
// and cover the change of year.
TEST_F(DemoComplete, CodesDesJoursCalculesDepuisPaques) {
  struct Cas {
    const char* date;
    const char* fr;
    const char* mg;
  };
  const std::vector<Cas> cas = {
      {"2025-04-20", "PAQUES", "PASKA"},
      {"2025-04-13", "DIMANCHE_RAMEAUX", "ALAHADY_SAMPAN_DROFIA"},
      {"2025-04-27", "DIMANCHE_I_AD_PAQUES", "ALAHADY_I_AO_PASKA"},
      {"2025-05-29", "ASCENSION", "ANDRO_NIAKARANA"},
      {"2025-06-08", "PENTECOTE", "PENTEKOSTA"},
      {"2025-06-15", "DIMANCHE_TRINITE", "ALAHADY_TRINITE"},
      {"2025-06-22", "DIMANCHE_I_AD_TRINITE", "ALAHADY_I_AO_TRINITE"},
      {"2025-11-02", "DIMANCHE_TOUSSAINT", "ALAHADY_FAHATSIA_OLONA_MASINA"},
      {"2025-11-30", "DIMANCHE_I_AVENT", "ALAHADY_I_ADVENTO"},
      {"2025-12-25", "JOUR_NOEL_I", "ANDRO_NOELY_I"},
      {"2025-12-28", "DIMANCHE_AD_NOEL", "ALAHADY_AO_NOELY"},
      {"2026-01-04", "DIMANCHE_II_AD_NOEL", "ALAHADY_II_AO_NOELY"},
      {"2026-01-11", "DIMANCHE_I_AD_EPIPHANIE", "ALAHADY_I_AO_EPIFANIA"},
      {"2026-03-15", "DIMANCHE_III_AV_PAQUES", "ALAHADY_III_AL_PASKA"},
      {"2026-02-01", "DIMANCHE_IX_AV_PAQUES", "ALAHADY_IX_AL_PASKA"},
      {"2026-04-05", "PAQUES", "PASKA"},
      {"2027-03-28", "PAQUES", "PASKA"},
      {"2028-04-16", "PAQUES", "PASKA"},
      {"2029-04-01", "PAQUES", "PASKA"},
      {"2029-03-30", "VENDREDI_SAINT", "ZOMA_MASINA"},
      {"2030-04-21", "PAQUES", "PASKA"},
      {"2030-06-10", "LUNDI_PENTECOTE", "ALATSINAINY_PENTEKOSTA"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.date);
    const std::string date = c.date;
    // The path takes year and month without padding: stoi turns "04" into 4, which gives a path
    // ending in /4.
    const Json mois =
        obtenir(fmt::format("/v1/pericope/calendar/{}/{}", std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2))));
    // Points into mois, which lives until the end of this iteration. It stays null when the date
    // is absent, and the assertion below then stops the test before the pointer is read.
    const Json* entree = nullptr;
    for (const auto& e : mois) {
      if (e["date"] == date) entree = &e;
    }
    ASSERT_NE(entree, nullptr);
    EXPECT_EQ((*entree)["title_fr"], c.fr);
    EXPECT_EQ((*entree)["title_mg"], c.mg);
  }
}

TEST_F(DemoComplete, ChaqueDimancheEtSesLecturesSontLivres) {
  // Keys join the path and the verse range, for example "/v1/fr/JHN/3:16-18". The same chapter
  // with another range is therefore a new key and is checked again for its own verses.
  std::set<std::string> chapitres_vus;
  int entrees = 0;
  for (int annee = 2025; annee <= 2030; ++annee) {
    for (unsigned m = 1; m <= 12; ++m) {
      SCOPED_TRACE(fmt::format("{}-{}", annee, m));
      const Json mois = obtenir(fmt::format("/v1/pericope/calendar/{}/{}", annee, m));
      ASSERT_TRUE(mois.is_array());
      std::set<std::string> dates;
      for (const auto& e : mois) {
        ++entrees;
        const std::string date = e.value("date", "");
        dates.insert(date);
        EXPECT_FALSE(e.value("title_fr", "").empty()) << date;
        EXPECT_FALSE(e.value("title_mg", "").empty()) << date;
        EXPECT_TRUE(e.value("color_hex", "").starts_with("#")) << date;
        // at() with a pointer throws when a step of the path is missing, so an incomplete entry
        // fails the test instead of passing as an empty value.
        EXPECT_TRUE(e.at(Json::json_pointer("/theme/labels/mg")).is_string()) << date;
        for (const char* cle : {"old_testament", "epistle", "gospel"}) {
          const Json& fr = e.at(Json::json_pointer(std::string("/readings_i18n/fr/") + cle));
          const Json& mg = e.at(Json::json_pointer(std::string("/readings_i18n/mg/") + cle));
          EXPECT_FALSE(mg.value("label", "").empty()) << date << ' ' << cle;
          // Segments are read from the French side only, and the loop below then requires the same
          // chapter and verses in both languages.
          for (const auto& s : fr.at("segments")) {
            const std::string livre = s.at("book_id");
            const unsigned chapitre = s.at("chapter");
            // The verses array holds the first and last verse, both included: [16, 18] asks for
            // 16, 17 and 18.
            const unsigned premier = s.at("verses").at(0);
            const unsigned dernier = s.at("verses").at(1);
            for (const char* langue : {"fr", "mg"}) {
              const std::string chemin = fmt::format("/v1/{}/{}/{}", langue, livre, chapitre);
              // insert() reports false in second when the key was already there, so a reading
              // shared by several entries is checked once.
              if (!chapitres_vus.insert(fmt::format("{}:{}-{}", chemin, premier, dernier)).second) continue;
              const Json doc = obtenir(chemin);
              std::set<unsigned> versets;
              // Numbers go into a set so that gaps are found whatever the order of the verses in
              // the document. An entry without a number counts as 0.
              for (const auto& v : doc.value("verses", Json::array())) versets.insert(v.value("verse", 0u));
              for (unsigned n = premier; n <= dernier; ++n) EXPECT_TRUE(versets.contains(n)) << chemin << ':' << n;
            }
          }
        }
      }
      // Tous les dimanches du mois sont au calendrier.
      for (year_month_day j{year(annee), month(m), day(1)}; j.month() == month(m);
           j = year_month_day(sys_days(j) + days(1))) {
        // The loop steps through sys_days, which handles month lengths: the day after the 31st
        // belongs to the next month and ends the loop.
        if (weekday(sys_days(j)) == Sunday) {
          EXPECT_TRUE(dates.contains(iso(j))) << iso(j);
        }
      }
    }
  }
  // Six years at 52 weeks give 312, and the count must exceed it. These six years hold 2191 days,
  // exactly 313 weeks, so one entry per Sunday is already enough.
  EXPECT_GT(entrees, 6 * 52);
}

TEST_F(DemoComplete, LivresCantiquesEtLiturgie) {
  const Json fr = obtenir("/v1/fr/books");
  const Json mg = obtenir("/v1/mg/books");
  // The sizes are asserted before the loop, which indexes both lists up to 65. Equal ids at equal
  // positions mean that the two languages list the books in the same order.
  ASSERT_EQ(fr["books"].size(), 66u);
  ASSERT_EQ(mg["books"].size(), 66u);
  for (std::size_t i = 0; i < 66; ++i) EXPECT_EQ(fr["books"][i]["id"], mg["books"][i]["id"]);
  // Les références d'exemple du formulaire trouvent leurs chapitres.
  for (const char* chemin : {"/v1/fr/JHN/5", "/v1/mg/JHN/5", "/v1/fr/1PE/2", "/v1/mg/1PE/2"}) {
    SCOPED_TRACE(chemin);
    // On this non-const temporary, a missing "verses" key becomes a null value, which counts as
    // empty and fails the check.
    EXPECT_FALSE(obtenir(chemin)["verses"].empty());
  }

  for (int n : {13, 175, 176, 174, 177, 190, 28, 409, 445, 444, 417, 617, 407, 471, 9}) {
    SCOPED_TRACE(n);
    const Json cantique = obtenir(fmt::format("/v1/hira/mg/{}", n));
    EXPECT_FALSE(cantique["stanzas"].empty());
    // The title of each hymn listed here must itself say that the text is a demonstration text.
    EXPECT_NE(cantique.value("title", "").find("texte de démonstration"), std::string::npos);
  }

  const Json lit_fr = obtenir("/v1/liturgy/LIT/fr/0");
  const Json lit_mg = obtenir("/v1/liturgy/LIT/mg/0");
  // Both languages must have the same number of subsections; their titles are not compared with
  // each other.
  EXPECT_EQ(lit_fr["subsections"].size(), lit_mg["subsections"].size());
  for (const char* titre : {"PRIERE INTRODUCTIVE", "PRIERE FINALE", "EVANGILE", "OFFRANDES", "CONFESSION DE FOI"}) {
    SCOPED_TRACE(titre);
    bool present = false;
    for (const auto& s : lit_fr["subsections"]) {
      // Both sides go through forme_comparable, and a partial match is enough, so a longer title
      // containing the expected words is accepted.
      present = present || textes::forme_comparable(s.value("title", "")).find(textes::forme_comparable(titre)) !=
                               std::string::npos;
    }
    EXPECT_TRUE(present);
  }

  // Les lignes « # » du catéchisme forment le Notre Père liturgique usuel (celui des textes intégrés).
  const Json integres = Json::parse(contenu::textes_integres());
  for (const char* langue : {"fr", "mg"}) {
    SCOPED_TRACE(langue);
    std::string priere;
    const Json catechisme = obtenir(fmt::format("/v1/liturgy/KAT/{}/2", langue));
    for (const auto& s : catechisme["subsections"]) {
      for (const auto& l : s["lines"]) {
        const std::string ligne = l;
        if (!ligne.starts_with('#')) continue;
        // The mark is removed before cleaning, and a space is added only between pieces. A leading
        // space would break the exact comparison below.
        priere += (priere.empty() ? "" : " ") + textes::nettoyer_texte(ligne.substr(1));
      }
    }
    EXPECT_EQ(priere, integres["notre_pere"][langue].get<std::string>());
  }
}

}  // namespace
}  // namespace orisande::api
