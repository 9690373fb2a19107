// Les commandes des données par le vrai programme (`orisande commande …`), contre l'API de test.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande {
namespace {

// Runs the real program once per table row and compares its exit code, error text and standard
// output with what the row expects. Each row gets its own temporary folder and its own test API
// server, whose address reaches the program through ORISANDE_API. Output is checked through JSON
// pointers, so a row tests just the values it names, and a rejected command must leave standard
// output empty.
TEST(CommandesProgramme, DeBoutEnBoutContreLAPIDeTest) {
  struct Cas {
    std::vector<std::string> arguments;
    int code;
    /// Valeurs attendues dans le JSON écrit sur la sortie, par pointeur JSON ("" : tout le document).
    std::vector<std::pair<std::string, Json>> valeurs;
    std::string erreurs;
    std::optional<int> requetes;  ///< requêtes reçues par l'API de test, quand le nombre compte
  };
  // Rows that expect 0 requests show an argument being refused before the API is contacted: month
  // -1 is not unsigned, and abc is not a hymn number.
  const std::vector<Cas> cas = {
      {{"commande", "pericopes_mois", R"({"annee":2025,"mois":6})"},
       0,
       {{"/0/titre_fr", "6e dimanche après Pâques"}, {"/3/titre_fr", "Dimanche de la Trinité"}, {"/4", nullptr}},
       "",
       1},
      {{"commande", "pericopes_mois", R"({"annee":2025,"mois":-1})"},
       1,
       {},
       "Argument « mois » de la commande pericopes_mois : entier (32 bits non signé) attendu\n",
       0},
      {{"commande", "verifier_reference", R"({"reference":"Romains 8:18-25"})"},
       0,
       {{"", "Romains 8 : 18-25 — Romana 8 : 18-25 (8 versets)"}},
       "",
       std::nullopt},
      {{"commande", "verifier_reference", R"({"reference":"Psaume 23"})"},
       1,
       {},
       "Référence biblique illisible : « Psaume 23 » (attendu : Livre chapitre:versets)\n",
       std::nullopt},
      {{"commande", "apercu_cantique", R"({"spec":"9"})"},
       0,
       {{"", Json::parse(R"({"numero":9,"titre_fr":"","titre_mg":"Hira sivy","auteur":"","nb_strophes":3,)"
                         R"("strophes_choisies":[1,2,3],"refrain":false,"traduction_manquante":true})")}},
       "",
       std::nullopt},
      {{"commande", "apercu_cantique", R"({"spec":"abc"})"},
       1,
       {},
       "Cantique illisible : « abc » (attendu : 515, 13:1 ou 9:1-2)\n",
       0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    test::DossierTemporaire dossier;
    // A new server per row keeps requetes_total() limited to that row.
    test::ServeurApi serveur;
    const auto r = test::lancer_orisande(c.arguments, dossier.chemin(), {{"ORISANDE_API", serveur.base()}});
    EXPECT_EQ(r.code, c.code) << r.erreurs;
    EXPECT_EQ(r.erreurs, c.erreurs);
    if (c.valeurs.empty()) {
      EXPECT_EQ(r.sortie, "");
    } else {
      ASSERT_TRUE(r.sortie.ends_with('\n')) << r.sortie;
      // The false argument turns parse exceptions off, so bad JSON gives a discarded value and the
      // next assertion can print the raw output.
      const Json sortie = Json::parse(r.sortie, nullptr, false);
      ASSERT_FALSE(sortie.is_discarded()) << r.sortie;
      for (const auto& [pointeur, attendu] : c.valeurs) {
        SCOPED_TRACE(pointeur);
        const Json::json_pointer p(pointeur);
        // A null in the table means the pointer must not exist: with /3 present and /4 absent, the
        // June list has exactly four entries.
        if (attendu.is_null()) {
          EXPECT_FALSE(sortie.contains(p));
        } else {
          ASSERT_TRUE(sortie.contains(p));
          EXPECT_EQ(sortie.at(p), attendu);
        }
      }
    }
    if (c.requetes) {
      EXPECT_EQ(serveur.requetes_total(), *c.requetes);
    }
  }
}

}  // namespace
}  // namespace orisande
