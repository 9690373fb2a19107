// Corrections de l'utilisateur appliquées au deck construit.

#include <gtest/gtest.h>

#include "slides/ajustements.hpp"

using namespace orisande;
using namespace orisande::modele;
using namespace orisande::slides;

namespace {

// Both languages hold verse 16 in the verset style, and the size is 30. The tests below compare
// against these values to tell what an adjustment changed and what it left alone.
Bilingue lecture() {
  Bilingue b;
  b.entete_fr = "Évangile";
  b.fr = {{"Car Dieu a tant aimé", StyleParagraphe::verset, 16}};
  b.mg = {{"Fa toy izao no nitiavan'Andriamanitra", StyleParagraphe::verset, 16}};
  b.taille = 30;
  b.genre = "lecture";
  return b;
}

// Four steps give five slides: 0 is the cover, 1 and 2 the two readings, 3 the prayer, 4 the
// section. An adjustment key is the French step title, a bar and the position within that step
// counted from 1, so "Évangile · Jean 3 : 16|2" means slides[2].
Deck deck_exemple() {
  Deck d;
  Couverture c;
  c.titre_fr = "Pâques";
  c.theme = "Thème";
  ajouter_etape(d, "Programme du culte", "Fandaharam-potoana", {c});
  Bilingue priere;
  priere.fr = {{"§ignoré", StyleParagraphe::intro, {}}, {"Seigneur", StyleParagraphe::normal, {}}};
  priere.genre = "priere";
  ajouter_etape(d, "Évangile · Jean 3 : 16", "Filazantsara", {lecture(), lecture()});
  ajouter_etape(d, "Prière finale", "Vavaka farany", {priere});
  ajouter_etape(d, "Annonces", "Filazan-draharaha", {Section{"Annonces", "Filazan-draharaha", "", ""}});
  return d;
}

}  // namespace

TEST(Ajustements, LignesEnParagraphesSelonLeModele) {
  const std::vector<Paragraphe> versets = {{"Intro", StyleParagraphe::intro, {}}, {"x", StyleParagraphe::verset, 1}};
  const std::vector<Paragraphe> prose = {{"x", StyleParagraphe::normal, {}}};
  const std::vector<Paragraphe> strophe = {{"x", StyleParagraphe::ligne, {}}};
  // Seven lines give five paragraphs, since the empty and blank ones vanish. With a verset model a
  // leading number is cut from the text even when it yields no value: the too large one and the
  // Arabic digit both leave a verset without a number. The "§" mark gives an intro whatever the
  // model.
  const std::vector<std::string> lignes = {
      "  § Avant  ", "", "   ", "3 Car Dieu a tant aimé", "sans numéro", "99999999999 trop grand", "٣ chiffre arabe"};

  const auto sur_versets = lignes_en_paragraphes(lignes, versets);
  const std::vector<Paragraphe> attendu_versets = {
      {"Avant", StyleParagraphe::intro, {}},
      {"Car Dieu a tant aimé", StyleParagraphe::verset, 3},
      {"sans numéro", StyleParagraphe::normal, {}},
      {"trop grand", StyleParagraphe::verset, std::nullopt},
      {"chiffre arabe", StyleParagraphe::verset, std::nullopt},
  };
  EXPECT_EQ(sur_versets, attendu_versets);

  // With a prose model the leading "3" is not a verse number and stays in the text, while "§"
  // still works.
  const auto sur_prose = lignes_en_paragraphes({"§ Avant", "3 Car Dieu"}, prose);
  EXPECT_EQ(sur_prose, (std::vector<Paragraphe>{{"Avant", StyleParagraphe::intro, {}},
                                                {"3 Car Dieu", StyleParagraphe::normal, {}}}));
  EXPECT_EQ(lignes_en_paragraphes({"Ry Jeso"}, strophe),
            (std::vector<Paragraphe>{{"Ry Jeso", StyleParagraphe::ligne, {}}}));
  // Sans modèle, ou un modèle d'introductions seulement : « normal ».
  EXPECT_EQ(lignes_en_paragraphes({"a"}, {}), (std::vector<Paragraphe>{{"a", StyleParagraphe::normal, {}}}));
  // An introduction does not lend its style to ordinary lines, which is also why the verse model
  // above is read from its second paragraph.
  EXPECT_EQ(lignes_en_paragraphes({"a"}, {{"i", StyleParagraphe::intro, {}}}),
            (std::vector<Paragraphe>{{"a", StyleParagraphe::normal, {}}}));
}

TEST(Ajustements, TailleBorneeEtOriginalConserve) {
  // Each pair is the requested size and the one obtained: 8 is raised to 12, 90 is lowered to 72,
  // and 40 lies within the bounds.
  for (const auto& [demande, obtenue] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{8, 12}, {90, 72}, {40, 40}}) {
    SCOPED_TRACE(demande);
    // A fresh deck for each size, because the adjustment modifies it in place and the saved
    // original must still show 30.
    Deck d = deck_exemple();
    modele::Ajustement a;
    a.taille = demande;
    appliquer_ajustements(d, {{"Évangile · Jean 3 : 16|2", a}});
    const auto& slide = d.slides[2];
    EXPECT_EQ(std::get<Bilingue>(slide.contenu).taille, obtenue);
    // An assertion that stops the test, since the next line dereferences the original.
    ASSERT_TRUE(slide.original);
    EXPECT_EQ(std::get<Bilingue>(*slide.original).taille, 30u);
    EXPECT_FALSE(d.slides[1].original);  // même étape, autre position : pas touchée
  }
}

// One call carries adjustments for three kinds of slide plus a key that matches nothing. That last
// one must be ignored without adding a slide or touching the plan.
TEST(Ajustements, TexteCouvertureEtSlidesSansChangement) {
  Deck d = deck_exemple();
  const auto plan_avant = d.plan.size();
  modele::Ajustement texte;
  // The replaced French text was a verset, so "3 Ary hoy Jesosy" is read as verse 3 and not as
  // plain text.
  texte.fr = std::vector<std::string>{"§ Lecture", "3 Ary hoy Jesosy"};
  modele::Ajustement couverture;
  // The new title is trimmed, the unknown field is ignored, and the theme, absent from the map,
  // keeps its value.
  couverture.couverture = std::map<std::string, std::string>{{"titre_fr", "  Jour de Pâques "}, {"inconnu", "x"}};
  couverture.taille = 50;  // sans effet sur une couverture
  modele::Ajustement section;
  section.taille = 20;
  appliquer_ajustements(d, {{"Programme du culte|1", couverture},
                            {"Évangile · Jean 3 : 16|1", texte},
                            {"Annonces|1", section},
                            {"Clé disparue|1", texte}});
  const auto& c = std::get<Couverture>(d.slides[0].contenu);
  EXPECT_EQ(c.titre_fr, "Jour de Pâques");
  EXPECT_EQ(c.theme, "Thème");
  EXPECT_EQ(std::get<Couverture>(*d.slides[0].original).titre_fr, "Pâques");

  const auto& b = std::get<Bilingue>(d.slides[1].contenu);
  EXPECT_EQ(b.fr, (std::vector<Paragraphe>{{"Lecture", StyleParagraphe::intro, {}},
                                           {"Ary hoy Jesosy", StyleParagraphe::verset, 3}}));
  EXPECT_EQ(b.mg, lecture().mg);  // pas de « mg » : inchangé
  EXPECT_EQ(b.taille, 30u);

  EXPECT_TRUE(d.slides[4].original);  // section : seul `original` est posé
  EXPECT_EQ(d.slides[4].contenu, *d.slides[4].original);
  EXPECT_EQ(d.slides.size(), 5u);
  EXPECT_EQ(d.plan.size(), plan_avant);
}
