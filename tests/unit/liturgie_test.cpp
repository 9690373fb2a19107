// Textes liturgiques : sous-sections, dernière partie des chants, credo choisi, Notre Père du catéchisme.
// Déroulements : chaque étape de chaque déroulement trouve son texte, son champ de cantique ou son cantique.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include "commandes/commandes_contenu.hpp"
#include "contenu/cantiques.hpp"
#include "contenu/deroulements.hpp"
#include "contenu/liturgie.hpp"
#include "contenu/textes_locaux.hpp"
#include "modele/config.hpp"

using namespace orisande;
using namespace orisande::contenu;

namespace {

// Feeds the liturgy code with JSON documents held in memory and checks the French and Malagasy
// lines it extracts. Appels plays the fetch function: it logs each requested path and answers from
// a map, or with an HTTP 404 error, so the tests can check the order of requests as well as the
// result. The later tests walk through the orders of service and require a source for liturgical
// texts, chosen hymns and fixed hymns. There, an Appels without documents serves to reveal which
// request a key triggers.
const Json liturgie_fr = Json::parse(R"J({"subsections":[
  {"title":"Prière introductive","lines":["#Prions","Seigneur, &nbsp;ouvre nos cœurs.<br>Amen.","- - -"]},
  {"title":"Évangile","lines":["#Lecture","Gloire à toi.","#Après l'Évangile","Louange à toi, ô Christ."]},
  {"title":"Confession de foi","lines":["#a) Symbole des Apôtres","Je crois en Dieu.","Suite ignorée.","#b) Symbole de Nicée","#(debout)","Nous croyons en un seul Dieu."]}
]})J");
// The Malagasy titles share no words with the French ones, so a subsection can only be paired by
// its position: "Filazantsara", second here, answers "Évangile", second there.
const Json liturgie_mg = Json::parse(R"J({"subsections":[
  {"title":"Vavaka","lines":["Tompo ô.","=== ==="]},
  {"title":"Filazantsara","lines":["Voninahitra.","#Aorian'ny Filazantsara","Dera anie."]}
]})J");

struct Appels {
  std::vector<std::string> chemins;
  std::map<std::string, Json> documents;
  // The returned function captures `this`, so the Appels object must outlive it. Functions
  // obtained from the same object share its log and see later changes to `documents`.
  ObtenirLiturgie obtenir() {
    return [this](std::string_view texte, std::string_view langue, unsigned numero) -> Resultat<Json> {
      const std::string chemin = std::string(texte) + "/" + std::string(langue) + "/" + std::to_string(numero);
      // Logged before the lookup, so a request that fails is recorded too; source_du_texte relies
      // on this.
      chemins.push_back(chemin);
      const auto it = documents.find(chemin);
      if (it == documents.end()) return erreur("HTTP 404 sur /v1/liturgy/" + chemin + " : ");
      return it->second;
    };
  }
};

}  // namespace

TEST(Liturgie, SousSectionsParTitreComparableEtPosition) {
  Appels a;
  a.documents = {{"LIT/fr/0", liturgie_fr}, {"LIT/mg/0", liturgie_mg}};
  auto priere = texte_de_la_liturgie(a.obtenir(), "priere_introductive", "");
  ASSERT_TRUE(priere) << priere.error();
  // The key "priere_introductive" finds the title "Prière introductive" despite the accent and the
  // underscore. In the lines, "#" becomes "§", the space and &nbsp; shrink to one blank, <br>
  // splits the line in two and "- - -" disappears.
  EXPECT_EQ(priere->fr, (std::vector<std::string>{"§Prions", "Seigneur, ouvre nos cœurs.", "Amen."}));
  EXPECT_EQ(priere->mg, (std::vector<std::string>{"Tompo ô."}));
  // Exactly one request per language, French first.
  EXPECT_EQ(a.chemins, (std::vector<std::string>{"LIT/fr/0", "LIT/mg/0"}));

  // Le chant : depuis la dernière ligne introductive.
  auto chant = texte_de_la_liturgie(a.obtenir(), "chant_evangile", "");
  ASSERT_TRUE(chant);
  EXPECT_EQ(chant->fr, (std::vector<std::string>{"§Après l'Évangile", "Louange à toi, ô Christ."}));
  EXPECT_EQ(chant->mg, (std::vector<std::string>{"§Aorian'ny Filazantsara", "Dera anie."}));

  // Troisième sous-section française, sans sous-section malgache à cette place : côté malgache vide.
  auto credo = texte_de_la_liturgie(a.obtenir(), "confession_de_foi", "apostolique");
  ASSERT_TRUE(credo);
  // Of the part under "a)", only the first plain line is kept: the heading and "Suite ignorée."
  // are both left out.
  EXPECT_EQ(credo->fr, (std::vector<std::string>{"Je crois en Dieu."}));
  EXPECT_TRUE(credo->mg.empty());
}

TEST(Liturgie, CredoSelonLaVariante) {
  // The second heading has a doubled mark and a capital letter, and another heading, "§(debout)",
  // stands between it and its text. The choice must cope with all three.
  const std::vector<std::string> lignes = {"§a) Apôtres", "Je crois.", "§§B) Nicée", "§(debout)", "Nous croyons."};
  struct Cas {
    const char* variante;
    const char* ligne;
    const char* sous_fr;
  };
  // "nicee" is recognised whatever its case and accents. Anything else, including the fragment
  // "ni" and an empty variant, falls back to the Apostles' Creed.
  for (const Cas& c : std::vector<Cas>{{"nicee", "Nous croyons.", "Symbole de Nicée"},
                                       {"NICÉE", "Nous croyons.", "Symbole de Nicée"},
                                       {"apostolique", "Je crois.", "Symbole des Apôtres"},
                                       {"ni", "Je crois.", "Symbole des Apôtres"},
                                       {"", "Je crois.", "Symbole des Apôtres"}}) {
    SCOPED_TRACE(c.variante);
    EXPECT_EQ(credo_choisi(lignes, c.variante), std::vector<std::string>{c.ligne});
    EXPECT_EQ(sous_titres_credo(c.variante).first, c.sous_fr);
  }
  // Without a heading "a)", or with no plain line after it, the result is empty rather than some
  // other line.
  EXPECT_TRUE(credo_choisi({"Je crois."}, "apostolique").empty());
  EXPECT_TRUE(credo_choisi({"§a) Apôtres", "§fin"}, "apostolique").empty());
}

TEST(Liturgie, SousSectionIntrouvableEtCleInconnue) {
  Appels a;
  a.documents = {{"LIT/fr/0", Json::parse(R"J({"subsections":[{"title":"Autre"}]})J")}, {"LIT/mg/0", Json::object()}};
  auto r = texte_de_la_liturgie(a.obtenir(), "priere_finale", "");
  ASSERT_FALSE(r);
  // The message shows the title as it was searched for: capitals, no accent, blanks in place of
  // underscores.
  EXPECT_EQ(r.error(), "Sous-section « PRIERE FINALE » introuvable dans LIT/0");
  auto inconnu = texte_de_la_liturgie(a.obtenir(), "benediction", "");
  ASSERT_FALSE(inconnu);
  EXPECT_EQ(inconnu.error(), "Texte liturgique inconnu : benediction");
  // Une requête qui échoue : son texte tel quel.
  Appels vide;
  // With no documents, the very first request fails, which is the French one.
  auto echec = texte_de_la_liturgie(vide.obtenir(), "chant_offrande", "");
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error(), "HTTP 404 sur /v1/liturgy/LIT/fr/0 : ");
}

TEST(Liturgie, NotrePereDuCatechisme) {
  Appels a;
  a.documents = {
      {"KAT/fr/2",
       Json::parse(
           R"J({"subsections":[{"lines":["#Notre Père","explication"]},{"lines":["#qui es aux cieux,",42,"#  "]},"x"]})J")},
      {"KAT/mg/2", Json::parse(R"J({"subsections":"rien"})J")}};
  auto r = texte_de_la_liturgie(a.obtenir(), "notre_pere", "");
  ASSERT_TRUE(r) << r.error();
  // For this key the "#" lines are the text itself: they are gathered across subsections and
  // joined with a blank, without any "§". "explication", the number 42, the blank "#  " and the
  // subsection that is a plain string are all passed over.
  EXPECT_EQ(r->fr, std::vector<std::string>{"Notre Père qui es aux cieux,"});
  // "subsections" holding a string instead of an array gives an empty side, not an error.
  EXPECT_TRUE(r->mg.empty());
  EXPECT_EQ(a.chemins, (std::vector<std::string>{"KAT/fr/2", "KAT/mg/2"}));

  // Un saut de ligne dans une ligne « # » (écrit « \\n », en <br> ou en vrai saut) : une seule ligne.
  a.documents["KAT/mg/2"] =
      Json::parse(R"J({"subsections":[{"lines":["#Ray ô,\nizay<br>any","#an-danitra\\n\\n"]}]})J");
  r = texte_de_la_liturgie(a.obtenir(), "notre_pere", "");
  ASSERT_TRUE(r) << r.error();
  // The two line breaks that end the second "#" line leave no trailing blank.
  EXPECT_EQ(r->mg, std::vector<std::string>{"Ray ô, izay any an-danitra"});
}

TEST(Liturgie, LignesSauteesEtCoupees) {
  const Json lignes =
      Json::parse(R"J(["-- titre", "=====", "#", "# &lt;b&gt;Debout&lt;/b&gt;", "Un\\nDeux<br/> ", 3, null, "  ",
                       "#Après\\n l'Évangile<br>\n", "#<br>"])J");
  // Une ligne « # » reste une seule ligne introductive, ses sauts devenus des blancs.
  EXPECT_EQ(lignes_liturgiques(lignes), (std::vector<std::string>{"§Debout", "Un", "Deux", "§Après l'Évangile"}));
  EXPECT_TRUE(lignes_liturgiques(Json("texte")).empty());
  // With no introductory line to start from, the whole text counts as the last part.
  EXPECT_EQ(derniere_partie({"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

namespace {

// La source qu'une construction trouve pour le texte liturgique `cle` : le texte intégré au
// programme, sinon le document de liturgie que la clé fait demander. Rien quand aucune n'existe.
std::optional<std::string> source_du_texte(const std::string& cle) {
  const Json integres = charger_textes_locaux(std::nullopt);
  // Only the creed depends on a variant, so it is tried with the configuration's default; other
  // keys get an empty one.
  const std::string variante = cle == "confession_de_foi" ? modele::Config{}.confession_de_foi : std::string();
  if (chercher_texte_local(integres, cle, variante)) return "texte intégré";
  Appels a;  // aucun document : seules comptent les demandes
  (void)texte_de_la_liturgie(a.obtenir(), cle, variante);
  // An unknown key is refused before any request is made, so an empty log means that the key has
  // no source.
  if (a.chemins.empty()) return std::nullopt;
  // The first logged path is enough to name the source: "priere_finale" gives "LIT/fr/0".
  return a.chemins.front();
}

// Vrai quand `cle` est un champ de cantique unique de la configuration : lu dans le fichier et
// réécrit tel quel (les listes, offrandes et annexes, ont leurs propres étapes).
bool champ_de_cantique(const std::string& cle) {
  const Json document = {{"cantiques", {{cle, "marqueur"}}}};
  // The fixed day keeps the outcome independent of the date on which the test runs.
  const auto config = modele::lire_config(
      document, std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{1}});
  // A key whose value the reader refuses counts as no single hymn field.
  if (!config) return false;
  const Json forme = modele::config_en_json(*config);
  const auto it = forme.at("cantiques").find(cle);
  // The marker must come back under the same key and unchanged; a key dropped on the way through
  // fails here.
  return it != forme.at("cantiques").end() && *it == "marqueur";
}

}  // namespace

TEST(Deroulements, LesReglesReconnaissentUneEtapeSansSource) {
  // Sans quoi les règles ci-dessous ne refuseraient rien.
  for (const char* cle : {"benediction", "", "NOTRE_PERE"}) {
    // "NOTRE_PERE" differs from a known key only by its case, so keys are matched exactly.
    SCOPED_TRACE(cle);
    EXPECT_EQ(source_du_texte(cle), std::nullopt);
  }
  for (const char* cle : {"offrandes", "annexes", "cantique_prelude", "date", ""}) {
    SCOPED_TRACE(cle);
    EXPECT_FALSE(champ_de_cantique(cle));
  }
  EXPECT_EQ(source_du_texte("priere_finale"), "LIT/fr/0");
  EXPECT_TRUE(champ_de_cantique("fin_actes"));
}

TEST(Deroulements, ChaqueEtapeDeChaqueDeroulementTrouveSaSource) {
  const auto deroulements = liste_deroulements();
  ASSERT_FALSE(deroulements.empty());
  for (const auto& [identifiant, nom] : deroulements) {
    auto etapes = etapes_du_deroulement(identifiant);
    // Must stop the test here, since the lines below dereference the steps.
    ASSERT_TRUE(etapes) << etapes.error();
    ASSERT_FALSE(etapes->empty()) << identifiant;
    for (const Etape& etape : *etapes) {
      SCOPED_TRACE(identifiant + " : " + etape.libelle_fr + " (" + etape.cle + ")");
      EXPECT_FALSE(etape.libelle_fr.empty());
      EXPECT_FALSE(etape.libelle_mg.empty());
      switch (etape.genre) {
        // The mere existence of a source is checked: built-in text or a request, whatever that
        // request would return.
        case GenreEtape::texte_liturgique: EXPECT_NE(source_du_texte(etape.cle), std::nullopt); break;
        case GenreEtape::cantique_choisi: EXPECT_TRUE(champ_de_cantique(etape.cle)); break;
        case GenreEtape::cantique_fixe: {
          // The key of a fixed hymn is itself a specification: "13:1" yields number 13, so the
          // labels must start with "Cantique 13" and "Hira 13".
          const auto spec = lire_specification(etape.cle);
          ASSERT_TRUE(spec) << spec.error();
          EXPECT_TRUE(etape.libelle_fr.starts_with("Cantique " + std::to_string(spec->numero)));
          EXPECT_TRUE(etape.libelle_mg.starts_with("Hira " + std::to_string(spec->numero)));
          break;
        }
        default: break;
      }
    }
  }
}

TEST(Deroulements, SansPasteur) {
  // The exact text pins the shape of the answer, an array of [identifier, name] pairs. Adding an
  // order of service means updating this line.
  EXPECT_EQ(commandes::commande_deroulements().value().dump(), R"([["sans_pasteur","Culte sans pasteur"]])");
  auto etapes = etapes_du_deroulement("sans_pasteur");
  ASSERT_TRUE(etapes);
  // Quelques cantiques fixés par le déroulement, où qu'ils soient.
  struct Cas {
    const char* cle;
    const char* libelle_fr;
    const char* libelle_mg;
  };
  for (const Cas& c : std::vector<Cas>{{"13:1", "Cantique 13 (1re strophe)", "Hira 13 (andininy voalohany)"},
                                       {"175", "Cantique 175", "Hira 175"},
                                       {"471", "Cantique 471", "Hira 471"}}) {
    SCOPED_TRACE(c.cle);
    // The search compares the `cle` field only and stops at the first step that has it.
    const auto it = std::ranges::find(*etapes, std::string(c.cle), &Etape::cle);
    ASSERT_NE(it, etapes->end());
    EXPECT_EQ(it->genre, GenreEtape::cantique_fixe);
    EXPECT_EQ(it->libelle_fr, c.libelle_fr);
    EXPECT_EQ(it->libelle_mg, c.libelle_mg);
  }
  // The capital S is enough to make the identifier unknown, and the error lists the valid ones.
  auto inconnu = etapes_du_deroulement("Sans_pasteur");
  ASSERT_FALSE(inconnu);
  EXPECT_EQ(inconnu.error(), "Déroulement inconnu : « Sans_pasteur » (disponible : sans_pasteur)");
}
