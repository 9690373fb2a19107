// Le deck : ajout des étapes (clés, pieds, plan), avertissements, forme JSON exacte.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logo/logo.hpp"
#include "modele/deck.hpp"

namespace orisande::modele {
namespace {

// Sample content shared by several tests. The expected JSON in ChaqueGenreDeContenu spells out
// these paragraphs, the size 30 and the genre, so changing a value here means changing it there.
// entete_mg and both subtitles stay empty on purpose of that same comparison.
Bilingue bilingue(std::string entete) {
  Bilingue b;
  b.entete_fr = std::move(entete);
  b.fr = {{"§ Prions", StyleParagraphe::intro, std::nullopt}};
  b.mg = {{"Andriamanitra", StyleParagraphe::verset, 3u}};
  b.taille = 30;
  b.genre = "priere";
  return b;
}

TEST(AjouterEtape, ClesPiedsEtPlan) {
  Deck deck;
  ajouter_etape(deck, "Programme du culte", "Fandaharam-potoana", {Couverture{}});
  ajouter_etape(deck, "Vide", "Foana", {});
  ajouter_etape(deck, "Notre Père", "Rainay any an-danitra", {bilingue("a"), bilingue("b"), bilingue("c")});
  // Repeats an earlier French title. Numbering restarts with each call, so "Notre Père|1" appears
  // twice: a key does not identify a slide uniquely within the deck.
  ajouter_etape(deck, "Notre Père", "Rainay", {Section{"Fin", "Farany", "", ""}});

  struct Attendu {
    std::string cle, pied, section_fr;
  };
  // The key is the French title, a bar and the rank within the step, counted from 1. The foot is
  // rank/total, left empty when the step has a single slide: three contents give "1/3" to "3/3",
  // one gives "".
  const std::vector<Attendu> attendus = {
      {"Programme du culte|1", "", "Programme du culte"},
      {"Notre Père|1", "1/3", "Notre Père"},
      {"Notre Père|2", "2/3", "Notre Père"},
      {"Notre Père|3", "3/3", "Notre Père"},
      {"Notre Père|1", "", "Notre Père"},
  };
  ASSERT_EQ(deck.slides.size(), attendus.size());
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(deck.slides[i].cle, attendus[i].cle);
    EXPECT_EQ(deck.slides[i].pied, attendus[i].pied);
    EXPECT_EQ(deck.slides[i].section_fr, attendus[i].section_fr);
    // Adding a step leaves original empty; SlideOriginalEtLogo fills it by hand.
    EXPECT_FALSE(deck.slides[i].original.has_value());
  }
  // Contents keep the order in which they were given: index 2 is the second slide of the step that
  // starts at index 1.
  EXPECT_EQ(std::get<Bilingue>(deck.slides[2].contenu).entete_fr, "b");

  // L'étape vide ne laisse aucune trace ; le plan pave la liste des slides.
  ASSERT_EQ(deck.plan.size(), 3u);
  // Each entry starts where the previous one ends: 0 + 1 = 1, 1 + 3 = 4, and 4 + 1 = 5, the number
  // of slides. A gap or overlap would attach slides to the wrong step.
  EXPECT_EQ(deck.plan[0].index, 0u);
  EXPECT_EQ(deck.plan[0].nb, 1u);
  EXPECT_EQ(deck.plan[1].index, 1u);
  EXPECT_EQ(deck.plan[1].nb, 3u);
  EXPECT_EQ(deck.plan[1].mg, "Rainay any an-danitra");
  EXPECT_EQ(deck.plan[2].index, 4u);
  EXPECT_EQ(deck.plan[2].nb, 1u);
}

TEST(AjouterEtape, PiedsDeDeuxChiffres) {
  Deck deck;
  std::vector<Contenu> contenus(12, Section{});
  ajouter_etape(deck, "Lecture", "Vakiteny", contenus);
  // The rank is not padded to the width of the total: "2/12", not "02/12".
  EXPECT_EQ(deck.slides[1].pied, "2/12");
  EXPECT_EQ(deck.slides[11].cle, "Lecture|12");
  EXPECT_EQ(deck.slides[11].pied, "12/12");
}

TEST(AjouterAvertissement, DansLOrdreSansDedoublonner) {
  Deck deck;
  ajouter_avertissement(deck, "Cantique 9 : pas de traduction française disponible.");
  ajouter_avertissement(deck, "b");
  ajouter_avertissement(deck, "Cantique 9 : pas de traduction française disponible.");
  EXPECT_EQ(deck.avertissements, (std::vector<std::string>{"Cantique 9 : pas de traduction française disponible.", "b",
                                                           "Cantique 9 : pas de traduction française disponible."}));
  // Each warning gets a signalement at the same index, repeats included, so the two lists can be
  // walked together.
  ASSERT_EQ(deck.signalements.size(), 3U);
  // Without a third argument, the genre is a plain note.
  EXPECT_EQ(deck.signalements[1].genre, GenreSignalement::note);
}

TEST(AjouterAvertissement, SignalementEnJson) {
  Deck deck;
  ajouter_avertissement(deck, "Ouverture (99999) : introuvable",
                        {GenreSignalement::echec, "cantique_ouverture", "Ouverture"});
  ajouter_avertissement(deck, "Logo : illisible");
  const Json j = deck_en_json(deck);
  // The two missing values are not written alike: an absent champ becomes null, while an absent
  // etape stays an empty string.
  EXPECT_EQ(j["signalements"].dump(), R"([{"genre":"echec","champ":"cantique_ouverture","etape":"Ouverture"},)"
                                      R"({"genre":"note","champ":null,"etape":""}])");
}

TEST(DeckEnJson, DeckVideMembresDansLOrdre) {
  Deck deck;
  deck.pericope = Json::parse(R"({"key":"ADV1","titre_fr":"1er dimanche de l'Avent","numero":null})");
  deck.couleur_hex = "#6B21A8";
  deck.accent_hex = "#6B21A8";
  deck.date_fr = "dimanche 29 novembre 2026";
  deck.date_mg = "Alahady 29 Novambra 2026";
  deck.nom_fichier = "Culte_2026-11-29_adv1.pptx";
  // Comparing the dumped text fixes the member order as well as the values. The pericope goes
  // through unchanged, its own null included, and a deck without a logo still writes the member,
  // as null.
  EXPECT_EQ(deck_en_json(deck).dump(),
            R"({"slides":[],"plan":[],"avertissements":[],"signalements":[],)"
            R"("pericope":{"key":"ADV1","titre_fr":"1er dimanche de l'Avent","numero":null},)"
            R"("couleur_hex":"#6B21A8","accent_hex":"#6B21A8",)"
            R"("date_fr":"dimanche 29 novembre 2026","date_mg":"Alahady 29 Novambra 2026",)"
            R"("nom_fichier":"Culte_2026-11-29_adv1.pptx","paroisse":"","logo":null})");
}

TEST(DeckEnJson, ChaqueGenreDeContenu) {
  struct Cas {
    std::string nom;
    Contenu contenu;
    std::string json;
  };
  // The "type" member comes first and tells a reader which other members to expect. 4294967295 is
  // the largest 32-bit unsigned value: passing through a signed integer would turn it into -1. The
  // quoted author checks the escaping.
  const std::vector<Cas> cas = {
      {"couverture", Couverture{"T", "TM", "Programme du culte", "Fandaharam-potoana", "d", "dm", "", "c", ""},
       R"({"type":"couverture","titre_fr":"T","titre_mg":"TM","sous_fr":"Programme du culte",)"
       R"("sous_mg":"Fandaharam-potoana","date_fr":"d","date_mg":"dm","theme":"","couleur":"c","paroisse":""})"},
      {"section sans sous-titres", Section{"Louange", "Fiderana", "", ""},
       R"({"type":"section","fr":"Louange","mg":"Fiderana","sous_fr":"","sous_mg":""})"},
      {"titre de cantique", TitreCantique{4294967295u, "Tf", "Tm", "A \"B\"", "5 strophes", "Andininy 5"},
       R"({"type":"titre_cantique","numero":4294967295,"titre_fr":"Tf","titre_mg":"Tm","auteur":"A \"B\"",)"
       R"("detail_fr":"5 strophes","detail_mg":"Andininy 5"})"},
      {"bilingue", bilingue("Prière"),
       R"({"type":"bilingue","entete_fr":"Prière","entete_mg":"","sous_fr":"","sous_mg":"",)"
       R"("fr":[{"texte":"§ Prions","style":"intro","numero":null}],)"
       R"("mg":[{"texte":"Andriamanitra","style":"verset","numero":3}],"taille":30,"genre":"priere"})"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(contenu_en_json(c.contenu).dump(), c.json);
  }
}

TEST(DeckEnJson, StylesDeParagraphe) {
  const std::vector<std::pair<StyleParagraphe, std::string>> cas = {
      {StyleParagraphe::normal, "normal"},
      {StyleParagraphe::intro, "intro"},
      {StyleParagraphe::verset, "verset"},
      {StyleParagraphe::ligne, "ligne"},
  };
  for (const auto& [style, nom] : cas) {
    // A paragraph without a number still writes the member, as null, so the shape is the same for
    // the four styles.
    EXPECT_EQ(paragraphe_en_json({"x", style, std::nullopt}).dump(),
              R"({"texte":"x","style":")" + nom + R"(","numero":null})");
  }
}

TEST(DeckEnJson, SlideOriginalEtLogo) {
  Deck deck;
  ajouter_etape(deck, "Credo", "Fanekem-pinoana", {bilingue("Credo"), bilingue("Credo")});
  // This copy must be taken before the next line changes the size, otherwise original would hold
  // 12 instead of 30.
  Bilingue avant = std::get<Bilingue>(deck.slides[0].contenu);
  std::get<Bilingue>(deck.slides[0].contenu).taille = 12;
  deck.slides[0].original = avant;
  // The length 24 is given explicitly because the data contains zero bytes, at which a plain C
  // string would stop. These bytes are just the start of a PNG, up to its dimensions: 0x190 = 400
  // wide and 0x64 = 100 high, the pixel sizes expected below.
  auto logo = logo::logo_depuis_octets(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x90\0\0\0\x64", 24));
  ASSERT_TRUE(logo.has_value()) << logo.error();
  deck.logo = *logo;

  const Json j = deck_en_json(deck);
  const Json& s0 = j["slides"][0];
  std::vector<std::string> membres;
  for (const auto& [cle, valeur] : s0.items()) membres.push_back(cle);
  EXPECT_EQ(membres, (std::vector<std::string>{"cle", "original", "section_fr", "section_mg", "pied", "contenu"}));
  EXPECT_EQ(s0["cle"], "Credo|1");
  EXPECT_EQ(s0["pied"], "1/2");
  // The slide carries both states: original keeps the size 30 from before the change, contenu
  // shows the 12 now in force.
  EXPECT_EQ(s0["original"]["taille"], 30);
  EXPECT_EQ(s0["contenu"]["taille"], 12);
  EXPECT_TRUE(j["slides"][1]["original"].is_null());
  // Two slides added in one call make a single plan entry, with nb at 2.
  EXPECT_EQ(j["plan"].dump(), R"([{"fr":"Credo","mg":"Fanekem-pinoana","index":0,"nb":2}])");
  // Tailles affichées écrites sous leur forme décimale la plus courte qui relit le même double.
  EXPECT_EQ(j["logo"].dump(),
            R"({"mime":"image/png","extension":"png","base64":"iVBORw0KGgoAAAANSUhEUgAAAZAAAABk",)"
            R"("px_largeur":400,"px_hauteur":100,"largeur":1.8000000000000003,"hauteur":0.45000000000000007})");
}

}  // namespace
}  // namespace orisande::modele
