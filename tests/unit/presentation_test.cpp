// La présentation en direct : chaque geste depuis un état donne l'état attendu, toujours dans
// le deck ; l'écran noir garde la slide ; les messages de la page sont lus strictement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modele/ecrans.hpp"
#include "modele/presentation.hpp"

namespace orisande {
namespace {

using modele::Geste;
using modele::Mouvement;
using modele::Presentation;

// Un deck de 6 slides en trois étapes : 0, 1-3, 4-5.
Json deck_de_test() {
  Json deck = Json::object();
  deck["slides"] = Json::array();
  for (int i = 0; i < 6; ++i) deck["slides"].push_back({{"cle", "etape|" + std::to_string(i)}});
  // index is the first slide of the step, which runs up to the slide before the next index. Steps
  // count from 0, so etape 2 leads to slide 4.
  deck["plan"] = Json::array({{{"fr", "A"}, {"index", 0}}, {{"fr", "B"}, {"index", 1}}, {{"fr", "C"}, {"index", 4}}});
  return deck;
}

TEST(Presentation, ChaqueGesteDonneLEtatAttendu) {
  struct Cas {
    std::string nom;
    std::size_t index;
    bool noir;
    Mouvement mouvement;
    std::size_t index_attendu;
    bool noir_attendu;
  };
  // Moves are clamped, not wrapped: suivante on slide 5 stays on 5, and aller 99 gives 5. A step
  // past the plan goes to the start of the last step, so etape 7 gives slide 4, not the last
  // slide. Moving in the dark leaves noir on; the noir gesture toggles it.
  const std::vector<Cas> cas = {
      {"suivante", 2, false, {Geste::suivante}, 3, false},
      {"suivante sur la dernière", 5, false, {Geste::suivante}, 5, false},
      {"précédente", 2, false, {Geste::precedente}, 1, false},
      {"précédente sur la première", 0, false, {Geste::precedente}, 0, false},
      {"première", 4, false, {Geste::premiere}, 0, false},
      {"dernière", 1, false, {Geste::derniere}, 5, false},
      {"aller à 3", 0, false, {Geste::aller, 3}, 3, false},
      {"aller au-delà du deck", 0, false, {Geste::aller, 99}, 5, false},
      {"étape 2", 0, false, {Geste::etape, 2}, 4, false},
      {"étape 1", 5, false, {Geste::etape, 1}, 1, false},
      {"étape au-delà du plan", 0, false, {Geste::etape, 7}, 4, false},
      {"noir", 3, false, {Geste::noir}, 3, true},
      {"noir, rallumé", 3, true, {Geste::noir}, 3, false},
      {"suivante dans le noir", 3, true, {Geste::suivante}, 4, true},
      {"aller dans le noir", 3, true, {Geste::aller, 0}, 0, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Presentation p;
    ASSERT_TRUE(p.demarrer(deck_de_test(), c.index, 1000));
    // demarrer begins with the screen lit, so one noir gesture gives the dark starting state. Its
    // result is dropped; change below concerns the tested gesture alone.
    if (c.noir) p.bouger({Geste::noir});
    const bool change = p.bouger(c.mouvement);
    EXPECT_EQ(p.index(), c.index_attendu);
    EXPECT_EQ(p.noir(), c.noir_attendu);
    // bouger returns true when the state differs afterwards, not when the gesture is merely valid:
    // suivante on the last slide returns false, while noir returns true with the index unmoved.
    EXPECT_EQ(change, c.index_attendu != c.index || c.noir_attendu != c.noir);
    EXPECT_EQ(p.total(), 6U);
    EXPECT_EQ(p.debut_ms(), 1000);
  }
}

TEST(Presentation, DemarreRemplaceEtTermine) {
  Presentation p;
  // Sans projection, les gestes ne font rien et l'état le dit.
  EXPECT_FALSE(p.bouger({Geste::suivante}));
  // debut is null while idle, which keeps it distinct from a projection started at time 0.
  EXPECT_EQ(p.en_json().dump(), R"({"en_cours":false,"index":0,"total":0,"noir":false,"debut":null})");
  EXPECT_EQ(p.remplacer_deck(deck_de_test(), 0).error(), "Aucune projection en cours.");

  // Un index hors du deck est ramené à la dernière slide.
  ASSERT_TRUE(p.demarrer(deck_de_test(), 40, 1234));
  EXPECT_EQ(p.en_json().dump(), R"({"en_cours":true,"index":5,"total":6,"noir":false,"debut":1234})");

  // Un nouveau deck plus court : la slide demandée est ramenée dedans, le noir et le début restent.
  p.bouger({Geste::noir});
  Json court = deck_de_test();
  // Erasing from the fourth element leaves slides 0 to 2, so the requested slide 4 becomes 2. The
  // plan is rewritten too, since its last step began at slide 4, now gone.
  court["slides"].erase(court["slides"].begin() + 3, court["slides"].end());
  court["plan"] = Json::array({{{"index", 0}}});
  ASSERT_TRUE(p.remplacer_deck(court, 4));
  EXPECT_EQ(p.en_json().dump(), R"({"en_cours":true,"index":2,"total":3,"noir":true,"debut":1234})");
  ASSERT_NE(p.deck(), nullptr);
  EXPECT_EQ((*p.deck())["slides"].size(), 3U);

  // Un deck sans slides est refusé et ne change rien.
  for (const Json& vide : {Json::object(), Json{{"slides", Json::array()}}, Json{{"slides", "x"}}}) {
    // A missing slides key, an empty array and a string are refused alike. The total checked after
    // the loop, still 3, shows that the previous deck was kept.
    EXPECT_EQ(p.remplacer_deck(vide, 0).error(), "Aucune slide à projeter : construisez d'abord l'aperçu.");
  }
  EXPECT_EQ(p.total(), 3U);

  p.terminer();
  EXPECT_FALSE(p.en_cours());
  EXPECT_EQ(p.deck(), nullptr);
  // Ending restores the exact idle state, including noir, which was on until then.
  EXPECT_EQ(p.en_json().dump(), R"({"en_cours":false,"index":0,"total":0,"noir":false,"debut":null})");
  Presentation q;
  EXPECT_EQ(q.demarrer(Json{{"slides", Json::array()}}, 0, 0).error(),
            "Aucune slide à projeter : construisez d'abord l'aperçu.");
}

TEST(Presentation, LitLesMouvementsDeLaPageStrictement) {
  struct Cas {
    std::string message;
    std::string attendu;  // « geste valeur » ou le texte du refus
  };
  // Successful rows hold the numeric value of Geste, then the rank, so reordering that enum breaks
  // them. The rank is dropped for gestures that take none: precedente with 9 gives 0. Rank 12 is
  // accepted because the reader knows no deck; bringing it into range is left to bouger.
  const std::vector<Cas> cas = {
      {R"({"geste":"suivante"})", "0 0"},
      {R"({"geste":"precedente","valeur":9})", "1 0"},
      {R"({"geste":"aller","valeur":12})", "4 12"},
      {R"({"geste":"etape","valeur":0})", "5 0"},
      {R"({"geste":"noir"})", "6 0"},
      {R"({"geste":"Suivante"})", "Mouvement inconnu : « Suivante »"},
      {R"({"geste":3})", "Mouvement inconnu : « 3 »"},
      {R"({})", "Mouvement inconnu : «  »"},
      {R"([])", "Mouvement illisible : un objet est attendu"},
      {R"({"geste":"aller"})", "Mouvement « aller » : un rang entier positif est attendu"},
      {R"({"geste":"aller","valeur":-1})", "Mouvement « aller » : un rang entier positif est attendu"},
      {R"({"geste":"etape","valeur":1.5})", "Mouvement « etape » : un rang entier positif est attendu"},
      {R"({"geste":"etape","valeur":"2"})", "Mouvement « etape » : un rang entier positif est attendu"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.message);
    const auto m = modele::lire_mouvement(Json::parse(c.message));
    const std::string obtenu =
        m ? std::to_string(static_cast<int>(m->geste)) + " " + std::to_string(m->valeur) : m.error();
    EXPECT_EQ(obtenu, c.attendu);
  }
}

TEST(EcranDeProjection, JamaisCeluiDeLaConsoleEtLeChoixRetenuQuandIlEstLa) {
  using modele::Ecran;
  // Fields are model, x, y, width, height and whether the console is on this screen. The first
  // three screens sit side by side: the second starts at 1600, the third at 1600 + 1920 = 3520.
  const Ecran portable{"LCD", 0, 0, 1600, 1000, true};
  const Ecran projecteur{"EPSON", 1600, 0, 1920, 1080, false};
  const Ecran televiseur{"TV", 3520, 0, 1920, 1080, false};
  const Ecran projecteur_ailleurs{"EPSON", 0, 1000, 1280, 800, false};
  struct Cas {
    std::string nom;
    std::vector<Ecran> ecrans;
    std::optional<Ecran> prefere;
    std::optional<std::size_t> attendu;
  };
  // The result is an index into the list, or nullopt when the console screen is the lone one. An
  // identical screen wins, then one of the same model elsewhere, then the first without the
  // console. Position alone does not count: in the last row X shares the projector's place, yet
  // index 1, the television, is chosen over index 2.
  const std::vector<Cas> cas = {
      {"un seul écran", {portable}, std::nullopt, std::nullopt},
      {"le choix est l'écran de la console", {portable}, portable, std::nullopt},
      {"deux écrans, sans choix", {portable, projecteur}, std::nullopt, 1},
      {"console sur le second écran", {projecteur, portable}, std::nullopt, 0},
      {"trois écrans, sans choix", {portable, projecteur, televiseur}, std::nullopt, 1},
      {"trois écrans, le choix retenu", {portable, projecteur, televiseur}, televiseur, 2},
      {"le choix débranché", {portable, projecteur}, televiseur, 1},
      {"même modèle ailleurs", {portable, televiseur, projecteur_ailleurs}, projecteur, 2},
      {"même place, autre modèle", {portable, televiseur, projecteur}, Ecran{"X", 1600, 0, 1920, 1080}, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(modele::choisir_ecran(c.ecrans, c.prefere), c.attendu);
  }
}

TEST(EcranDeProjection, LitLeChoixMemoriseParLaPage) {
  // What ecran_en_json writes must be readable by lire_ecran, so a renamed field has to change in
  // both.
  const auto lu = modele::lire_ecran(modele::ecran_en_json({"EPSON", 1600, 0, 1920, 1080, false}, 1));
  ASSERT_TRUE(lu);
  EXPECT_EQ(*lu, (modele::Ecran{"EPSON", 1600, 0, 1920, 1080, false}));
  // Refused in turn: null, an array, a missing hauteur, a model that is not a string, a fractional
  // coordinate and one beyond the 32-bit range.
  for (const char* refuse : {"null", "[]", R"({"modele":"A","x":0,"y":0,"largeur":10})",
                             R"({"modele":3,"x":0,"y":0,"largeur":10,"hauteur":10})",
                             R"({"modele":"A","x":0.5,"y":0,"largeur":10,"hauteur":10})",
                             R"({"modele":"A","x":1e12,"y":0,"largeur":10,"hauteur":10})"}) {
    SCOPED_TRACE(refuse);
    EXPECT_FALSE(modele::lire_ecran(Json::parse(refuse)));
  }
}

}  // namespace
}  // namespace orisande
