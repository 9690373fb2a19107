// Les cantiques contre le serveur d'API de test : resoudre_cantique et la commande apercu_cantique.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "api/requete_api.hpp"
#include "commandes/commandes_contenu.hpp"
#include "contenu/cantiques.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::contenu {
namespace {

using Lignes = std::vector<std::string>;

// As etat takes its base from serveur and its folder from dossier, it must be declared after both.
// A new fixture per test keeps the request totals of one test out of the next.
class CantiquesApi : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  test::ServeurApi serveur;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());

  // Keeps the numbers in the order the cantique holds them, so comparing the result checks order
  // and duplicates as well as the selection.
  std::vector<std::uint32_t> choisies(const Cantique& c) {
    std::vector<std::uint32_t> n;
    for (const auto& s : c.strophes) n.push_back(s.numero);
    return n;
  }
};

TEST_F(CantiquesApi, CantiqueEntierAvecRefrainEtTraduction) {
  auto c = resoudre_cantique(source_api(etat.acces), "515");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->numero, 515u);
  EXPECT_EQ(c->titre_mg, "Ry Jeso Tompo malala");
  EXPECT_EQ(c->titre_fr, "Ô Jésus, Seigneur bien-aimé");
  EXPECT_EQ(c->auteur, "R. Rajaonah");
  EXPECT_EQ(c->nb_strophes, 4u);
  EXPECT_FALSE(c->traduction_manquante);
  EXPECT_EQ(choisies(*c), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(c->strophes[0],
            (Strophe{1, Lignes{"Première strophe,", "suite"}, Lignes{"Andininy voalohany,", "tohiny"}}));
  EXPECT_EQ(c->strophes[1].fr, Lignes{"Deuxième, révisée"});  // la dernière strophe française numérotée 2
  // A strophe with no French counterpart gets an empty list, yet traduction_manquante stays false
  // above: the flag is about the French document as a whole, not about single strophes.
  EXPECT_EQ(c->strophes[2].fr, Lignes{});
  ASSERT_TRUE(c->refrain);
  EXPECT_EQ(*c->refrain, (RefrainCantique{Lignes{"Refrain français"}, Lignes{"Fiverenany"}}));
  EXPECT_EQ(serveur.requetes("/v1/hira/mg/515"), 1);
  EXPECT_EQ(serveur.requetes("/v1/hira/fr/515"), 1);
}

TEST_F(CantiquesApi, ChoixDesStrophes) {
  struct Cas {
    std::string spec;
    std::vector<std::uint32_t> attendu;
  };
  // The result follows the order of the cantique, not of the request: "2,1" gives 1, 2, and "1 1"
  // gives 1 once. Numbers that do not exist are dropped as long as one matches, so "4, 9" gives 4.
  // The reversed range "3-1" selects nothing, which amounts to asking for the whole cantique.
  // Blanks and a slash are accepted as separators, and a leading zero does not matter.
  const std::vector<Cas> cas = {
      {"515:1-2", {1, 2}},
      {"515:2,1", {1, 2}},
      {"515:1 1", {1}},
      {"515:3-1", {1, 2, 3, 4}},
      {" 515 / 4, 2 ", {2, 4}},
      {"515:4, 9", {4}},
      {"0515:1-4000, 2", {1, 2, 3, 4}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.spec);
    auto r = resoudre_cantique(source_api(etat.acces), c.spec);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(choisies(*r), c.attendu);
    // nb_strophes counts the strophes of the cantique, not those chosen: "515:1 1" keeps one
    // strophe and still reports 4.
    EXPECT_EQ(r->nb_strophes, 4u);
  }
}

TEST_F(CantiquesApi, TraductionManquanteOuInutilisable) {
  // Both cantiques must end the same way: a success with the flag set, an empty French title and
  // no French lines, so callers need not know why the translation failed.
  for (const std::string spec : {"9", "20"}) {
    SCOPED_TRACE(spec);
    auto c = resoudre_cantique(source_api(etat.acces), spec);
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->traduction_manquante);
    EXPECT_EQ(c->titre_fr, "");
    for (const auto& s : c->strophes) EXPECT_TRUE(s.fr.empty());
    EXPECT_FALSE(c->refrain);
  }
  EXPECT_EQ(serveur.requetes("/v1/hira/fr/9"), 1);  // 404 : demandé, sans erreur
}

TEST_F(CantiquesApi, TitreFrancaisQuiRepeteLeMalgache) {
  auto c = resoudre_cantique(source_api(etat.acces), "21");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->titre_mg, "ry jesô");
  // A French title that repeats the Malagasy one is emptied, but the document still counts as a
  // translation: the flag stays false and the strophes keep their French lines.
  EXPECT_EQ(c->titre_fr, "");
  EXPECT_FALSE(c->traduction_manquante);
  EXPECT_EQ(c->strophes[0].fr, Lignes{"a"});
}

TEST_F(CantiquesApi, Echecs) {
  struct Cas {
    std::string spec;
    std::string erreur;
  };
  // A selection fails only when none of its strophes exists, and the message then lists the ranges
  // expanded: "5-6, 8" becomes [5, 6, 8]. Cantique 22 has no strophes, so even a request for all
  // of it fails, with both lists empty. The bound 4000000000 would still fit in 32 bits, so its
  // refusal comes from a tighter limit than the type, whereas 4000 is accepted above.
  const std::vector<Cas> cas = {
      {"9:5", "Cantique 9 : strophes [5] introuvables (disponibles : 1, 2, 3)"},
      {"9:5-6, 8", "Cantique 9 : strophes [5, 6, 8] introuvables (disponibles : 1, 2, 3)"},
      {"515:5", "Cantique 515 : strophes [5] introuvables (disponibles : 1, 2, 3, 4)"},
      {"22", "Cantique 22 : strophes [] introuvables (disponibles : )"},
      {"404", "Cantique 404 introuvable (HTTP 404 sur /v1/hira/mg/404 : Introuvable : /v1/hira/mg/404)"},
      {"abc", "Cantique illisible : « abc » (attendu : 515, 13:1 ou 9:1-2)"},
      {"99999999999", "numéro invalide"},
      {"9:1-", "strophe invalide"},
      {"9:1-4000000000", "strophe invalide"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.spec);
    auto r = resoudre_cantique(source_api(etat.acces), c.spec);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.erreur);
  }
}

TEST_F(CantiquesApi, SpecificationRefuseeSansRequete) {
  for (const std::string spec : {"abc", "99999999999", "9:1-", "9:1-4000000000", "13:"}) {
    SCOPED_TRACE(spec);
    EXPECT_FALSE(resoudre_cantique(source_api(etat.acces), spec));
  }
  // An error alone could also come from a 404. A total of zero shows that the specification is
  // parsed in full before the source is read; a valid specification added to the loop would break
  // this count.
  EXPECT_EQ(serveur.requetes_total(), 0);
}

TEST_F(CantiquesApi, Apercu) {
  // The preview reduces the strophes to their numbers and the refrain to a boolean. The choice
  // "2,1" comes out as [1,2], beside a total of 4.
  auto r = commandes::commande_apercu_cantique(etat, "515:2,1");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->dump(), R"({"numero":515,"titre_fr":"Ô Jésus, Seigneur bien-aimé","titre_mg":"Ry Jeso Tompo malala",)"
                       R"("auteur":"R. Rajaonah","nb_strophes":4,"strophes_choisies":[1,2],"refrain":true,)"
                       R"("traduction_manquante":false})");
}

TEST_F(CantiquesApi, AbsentDesDonneesLocalesCommeUn404DeLApi) {
  // Les données de démonstration livrées (la base sans ORISANDE_API) face à l'API de test.
  const commandes::Etat demo = test::etat_de_test(commandes::base_api_par_defaut(), dossier.chemin());
  // The default base depends on the environment: with ORISANDE_API set to an HTTP address the test
  // stops here, instead of comparing the wrong source below.
  ASSERT_TRUE(demo.acces.base_api.starts_with("file:///")) << demo.acces.base_api;
  struct Cas {
    const char* source;
    // A pointer lets each row refer to an existing state without copying it; the fixture member
    // and demo both outlive the table.
    const commandes::Etat* etat;
    std::string requete;  ///< l'échec de requete_api sur /v1/hira/mg/99999
    std::string apercu;
    std::string sans_traduction;  ///< un cantique dont le document français manque
  };
  const std::vector<Cas> cas = {
      {"API de test", &etat, "HTTP 404 sur /v1/hira/mg/99999 : Introuvable : /v1/hira/mg/99999",
       "Cantique 99999 introuvable (HTTP 404 sur /v1/hira/mg/99999 : Introuvable : /v1/hira/mg/99999)", "9"},
      {"données de démonstration", &demo, "Document absent des données locales : /v1/hira/mg/99999",
       "Cantique 99999 introuvable (Document absent des données locales : /v1/hira/mg/99999)", "150"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.source);
    // The bare request gives the raw failure text, which is then looked for inside the message of
    // the command.
    auto requete = api::requete_api(c.etat->acces, "/v1/hira/mg/99999");
    ASSERT_FALSE(requete);
    EXPECT_EQ(requete.error(), c.requete);
    // Choosing strophes must not change the message: the missing document is reported before the
    // selection is examined.
    for (const std::string spec : {"99999", "99999:1-2"}) {
      SCOPED_TRACE(spec);
      auto apercu = commandes::commande_apercu_cantique(*c.etat, spec);
      ASSERT_FALSE(apercu);
      EXPECT_EQ(apercu.error(), c.apercu);
      // Le même texte des deux côtés : celui d'un cantique introuvable, autour de l'échec de la requête.
      EXPECT_EQ(apercu.error(), fmt::format("Cantique 99999 introuvable ({})", requete.error()));
      EXPECT_EQ(apercu.error().find("file:"), std::string::npos);
    }
    // Le document français absent n'est pas une erreur : le cantique vient sans traduction.
    const std::string chemin_fr = "/v1/hira/fr/" + c.sans_traduction;
    // Checks the premise first: if the French document existed, the assertions on the missing
    // translation would fail for a misleading reason.
    ASSERT_FALSE(api::requete_api(c.etat->acces, chemin_fr));
    auto apercu = commandes::commande_apercu_cantique(*c.etat, c.sans_traduction);
    ASSERT_TRUE(apercu) << apercu.error();
    EXPECT_EQ((*apercu)["traduction_manquante"], true);
    EXPECT_EQ((*apercu)["titre_fr"], "");
  }
}

}  // namespace
}  // namespace orisande::contenu
