// Textes liturgiques : sous-sections, dernière partie des chants, credo choisi, Notre Père du catéchisme.

#include <gtest/gtest.h>

#include <map>

#include "commandes/commandes_contenu.hpp"
#include "contenu/deroulements.hpp"
#include "contenu/liturgie.hpp"

using namespace orisande;
using namespace orisande::contenu;

namespace {

const Json liturgie_fr = Json::parse(R"J({"subsections":[
  {"title":"Prière introductive","lines":["#Prions","Seigneur, &nbsp;ouvre nos cœurs.<br>Amen.","- - -"]},
  {"title":"Évangile","lines":["#Lecture","Gloire à toi.","#Après l'Évangile","Louange à toi, ô Christ."]},
  {"title":"Confession de foi","lines":["#a) Symbole des Apôtres","Je crois en Dieu.","Suite ignorée.","#b) Symbole de Nicée","#(debout)","Nous croyons en un seul Dieu."]}
]})J");
const Json liturgie_mg = Json::parse(R"J({"subsections":[
  {"title":"Vavaka","lines":["Tompo ô.","=== ==="]},
  {"title":"Filazantsara","lines":["Voninahitra.","#Aorian'ny Filazantsara","Dera anie."]}
]})J");

struct Appels {
  std::vector<std::string> chemins;
  std::map<std::string, Json> documents;
  ObtenirLiturgie obtenir() {
    return [this](std::string_view texte, std::string_view langue, unsigned numero) -> Resultat<Json> {
      const std::string chemin = std::string(texte) + "/" + std::string(langue) + "/" + std::to_string(numero);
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
  EXPECT_EQ(priere->fr, (std::vector<std::string>{"§Prions", "Seigneur, ouvre nos cœurs.", "Amen."}));
  EXPECT_EQ(priere->mg, (std::vector<std::string>{"Tompo ô."}));
  EXPECT_EQ(a.chemins, (std::vector<std::string>{"LIT/fr/0", "LIT/mg/0"}));

  // Le chant : depuis la dernière ligne introductive.
  auto chant = texte_de_la_liturgie(a.obtenir(), "chant_evangile", "");
  ASSERT_TRUE(chant);
  EXPECT_EQ(chant->fr, (std::vector<std::string>{"§Après l'Évangile", "Louange à toi, ô Christ."}));
  EXPECT_EQ(chant->mg, (std::vector<std::string>{"§Aorian'ny Filazantsara", "Dera anie."}));

  // Troisième sous-section française, sans sous-section malgache à cette place : côté malgache vide.
  auto credo = texte_de_la_liturgie(a.obtenir(), "confession_de_foi", "apostolique");
  ASSERT_TRUE(credo);
  EXPECT_EQ(credo->fr, (std::vector<std::string>{"Je crois en Dieu."}));
  EXPECT_TRUE(credo->mg.empty());
}

TEST(Liturgie, CredoSelonLaVariante) {
  const std::vector<std::string> lignes = {"§a) Apôtres", "Je crois.", "§§B) Nicée", "§(debout)", "Nous croyons."};
  struct Cas {
    const char* variante;
    const char* ligne;
    const char* sous_fr;
  };
  for (const Cas& c : std::vector<Cas>{{"nicee", "Nous croyons.", "Symbole de Nicée"},
                                       {"NICÉE", "Nous croyons.", "Symbole de Nicée"},
                                       {"apostolique", "Je crois.", "Symbole des Apôtres"},
                                       {"ni", "Je crois.", "Symbole des Apôtres"},
                                       {"", "Je crois.", "Symbole des Apôtres"}}) {
    SCOPED_TRACE(c.variante);
    EXPECT_EQ(credo_choisi(lignes, c.variante), std::vector<std::string>{c.ligne});
    EXPECT_EQ(sous_titres_credo(c.variante).first, c.sous_fr);
  }
  EXPECT_TRUE(credo_choisi({"Je crois."}, "apostolique").empty());
  EXPECT_TRUE(credo_choisi({"§a) Apôtres", "§fin"}, "apostolique").empty());
}

TEST(Liturgie, SousSectionIntrouvableEtCleInconnue) {
  Appels a;
  a.documents = {{"LIT/fr/0", Json::parse(R"J({"subsections":[{"title":"Autre"}]})J")}, {"LIT/mg/0", Json::object()}};
  auto r = texte_de_la_liturgie(a.obtenir(), "priere_finale", "");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Sous-section « PRIERE FINALE » introuvable dans LIT/0");
  auto inconnu = texte_de_la_liturgie(a.obtenir(), "benediction", "");
  ASSERT_FALSE(inconnu);
  EXPECT_EQ(inconnu.error(), "Texte liturgique inconnu : benediction");
  // Une requête qui échoue : son texte tel quel.
  Appels vide;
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
  EXPECT_EQ(r->fr, std::vector<std::string>{"Notre Père qui es aux cieux,"});
  EXPECT_TRUE(r->mg.empty());
  EXPECT_EQ(a.chemins, (std::vector<std::string>{"KAT/fr/2", "KAT/mg/2"}));

  // Un saut de ligne dans une ligne « # » (écrit « \\n », en <br> ou en vrai saut) : une seule ligne.
  a.documents["KAT/mg/2"] =
      Json::parse(R"J({"subsections":[{"lines":["#Ray ô,\nizay<br>any","#an-danitra\\n\\n"]}]})J");
  r = texte_de_la_liturgie(a.obtenir(), "notre_pere", "");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->mg, std::vector<std::string>{"Ray ô, izay any an-danitra"});
}

TEST(Liturgie, LignesSauteesEtCoupees) {
  const Json lignes =
      Json::parse(R"J(["-- titre", "=====", "#", "# &lt;b&gt;Debout&lt;/b&gt;", "Un\\nDeux<br/> ", 3, null, "  ",
                       "#Après\\n l'Évangile<br>\n", "#<br>"])J");
  // Une ligne « # » reste une seule ligne introductive, ses sauts devenus des blancs.
  EXPECT_EQ(lignes_liturgiques(lignes), (std::vector<std::string>{"§Debout", "Un", "Deux", "§Après l'Évangile"}));
  EXPECT_TRUE(lignes_liturgiques(Json("texte")).empty());
  EXPECT_EQ(derniere_partie({"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST(Deroulements, SansPasteur) {
  EXPECT_EQ(commandes::commande_deroulements().value().dump(), R"([["sans_pasteur","Culte sans pasteur"]])");
  auto etapes = etapes_du_deroulement("sans_pasteur");
  ASSERT_TRUE(etapes);
  ASSERT_EQ(etapes->size(), 38u);
  EXPECT_EQ(etapes->front().libelle_fr, "Programme du culte");
  EXPECT_EQ((*etapes)[15].libelle_fr, "Cantique 13 (1re strophe)");
  EXPECT_EQ((*etapes)[15].cle, "13:1");
  EXPECT_EQ((*etapes)[20].libelle_fr, "Cantique 175");
  EXPECT_EQ((*etapes)[20].libelle_mg, "Hira 175");
  EXPECT_EQ((*etapes)[33].cle, "471");
  EXPECT_EQ(etapes->back().cle, "priere_finale");
  auto inconnu = etapes_du_deroulement("Sans_pasteur");
  ASSERT_FALSE(inconnu);
  EXPECT_EQ(inconnu.error(), "Déroulement inconnu : « Sans_pasteur » (disponible : sans_pasteur)");
}
