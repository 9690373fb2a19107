// Le vrai programme face aux erreurs de tous les jours et aux documents hostiles : messages
// français exacts, codes de sortie, cache, mémoire bornée.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "outils_test.hpp"

using namespace orisande;
namespace fs = std::filesystem;

namespace {

const fs::path exemple = fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json";
const fs::path demo = fs::path(ORISANDE_DOSSIER_SOURCES) / "donnees" / "demo";

class Messages : public testing::Test {
 protected:
  test::DossierTemporaire temporaire;
  // Refers to `temporaire`, so it has to stay declared after it.
  const fs::path& dossier = temporaire.chemin();
};

}  // namespace

TEST_F(Messages, LigneDeCommande) {
  struct Cas {
    std::vector<std::string> mots;
    int code;
    std::string erreurs;
  };
  // Code 2 goes with a command line that cannot be understood, 1 with a valid request whose file
  // is missing. In `{"a":1,}` the column reported, 7, is that of the extra comma itself, not of
  // the brace after it.
  const std::vector<Cas> cas = {
      {{"exporter", exemple.string(), "--output", "x.pptx"}, 2, "Option inconnue : --output (voir orisande --help)\n"},
      {{"construire", "--verbeux", exemple.string()}, 2, "Option inconnue : --verbeux (voir orisande --help)\n"},
      {{"--sortie"}, 2, "Option inconnue : --sortie (voir orisande --help)\n"},
      {{"commandes", "deroulements"},
       2,
       "orisande : commandes ne prend aucun argument (« deroulements » en trop)\nEssayez « orisande --help ».\n"},
      {{"--version", "x"},
       2,
       "orisande : --version ne prend aucun argument (« x » en trop)\nEssayez « orisande --help ».\n"},
      {{"construire", "culte.json"}, 1, "Fichier introuvable : culte.json\n"},
      {{"commande", "config_defaut", "{\"a\":1,}"},
       2,
       "orisande : arguments JSON illisibles : ligne 1, colonne 7 : virgule en trop\nEssayez « orisande --help ».\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mots.front());
    const auto r = test::lancer_orisande(c.mots, dossier);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.erreurs, c.erreurs);
    // Errors leave standard output empty, so a script reading it never takes a message for a
    // result.
    EXPECT_EQ(r.sortie, "");
  }
  for (const std::string mot : {"help", "aide"}) {
    SCOPED_TRACE(mot);
    const auto r = test::lancer_orisande({mot}, dossier);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.sortie.starts_with("Usage : orisande [COMMANDE…]\n")) << r.sortie;
  }
}

TEST_F(Messages, SansAffichageLaFenetreDitPourquoi) {
  // Both variables are removed from the child's environment, so the result is the same on a
  // desktop and on a machine without a screen.
  const auto r = test::lancer_orisande({}, dossier, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.erreurs, "erreur au lancement de Orisande\naucun affichage (DISPLAY et WAYLAND_DISPLAY absents)\n");
}

TEST_F(Messages, ExporterVersUnDossierOuUnNomSansExtension) {
  // Only "sorties" exists beforehand; "absent" is deliberately left out.
  fs::create_directories(dossier / "sorties");
  struct Cas {
    std::string sortie;
    fs::path ecrit;  // vide : refus
    std::string erreurs;
  };
  // An existing folder, with or without its final slash, receives the file under its proposed
  // name. A name without an extension gains ".pptx", while one that already has another,
  // "culte.odp", keeps it.
  const std::vector<Cas> cas = {
      {"sorties", dossier / "sorties" / "Culte_2025-12-21_dimanche_iv_avent.pptx", ""},
      {"sorties/", dossier / "sorties" / "Culte_2025-12-21_dimanche_iv_avent.pptx", ""},
      {"culte", dossier / "culte.pptx", ""},
      {"culte.odp", dossier / "culte.odp", ""},
      {"absent/culte.pptx", {}, "Écriture impossible (absent/culte.pptx) : Dossier introuvable : absent\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.sortie);
    const auto r = test::lancer_orisande({"exporter", exemple.string(), "-o", c.sortie}, dossier);
    if (c.ecrit.empty()) {
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.erreurs, c.erreurs);
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.erreurs;
    // Première ligne : le chemin écrit, tel qu'il se lit depuis le dossier de lancement.
    EXPECT_EQ(r.sortie.substr(0, r.sortie.find('\n') + 1), c.ecrit.lexically_relative(dossier).string() + "\n")
        << r.sortie;
    EXPECT_TRUE(fs::is_regular_file(c.ecrit)) << c.ecrit;
    // The first two cases write the same file. Left in place, the first one's output would let the
    // second pass without writing anything.
    fs::remove(c.ecrit);
  }
}

TEST_F(Messages, UneBaseFichierNeRemplitPasLeCache) {
  // Les données de démonstration, lues sans cache : une autre base ne les ressert jamais.
  const auto demo_lue = test::lancer_orisande({"construire", exemple.string()}, dossier);
  ASSERT_EQ(demo_lue.code, 0) << demo_lue.erreurs;
  const fs::path cache = test::dossier_cache_lancement(dossier);
  // Either state will do: the program may create the directory as long as it puts nothing in it.
  EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));
  const auto ailleurs =
      test::lancer_orisande({"construire", exemple.string()}, dossier, {{"ORISANDE_API", "http://127.0.0.1:1"}});
  // Had the first run kept the calendar of December 2025, this one could have used it. The failure
  // on that very request shows that it starts from nothing.
  EXPECT_EQ(ailleurs.code, 1);
  EXPECT_TRUE(ailleurs.erreurs.starts_with("Connexion impossible à http://127.0.0.1:1/v1/pericope/calendar/2025/12 : "))
      << ailleurs.erreurs;
}

TEST_F(Messages, DateAuMoisSurUnChiffre) {
  // The month is recognised, since the message lists its dates, but "2025-12-7" is not taken for
  // "2025-12-07".
  test::ecrire_texte(dossier / "culte.json", R"({"date":"2025-12-7"})");
  const auto r = test::lancer_orisande({"construire", "culte.json"}, dossier);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.erreurs,
            "Aucune péricope pour le 2025-12-7 (dates du mois : 2025-12-07, 2025-12-14, 2025-12-21, 2025-12-25, "
            "2025-12-26, 2025-12-28)\n");
}

TEST_F(Messages, TextesLocauxInutilisablesAvertis) {
  struct Cas {
    std::string contenu;
    std::string avertissement;  // vide : aucun
  };
  // In the first case the second line has its extra comma at column 28, after two spaces, the 12
  // characters of "notre_pere" with its quotes, and the object up to column 27. The byte E9
  // announces a longer UTF-8 sequence, which the quote after it breaks.
  const std::vector<Cas> cas = {
      {"{\n  \"notre_pere\": {\"fr\": \"a\"},\n}",
       "Textes locaux ignorés : textes_locaux.json illisible (ligne 2, colonne 28 : virgule en trop)"},
      {"[1]", "Textes locaux ignorés : textes_locaux.json illisible (n'est pas un objet JSON)"},
      {"{\"x\":\"\xE9\"}", "Textes locaux ignorés : textes_locaux.json illisible (n'est pas un texte UTF-8 valide)"},
      {"{}", ""},
  };
  // Where the program started from `dossier` looks for its local texts.
  const fs::path config = dossier / "config" / "org.orisande.Orisande";
  fs::create_directories(config);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.contenu);
    test::ecrire_texte(config / "textes_locaux.json", c.contenu);
    const auto r = test::lancer_orisande({"construire", exemple.string()}, dossier);
    // Unusable local texts never stop the build: the deck is made without them and says so.
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const auto avertissements = nlohmann::json::parse(r.sortie)["avertissements"];
    if (c.avertissement.empty()) {
      // Other warnings may remain; only those about local texts are ruled out.
      for (const auto& a : avertissements) EXPECT_FALSE(a.get<std::string>().starts_with("Textes locaux"));
    } else {
      ASSERT_FALSE(avertissements.empty());
      EXPECT_EQ(avertissements[0], c.avertissement);
    }
  }
  // Un dossier à la place du fichier : illisible, dit en français.
  fs::remove(config / "textes_locaux.json");
  // The file is removed just before, because a directory cannot take a name held by a regular
  // file.
  fs::create_directories(config / "textes_locaux.json");
  const auto r = test::lancer_orisande({"construire", exemple.string()}, dossier);
  ASSERT_EQ(r.code, 0) << r.erreurs;
  EXPECT_EQ(nlohmann::json::parse(r.sortie)["avertissements"][0],
            "Textes locaux ignorés : textes_locaux.json illisible (c'est un dossier, pas un fichier)");
}

// Des documents hostiles, faits au moment du test dans une copie des données de démonstration :
// la construction rend un deck avec des avertissements, en mémoire bornée.
TEST_F(Messages, DocumentsHostilesEnMemoireBornee) {
#if ORISANDE_PROGRAMME_SOUS_ASAN
  // Sous ASan, le programme porte sa mémoire d'ombre et une quarantaine de 256 Mo : environ
  // 730 Mo de pointe pour ces documents, bornes comprises.
  constexpr long pointe_max_kio = 1024L * 1024;
#else
  // In KiB, the unit in which the peak is read further down: 200 × 1024 = 204800.
  constexpr long pointe_max_kio = 200L * 1024;
#endif
  // Deux copies : le calendrier hostile dans l'une, le cantique et le chapitre dans l'autre
  // (chaque document est lu par sa propre construction).
  const fs::path api_calendrier = dossier / "api_calendrier";
  const fs::path api = dossier / "api";
  fs::copy(demo, api_calendrier, fs::copy_options::recursive);
  fs::copy(demo, api, fs::copy_options::recursive);
  const fs::path fichier_calendrier = api_calendrier / "v1" / "pericope" / "calendar" / "2025" / "12";
  auto calendrier = nlohmann::json::parse(test::lire_texte(fichier_calendrier));
  for (auto& entree : calendrier) {
    // The file covers a whole month; only the day used by the test is altered.
    if (entree["date"] != "2025-12-21") continue;
    auto segments = nlohmann::json::array();
    // Two faults at once: 100,000 ranges, each of up to 4,000,000 verses. Expanding them before
    // counting them would use up memory, so the limit has to act on the number of ranges.
    for (int i = 0; i < 100000; ++i) segments.push_back({{"book_id", "MRK"}, {"chapter", 4}, {"verses", {1, 4000000}}});
    entree["readings_i18n"]["fr"]["gospel"] = {{"label", ""}, {"segments", segments}};
  }
  test::ecrire_texte(fichier_calendrier, calendrier.dump());

  auto hymne = nlohmann::json::parse(test::lire_texte(api / "v1" / "hira" / "mg" / "1"));
  auto strophes = nlohmann::json::array();
  // The markers run from 1 to 100000, so each stanza is distinct and none can be dropped as a
  // repeat.
  for (int i = 0; i < 100000; ++i) strophes.push_back({{"marker", std::to_string(i + 1)}, {"lines", {"a", "b"}}});
  hymne["stanzas"] = strophes;
  test::ecrire_texte(api / "v1" / "hira" / "mg" / "1", hymne.dump());

  auto chapitre = nlohmann::json::parse(test::lire_texte(api / "v1" / "fr" / "JHN" / "3"));
  auto versets = nlohmann::json::array();
  // The chapter really holds 100,000 verses, so the reading requested below is stopped by the
  // limit on verses and not by the end of the chapter.
  for (int i = 0; i < 100000; ++i) versets.push_back({{"verse", i + 1}, {"text", "v"}});
  chapitre["verses"] = versets;
  test::ecrire_texte(api / "v1" / "fr" / "JHN" / "3", chapitre.dump());

  // La prière introductive de la liturgie : 100 000 lignes, chacune un paragraphe.
  const fs::path fichier_liturgie = api / "v1" / "liturgy" / "LIT" / "fr" / "0";
  auto liturgie = nlohmann::json::parse(test::lire_texte(fichier_liturgie));
  for (auto& section : liturgie["subsections"]) {
    // The section is chosen by its exact title; the others keep their lines, and the rest of the
    // liturgy is built as usual.
    if (section["title"] == "PRIERE INTRODUCTIVE") section["lines"] = std::vector<std::string>(100000, "Seigneur.");
  }
  test::ecrire_texte(fichier_liturgie, liturgie.dump());

  // One service leads to all the altered documents: the prelude to hymn 1, the sermon text to
  // chapter 3 of John. The prayer comes from the liturgy itself.
  test::ecrire_texte(dossier / "culte.json", R"({"date":"2025-12-21","cantiques":{"prelude":"1"},
    "lecture_predication":"Jean 3:1-4000000"})");
  struct Cas {
    fs::path api;
    std::string avertissement;
    // The default value lets the other cases leave this field out.
    std::string etape_sans_slide{};  ///< étape refusée en entier, si le cas en nomme une
  };
  // The last three cases run the same build on the same copy and each looks for a different
  // warning, so the faults are also met together.
  const std::vector<Cas> cas = {
      {api_calendrier, "Évangile : Lecture trop longue : 100000 plages de versets (au plus 200)"},
      {api, "Cantique prélude (1) : Cantique trop long : 100000 strophes (au plus 100)"},
      {api, "Texte de la prédication « Jean 3:1-4000000 » : Lecture trop longue : plus de 2000 versets"},
      {api, "Prière introductive : texte trop long : 100000 paragraphes (au plus 2000)", "Prière introductive"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.avertissement);
    // /usr/bin/time mesure la pointe du programme seul (« %M », en Kio) sur la dernière ligne
    // de la sortie d'erreur ; le processus du test, qui a fabriqué les documents, n'y compte pas.
    const auto r = test::lancer_programme("/usr/bin/time", {"-f", "%M", ORISANDE_BINAIRE, "construire", "culte.json"},
                                          dossier, {{"ORISANDE_API", "file://" + c.api.string()}});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const auto deck = nlohmann::json::parse(r.sortie);
    const auto avertissements = deck["avertissements"].get<std::vector<std::string>>();
    // Searched for in the whole list, since one build may give several warnings.
    EXPECT_NE(std::ranges::find(avertissements, c.avertissement), avertissements.end())
        << ::testing::PrintToString(avertissements);
    // The step is refused whole and not cut down to the limit: no slide may carry its name.
    if (!c.etape_sans_slide.empty()) {
      EXPECT_EQ(std::ranges::count(deck["slides"], c.etape_sans_slide,
                                   [](const nlohmann::json& s) { return s["section_fr"].get<std::string>(); }),
                0);
    }
    // The search starts before the final line break: in "note\n150000\n", 12 bytes, it begins at
    // 10, finds the break at 4 and keeps "150000\n". With a single line npos + 1 is 0, and the
    // whole text is kept.
    const std::string pointe = r.erreurs.substr(r.erreurs.find_last_of('\n', r.erreurs.size() - 2) + 1);
    // Sans les bornes, plus de 2 Go (bien davantage sous ASan).
    EXPECT_LT(std::stol(pointe), pointe_max_kio) << "mémoire de pointe du programme, en Kio";
  }
}

// Les données locales (une base « file:// ») abîmées : chaque message nomme le chemin de
// requête, comme l'API le ferait, et jamais un fichier de la machine.
TEST_F(Messages, DonneesLocalesSansCheminDeLaMachine) {
  struct Cas {
    const char* nom;
    // Damages the copy it is given, after the tree has been copied and before the program starts.
    std::function<void(const fs::path&)> abimer;
    int code;
    std::string message;  ///< un avertissement du deck (code 0) ou la sortie d'erreur (code 1)
  };
  // Only the missing month stops the build, with code 1: without the calendar there is no day to
  // build. A missing or unreadable hymn or chapter costs its own step and leaves a warning. For
  // the document reduced to "{", column 2 is the place just after the brace, where the text ends.
  const std::vector<Cas> cas = {
      {"cantique_absent", [](const fs::path& api) { fs::remove(api / "v1" / "hira" / "mg" / "20"); }, 0,
       "Cantique avant la prédication (20) : Cantique 20 introuvable (Document absent des données locales : "
       "/v1/hira/mg/20)"},
      {"chapitre_absent", [](const fs::path& api) { fs::remove(api / "v1" / "mg" / "JHN" / "3"); }, 0,
       "Texte de la prédication « Jean 3:16-18 » : Document absent des données locales : /v1/mg/JHN/3"},
      {"cantique_illisible",
       [](const fs::path& api) {
         fs::remove(api / "v1" / "hira" / "mg" / "20");
         // The link points to its own name, so opening it goes round until the system gives up:
         // the file is there but cannot be read, unlike the absent one. The original is removed
         // first, because a link cannot be created over an existing name.
         fs::create_symlink("20", api / "v1" / "hira" / "mg" / "20");
       },
       0,
       "Cantique avant la prédication (20) : Cantique 20 introuvable (Document illisible dans les données locales : "
       "/v1/hira/mg/20 (Trop de liens symboliques))"},
      {"chapitre_pas_en_json", [](const fs::path& api) { test::ecrire_texte(api / "v1" / "fr" / "JHN" / "3", "{"); }, 0,
       "Texte de la prédication « Jean 3:16-18 » : JSON invalide sur /v1/fr/JHN/3 : ligne 1, colonne 2 : fin du "
       "texte inattendue : un membre manque"},
      {"mois_absent", [](const fs::path& api) { fs::remove(api / "v1" / "pericope" / "calendar" / "2025" / "12"); }, 1,
       "Document absent des données locales : /v1/pericope/calendar/2025/12\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Le nom du cas, sans blanc, nomme la copie : l'URL de la base s'écrit telle quelle.
    const fs::path api = dossier / c.nom;
    // One copy per case, so the damage does not add up from one case to the next.
    fs::copy(demo, api, fs::copy_options::recursive);
    c.abimer(api);
    const auto r =
        test::lancer_orisande({"construire", exemple.string()}, dossier, {{"ORISANDE_API", "file://" + api.string()}});
    ASSERT_EQ(r.code, c.code) << r.erreurs;
    // With code 0 the message is one warning among others in the JSON and standard error stays
    // empty; with code 1 it is the whole of standard error.
    if (c.code == 0) {
      EXPECT_EQ(r.erreurs, "");
      const auto avertissements = nlohmann::json::parse(r.sortie)["avertissements"].get<std::vector<std::string>>();
      EXPECT_NE(std::ranges::find(avertissements, c.message), avertissements.end()) << r.sortie;
    } else {
      EXPECT_EQ(r.erreurs, c.message);
    }
    // Both outputs are searched, since a path could just as well slip into a warning of the deck
    // as into an error text.
    for (const std::string& texte : {r.sortie, r.erreurs}) {
      EXPECT_EQ(texte.find("file:"), std::string::npos);
      EXPECT_EQ(texte.find(api.string()), std::string::npos);
    }
  }
}

TEST_F(Messages, CantiqueAbsentDesDonneesDeDemonstration) {
  // The same missing document is only a warning when a service is built. Here the hymn is the
  // whole request, so the command fails with code 1 and prints no result.
  const auto r = test::lancer_orisande({"commande", "apercu_cantique", R"({"spec":"99999"})"}, dossier,
                                       {{"ORISANDE_API", std::nullopt}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreurs, "Cantique 99999 introuvable (Document absent des données locales : /v1/hira/mg/99999)\n");
}
