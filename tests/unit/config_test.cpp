// Configuration du culte : règles de lecture, dimanche qui vient, format du fichier.

#include <gtest/gtest.h>

#include "modele/champs_config.hpp"
#include "modele/config.hpp"

using namespace orisande;
using namespace orisande::modele;
using namespace std::chrono;

namespace {

// Composes the date without checking it: chrono accepts an impossible day and merely leaves ok()
// false, so callers must pass real calendar days.
constexpr year_month_day jour(int a, unsigned m, unsigned j) { return year{a} / month{m} / day{j}; }
// A fixed reference day keeps the expected default date independent of the clock. It is a Monday,
// so the coming Sunday is six days later, 2025-12-21.
const year_month_day lundi_15_dec_2025 = jour(2025, 12, 15);

// Reads with the fixed day above, which is why a text without a date yields "2025-12-21" in the
// tests that follow.
Resultat<Config> lire(std::string_view texte) { return lire_texte_config(texte, lundi_15_dec_2025); }

}  // namespace

TEST(Config, DimancheQuiVientPourChaqueJourDeLaSemaine) {
  // Du lundi 15 au dimanche 21 décembre 2025 : toujours le dimanche 21 ; le 22 donne le 28.
  for (unsigned j = 15; j <= 21; ++j) {
    SCOPED_TRACE(j);
    // The rule is "the Sunday on or after the given day": Monday 15 moves six days, Saturday 20
    // one day, and Sunday 21 stays where it is.
    EXPECT_EQ(config_defaut(jour(2025, 12, j)).date, "2025-12-21");
  }
  EXPECT_EQ(config_defaut(jour(2025, 12, 22)).date, "2025-12-28");
  // Passage de mois et d'année.
  EXPECT_EQ(config_defaut(jour(2026, 12, 31)).date, "2027-01-03");
  // 2028 is a leap year: Monday 28 February plus six days passes through the 29th and lands on 5
  // March. Forgetting the 29th would give 6 March.
  EXPECT_EQ(config_defaut(jour(2028, 2, 28)).date, "2028-03-05");
}

// Compares the whole JSON tree, so a member added to the configuration without a line here fails
// the test just as a changed default does.
TEST(Config, ObjetVideDonneLaConfigurationParDefaut) {
  auto c = lire("{}");
  ASSERT_TRUE(c) << c.error();
  // Chaque membre à sa valeur par défaut, écrite ici à la main.
  EXPECT_EQ(config_en_json(*c), Json::parse(R"({
    "date": "2025-12-21",
    "deroulement": "sans_pasteur",
    "cantiques": {"prelude": "", "ouverture": "", "evangile": "", "avant_predication": "",
                  "apres_predication": "", "offrandes": [], "fin_actes": "9:1", "finale": "", "annexes": []},
    "lecture_predication": "",
    "lecture_ancien_testament": "",
    "lecture_epitre": "",
    "lecture_evangile": "",
    "confession_de_foi": "apostolique",
    "page_titre_cantiques": true,
    "refrain_apres_chaque_strophe": true,
    "paroisse": "",
    "logo": "",
    "taille_minimale": 26,
    "ajustements": {}
  })"));
}

// Defaults are applied member by member inside the nested object too. fin_actes is the useful
// witness, since "9:1" is the one default there that is not empty.
TEST(Config, MembresAbsentsDeCantiquesPrennentLeurDefaut) {
  auto c = lire(R"({"cantiques":{"prelude":"515","offrandes":["603","12"]}})");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->cantiques.prelude, "515");
  EXPECT_EQ(c->cantiques.fin_actes, "9:1");
  EXPECT_EQ(c->cantiques.offrandes, (std::vector<std::string>{"603", "12"}));
  // An empty object counts as "nothing given" and is accepted, whereas a null in the same place is
  // refused in DocumentsRefuses.
  auto vide = lire(R"({"cantiques":{}})");
  ASSERT_TRUE(vide);
  EXPECT_EQ(vide->cantiques.prelude, "");
  EXPECT_EQ(vide->cantiques.fin_actes, "9:1");
}

// Unknown members are tolerated at the root and inside cantiques, and their known neighbours are
// still read. They are not kept, so reading a file and writing it again drops them.
TEST(Config, MembreInconnuIgnoreEtPasReecrit) {
  auto c = lire(R"({"inconnu":[1,2],"paroisse":"Paris","cantiques":{"bis":true}})");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->paroisse, "Paris");
  const std::string texte = texte_fichier_config(*c);
  EXPECT_EQ(texte.find("inconnu"), std::string::npos);
  EXPECT_EQ(texte.find("bis"), std::string::npos);
}

TEST(Config, DocumentsRefuses) {
  struct Cas {
    const char* texte;
    const char* debut_message;
  };
  // Types are strict: "true" is not a boolean, 26.5 is not truncated, and null does not mean
  // absent for these members. 4294967296 is 2^32, one more than a 32-bit unsigned integer holds,
  // and must be refused rather than wrap to 0. The last rows cover broken JSON, a number beyond
  // the range of a double, empty text and bytes that are not UTF-8.
  const std::vector<Cas> cas = {
      {R"({"page_titre_cantiques":"true"})", "Configuration illisible : "},
      {R"({"taille_minimale":null})", "Configuration illisible : "},
      {R"({"taille_minimale":-1})", "Configuration illisible : "},
      {R"({"taille_minimale":4294967296})", "Configuration illisible : "},
      {R"({"taille_minimale":26.5})", "Configuration illisible : "},
      {R"({"date":null})", "Configuration illisible : "},
      {R"({"cantiques":null})", "Configuration illisible : "},
      {R"({"cantiques":{"prelude":null}})", "Configuration illisible : "},
      {R"({"cantiques":{"offrandes":"603"}})", "Configuration illisible : "},
      {R"({"cantiques":{"offrandes":[603]}})", "Configuration illisible : "},
      {R"({"ajustements":{"A|1":{"taille":"20"}}})", "Configuration illisible : "},
      {R"({"ajustements":{"A|1":{"couverture":{"theme":3}}}})", "Configuration illisible : "},
      {R"({"ajustements":[]})", "Configuration illisible : "},
      {R"([])", "Configuration illisible : "},
      {R"({"date":)", "Configuration illisible : "},
      {R"({"taille_minimale":1e400})", "Configuration illisible : "},
      {"", "Configuration illisible : "},
      {"\xff\xfe{}", "Configuration illisible : "},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    auto r = lire(c.texte);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with(c.debut_message)) << r.error();
    // The fixed prefix alone is not enough: some detail must follow it. Its wording is left free,
    // so the test does not depend on the parser's own messages.
    EXPECT_GT(r.error().size(), std::string_view(c.debut_message).size());
  }
}

TEST(Config, AjustementPartielEcritSesMembresAbsentsANull) {
  // Inside an adjustment, null is allowed and reads as absent, unlike the null members refused
  // above. That is what lets the written form, with its explicit nulls, be read again.
  auto c = lire(
      R"({"ajustements":{"Notre Père|1":{"taille":30},"Programme du culte|1":{"couverture":{"theme":"T"},"fr":null}}})");
  ASSERT_TRUE(c) << c.error();
  const Ajustement& a = c->ajustements.at("Notre Père|1");
  EXPECT_EQ(a.taille, 30u);
  EXPECT_FALSE(a.fr);
  EXPECT_FALSE(a.mg);
  EXPECT_FALSE(a.couverture);
  const Json j = config_en_json(*c);
  // Comparing dumped text rather than values also fixes the order of the four members.
  EXPECT_EQ(j["ajustements"]["Notre Père|1"].dump(), R"({"taille":30,"fr":null,"mg":null,"couverture":null})");
  EXPECT_EQ(j["ajustements"]["Programme du culte|1"].dump(),
            R"({"taille":null,"fr":null,"mg":null,"couverture":{"theme":"T"}})");
}

TEST(Config, FormatDuFichierEtAllerRetour) {
  Config c = config_defaut(lundi_15_dec_2025);
  c.cantiques.offrandes = {"603", "12"};
  c.paroisse = "Église de Paris — FJKM";
  // The operator creates the entry on first use. The key mixes accents, a middle dot, colons and
  // the bar, so it also tests that such keys survive the file.
  c.ajustements["Évangile · Jean 3 : 16|2"].fr = std::vector<std::string>{"§ Intro", "3 Car Dieu"};
  const std::string texte = texte_fichier_config(c);
  EXPECT_TRUE(texte.starts_with(
      "{\n  \"date\": \"2025-12-21\",\n  \"deroulement\": \"sans_pasteur\",\n  \"cantiques\": {\n    \"prelude\": \"\",\n"));
  EXPECT_NE(texte.find("    \"offrandes\": [\n      \"603\",\n      \"12\"\n    ],\n"), std::string::npos);
  // An empty list stays on one line, unlike offrandes with one entry per line. No comma follows,
  // because annexes closes the cantiques object.
  EXPECT_NE(texte.find("    \"annexes\": []\n  },\n"), std::string::npos);
  EXPECT_NE(texte.find("\"paroisse\": \"Église de Paris — FJKM\""), std::string::npos);
  // The text ends on the closing brace, with no final newline.
  EXPECT_EQ(texte.back(), '}');

  auto relu = lire(texte);
  ASSERT_TRUE(relu) << relu.error();
  // Writing what was just read must give the same text to the byte; a value lost or altered while
  // reading would show up here.
  EXPECT_EQ(texte_fichier_config(*relu), texte);
}

// Chaque membre du modèle passe par le fichier, dans l'ordre du fichier ; les recherches de la
// construction trouvent le cantique d'un moment et la lecture qui en remplace une de la péricope.
TEST(Config, ChaqueMembreFaitLAllerRetourEtSeRetrouveParSonNom) {
  // Every member set below differs from its default. One forgotten by the writer or the reader
  // would fall back to that default and be noticed.
  Config c;
  c.date = "2026-12-20";
  c.deroulement = "avec_pasteur";
  // Filled by position, so the order follows the declaration of the struct. The numbers are all
  // different, which lets the lookups below reveal two swapped members, such as fin_actes "8" and
  // finale "9".
  c.cantiques = {"1", "2", "3", "4", "5", {"6", "7"}, "8", "9", {"10"}};
  c.lecture_predication = "Jean 3:16";
  c.lecture_ancien_testament = "Esaïe 9:1";
  c.lecture_epitre = "Romains 8:1";
  c.lecture_evangile = "Luc 2:1";
  c.confession_de_foi = "nicee";
  c.page_titre_cantiques = false;
  c.refrain_apres_chaque_strophe = false;
  c.paroisse = "P";
  c.logo = "L";
  c.taille_minimale = 40;
  c.ajustements["A|1"].taille = 30;

  const Json j = config_en_json(c);
  std::vector<std::string> membres;
  for (const auto& [nom, valeur] : j.items()) membres.push_back(nom);
  EXPECT_EQ(membres, (std::vector<std::string>{
                         "date", "deroulement", "cantiques", "lecture_predication", "lecture_ancien_testament",
                         "lecture_epitre", "lecture_evangile", "confession_de_foi", "page_titre_cantiques",
                         "refrain_apres_chaque_strophe", "paroisse", "logo", "taille_minimale", "ajustements"}));
  // Reads the compact form, so the reader must not rely on the indentation of the file.
  auto relu = lire(j.dump());
  ASSERT_TRUE(relu) << relu.error();
  EXPECT_EQ(config_en_json(*relu), j);
  EXPECT_EQ(relu->cantiques.offrandes, (std::vector<std::string>{"6", "7"}));
  EXPECT_EQ(relu->taille_minimale, 40u);
  EXPECT_FALSE(relu->refrain_apres_chaque_strophe);

  // offrandes is a list and has no single cantique to return, so it gives an empty string, exactly
  // like an unknown name.
  const std::vector<std::pair<std::string_view, std::string>> moments = {
      {"prelude", "1"}, {"ouverture", "2"}, {"fin_actes", "8"}, {"finale", "9"}, {"offrandes", ""}, {"inconnu", ""}};
  for (const auto& [moment, attendu] : moments) EXPECT_EQ(cantique_du_moment(c.cantiques, moment), attendu) << moment;
  const std::vector<std::pair<std::string_view, std::string>> lectures = {
      {"old_testament", "Esaïe 9:1"}, {"epistle", "Romains 8:1"}, {"gospel", "Luc 2:1"}, {"psalm", ""}, {"", ""}};
  for (const auto& [cle, attendu] : lectures) EXPECT_EQ(remplacement_de_lecture(c, cle), attendu) << cle;
  ASSERT_NE(champ_remplacant("epistle"), nullptr);
  EXPECT_EQ(champ_remplacant("epistle")->nom, "lecture_epitre");
  // An empty key must find no field. The result is a pointer, so callers have to test it before
  // reading nom.
  EXPECT_EQ(champ_remplacant(""), nullptr);
}

// The date goes into the name as it stands, with no check and no fallback: an empty one gives
// "culte_.json".
TEST(Config, NomDeFichierPropose) {
  Config c;
  c.date = "2025-06-01";
  EXPECT_EQ(nom_fichier_config(c), "culte_2025-06-01.json");
  c.date = "";
  EXPECT_EQ(nom_fichier_config(c), "culte_.json");
}
