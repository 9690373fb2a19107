// Découpage des textes en slides : tailles candidates, hauteur estimée, prose, lectures, strophes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commun/utf8.hpp"
#include "slides/pagination.hpp"

namespace orisande::slides {
namespace {

using namespace orisande::modele;

using Tailles = std::vector<std::uint32_t>;

/// Un mot répété jusqu'à `n` caractères exactement, sans ponctuation.
std::string texte_de(std::size_t n, char lettre = 'a') {
  std::string s;
  while (s.size() < n) s += (s.size() % 8 == 7) ? ' ' : lettre;
  if (!s.empty() && s.back() == ' ') s.back() = lettre;
  return s;
}

/// Une phrase de `n` caractères, point final compris.
std::string phrase_de(std::size_t n, char lettre = 'a') { return texte_de(n - 1, lettre) + "."; }

Paragraphe normal(std::string texte) { return {std::move(texte), StyleParagraphe::normal, std::nullopt}; }

std::size_t caracteres(const std::string& s) { return commun::nombre_caracteres(s); }

TEST(TaillesCandidates, SelonLaTailleMinimale) {
  struct Cas {
    std::uint32_t minimale;
    Tailles attendu;
  };
  const std::vector<Cas> cas = {
      {26, {36, 34, 32, 30, 28, 26}},
      {27, {36, 34, 32, 30, 28, 27}},
      {25, {36, 34, 32, 30, 28, 26, 25}},
      {22, {36, 34, 32, 30, 28, 26, 24, 22}},
      {18, {36, 34, 32, 30, 28, 26, 24, 22, 20, 18}},
      {12, {36, 34, 32, 30, 28, 26, 24, 22, 20, 18}},
      {0, {36, 34, 32, 30, 28, 26, 24, 22, 20, 18}},
      {36, {36}},
      {35, {36, 35}},
      {40, {36}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.minimale);
    EXPECT_EQ(tailles_candidates(c.minimale), c.attendu);
  }
  EXPECT_EQ(tailles_cantique(), (Tailles{40, 38, 36, 34, 32, 30, 28, 26, 24, 22, 20}));
}

TEST(HauteurColonne, CaracteresParLigne) {
  const std::vector<std::pair<double, std::size_t>> cas = {{26, 31}, {36, 23}, {34, 24}, {28, 29}, {25, 33},
                                                           {20, 41}, {18, 46}, {40, 20}, {1000, 1}};
  for (const auto& [taille, attendu] : cas) {
    SCOPED_TRACE(taille);
    EXPECT_EQ(caracteres_par_ligne(taille), attendu);
  }
}

TEST(HauteurColonne, EstimationEtEspacements) {
  // Hauteurs en pouces : une ligne de 26 points vaut 29,9 points d'interligne, soit 0,4152777… pouce.
  constexpr double une_ligne_26 = 0.41527777777777775;
  constexpr double deux_lignes_26 = 0.8305555555555555;
  EXPECT_EQ(hauteur_colonne({}, 26), 0.0);
  // 31 caractères : une ligne ; 32 : deux ; un verset numéroté compte 4 caractères de plus.
  EXPECT_DOUBLE_EQ(hauteur_colonne({normal(texte_de(31))}, 26), une_ligne_26);
  EXPECT_DOUBLE_EQ(hauteur_colonne({normal(texte_de(32))}, 26), deux_lignes_26);
  EXPECT_DOUBLE_EQ(hauteur_colonne({{texte_de(27), StyleParagraphe::verset, 1u}}, 26), une_ligne_26);
  EXPECT_DOUBLE_EQ(hauteur_colonne({{texte_de(28), StyleParagraphe::verset, 1u}}, 26), deux_lignes_26);
  EXPECT_DOUBLE_EQ(hauteur_colonne({normal("")}, 26), une_ligne_26);
  // Les caractères, pas les octets : 31 « é » tiennent sur une ligne.
  std::string accents;
  for (int i = 0; i < 31; ++i) accents += "é";
  EXPECT_DOUBLE_EQ(hauteur_colonne({normal(accents)}, 26), une_ligne_26);
  // Après le premier paragraphe : 8 points d'espace, 2 seulement avant une ligne de cantique.
  const Paragraphe ligne{"x", StyleParagraphe::ligne, std::nullopt};
  const Paragraphe intro{"x", StyleParagraphe::intro, std::nullopt};
  // 8 + 2 + 2 points d'espace et 4 lignes de 23 points : 104 points, soit 1,444… pouce.
  EXPECT_DOUBLE_EQ(hauteur_colonne({intro, normal("x"), ligne, ligne}, 20), 1.4444444444444444);
  // 8 points d'espace et 2 lignes de 23 points : 54 points, soit 0,75 pouce.
  EXPECT_DOUBLE_EQ(hauteur_colonne({ligne, intro}, 20), 0.75);
}

TEST(HauteurColonne, ExactementCinqPoucesTroisTient) {
  // À 38 points (21 caractères par ligne) : 2 + 2 + 2 + 1 + 1 lignes et 4 × 8 points d'espace
  // font 32/72 + 38 × 8 × 1,15/72 = 5,3 pouces exactement.
  std::vector<Paragraphe> colonne = {normal(texte_de(42)), normal(texte_de(42)), normal(texte_de(42)),
                                     normal(texte_de(21)), normal(texte_de(21))};
  EXPECT_DOUBLE_EQ(hauteur_colonne(colonne, 38), 5.3);
  EXPECT_TRUE(tient(colonne, {}, 38));
  EXPECT_TRUE(tient({}, colonne, 38));
  EXPECT_EQ(meilleure_taille(colonne, {}, {40, 38, 36}), 38u);

  colonne.back().texte += "b";  // une ligne de plus
  EXPECT_FALSE(tient(colonne, {}, 38));
  EXPECT_FALSE(tient({normal("x")}, colonne, 38));
  EXPECT_EQ(meilleure_taille(colonne, {}, {40, 38, 36}), 36u);
  EXPECT_EQ(meilleure_taille({normal(texte_de(5000))}, {}, {40, 38, 36}), 36u);  // rien ne tient : la dernière
}

TEST(MorceauxProse, PhrasesEtIntroductions) {
  struct Cas {
    std::string nom;
    std::vector<std::string> lignes;
    std::vector<Morceau> attendu;
  };
  const std::vector<Cas> cas = {
      {"introduction", {"§  Prions ensemble. Amen. "}, {{"Prions ensemble. Amen.", true, true}}},
      {"§ seul", {"§"}, {{"", true, true}}},
      {"§ au milieu n'introduit pas", {"Voir § 2"}, {{"Voir § 2", true, false}}},
      {"phrases",
       {"Notre Père ! Que ton nom soit sanctifié ; que ton règne vienne. Amen"},
       {{"Notre Père !", true, false},
        {"Que ton nom soit sanctifié ;", false, false},
        {"que ton règne vienne.", false, false},
        {"Amen", false, false}}},
      {"guillemets et parenthèses fermants",
       {"Il dit \"Venez.\" Puis (il partit.) Enfin.”"},
       {{"Il dit \"Venez.\"", true, false}, {"Puis (il partit.)", false, false}, {"Enfin.”", false, false}}},
      {"points de suspension", {"Et... alors?!"}, {{"Et...", true, false}, {"alors?!", false, false}}},
      {"sans ponctuation", {"  Gloire à Dieu  "}, {{"Gloire à Dieu", true, false}}},
      {"lignes vides", {"", "   ", "Fin."}, {{"Fin.", true, false}}},
      {"chaque ligne a son premier", {"A. B.", "C."}, {{"A.", true, false}, {"B.", false, false}, {"C.", true, false}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(morceaux_prose(c.lignes), c.attendu);
  }
}

TEST(MorceauxProse, PhrasesLonguesEnPropositions) {
  const std::string a90 = texte_de(90, 'a');
  const std::string b88 = texte_de(88, 'b');
  struct Cas {
    std::string nom;
    std::string phrase;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {"180 caractères avec virgule : entière",
       texte_de(89) + ", " + phrase_de(89, 'b'),
       {texte_de(89) + ", " + phrase_de(89, 'b')}},
      {"181 caractères avec virgule : coupée", a90 + ", " + b88 + ".", {a90 + ",", b88 + "."}},
      {"181 caractères sans , ; : : entière", phrase_de(181), {phrase_de(181)}},
      {"regroupement jusqu'à 180",
       texte_de(58, 'a') + ", " + texte_de(58, 'b') + ", " + texte_de(58, 'c') + ", " + phrase_de(60, 'd'),
       {texte_de(58, 'a') + ", " + texte_de(58, 'b') + ", " + texte_de(58, 'c') + ",", phrase_de(60, 'd')}},
      {"une proposition de plus de 180 reste seule",
       texte_de(200) + ": " + phrase_de(5, 'y'),
       {texte_de(200) + ":", phrase_de(5, 'y')}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto morceaux = morceaux_prose({c.phrase});
    std::vector<std::string> textes;
    for (const auto& m : morceaux) textes.push_back(m.texte);
    EXPECT_EQ(textes, c.attendu);
    ASSERT_FALSE(morceaux.empty());
    EXPECT_TRUE(morceaux[0].premier);
    for (std::size_t i = 1; i < morceaux.size(); ++i) EXPECT_FALSE(morceaux[i].premier);
  }
  EXPECT_EQ(caracteres(a90 + ", " + b88 + "."), 181u);
  EXPECT_EQ(caracteres(texte_de(89) + ", " + phrase_de(89, 'b')), 180u);
}

TEST(FusionnerMorceaux, PhrasesDUneLigneRejointes) {
  const std::vector<Morceau> morceaux = {
      {"Intro.", true, true}, {"A.", false, false},  // jamais joint à une introduction
      {"B.", false, false},   {"C.", true, false},  {"D.", false, false},
  };
  EXPECT_EQ(
      fusionner_morceaux(morceaux),
      (std::vector<Paragraphe>{{"Intro.", StyleParagraphe::intro, std::nullopt}, normal("A. B."), normal("C. D.")}));
  // Le premier morceau d'une slide ouvre toujours un paragraphe, même s'il continue une ligne.
  EXPECT_EQ(fusionner_morceaux({{"suite.", false, false}, {"fin.", false, false}}),
            (std::vector<Paragraphe>{normal("suite. fin.")}));
}

TEST(PartitionEquilibree, ParPoids) {
  const auto morceaux = [](std::vector<std::size_t> longueurs) {
    std::vector<Morceau> m;
    for (auto n : longueurs) m.push_back({texte_de(n), true, false});
    return m;
  };
  const auto tailles = [](const std::vector<std::vector<Morceau>>& groupes) {
    std::vector<std::size_t> t;
    for (const auto& g : groupes) t.push_back(g.size());
    return t;
  };
  struct Cas {
    std::string nom;
    std::vector<std::size_t> longueurs;
    std::size_t k;
    std::vector<std::size_t> attendu;
  };
  const std::vector<Cas> cas = {
      {"deux groupes égaux", {9, 9, 9, 9}, 2, {2, 2}},
      {"trois groupes", {9, 9, 9, 9}, 3, {1, 2, 1}},
      {"un seul morceau", {50}, 3, {1}},
      {"k = 1", {9, 9, 9}, 1, {3}},
      {"moins de groupes que demandé", {0, 0, 0, 99}, 4, {3, 1}},
      {"deux morceaux pour cinq groupes", {9, 9}, 5, {1, 1}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(tailles(partition_equilibree(morceaux(c.longueurs), c.k)), c.attendu);
  }
}

TEST(NombreSlidesGlouton, UnMorceauTropHautResteSeul) {
  std::vector<Morceau> morceaux;
  for (int i = 0; i < 12; ++i) morceaux.push_back({phrase_de(62), true, false});  // 2 lignes à 26 points
  EXPECT_EQ(nombre_slides_glouton(morceaux, 26), 3u);                             // 5 par slide
  EXPECT_EQ(nombre_slides_glouton({}, 26), 1u);
  EXPECT_EQ(nombre_slides_glouton({{phrase_de(2000), true, false}}, 26), 1u);
}

std::vector<std::size_t> paragraphes_par_slide(const std::vector<GroupeSlide>& slides, bool francais) {
  std::vector<std::size_t> n;
  for (const auto& s : slides) n.push_back(francais ? s.fr.size() : s.mg.size());
  return n;
}

std::vector<std::uint32_t> tailles_des(const std::vector<GroupeSlide>& slides) {
  std::vector<std::uint32_t> t;
  for (const auto& s : slides) t.push_back(s.taille);
  return t;
}

TEST(PaginerProse, TexteVide) {
  EXPECT_TRUE(paginer_prose({}, {}, 26).empty());
  EXPECT_TRUE(paginer_prose({"", "  "}, {" "}, 26).empty());
  const auto un_cote = paginer_prose({"Amen."}, {}, 26);
  ASSERT_EQ(un_cote.size(), 1u);
  EXPECT_EQ(un_cote[0], (GroupeSlide{{normal("Amen.")}, {}, 36}));
}

TEST(PaginerProse, CourteSurUneSlideAvecIntroduction) {
  const auto slides = paginer_prose({"§ Tous ensemble :", "Notre Père. Qui es aux cieux."},
                                    {"§ Miaraka :", "Rainay. Izay any an-danitra."}, 26);
  ASSERT_EQ(slides.size(), 1u);
  EXPECT_EQ(slides[0].fr, (std::vector<Paragraphe>{{"Tous ensemble :", StyleParagraphe::intro, std::nullopt},
                                                   normal("Notre Père. Qui es aux cieux.")}));
  EXPECT_EQ(slides[0].mg[1].texte, "Rainay. Izay any an-danitra.");
  EXPECT_EQ(slides[0].taille, 36u);
}

TEST(PaginerProse, DeuxSlidesCoteFrancaisTroisCoteMalgache) {
  // Paragraphes de 100 caractères : 4 lignes à 26 points, trois par slide.
  std::vector<std::string> fr(6, phrase_de(100, 'f'));
  std::vector<std::string> mg(9, phrase_de(100, 'm'));
  const auto slides = paginer_prose(fr, mg, 26);
  ASSERT_EQ(slides.size(), 3u);
  EXPECT_EQ(paragraphes_par_slide(slides, true), (std::vector<std::size_t>{2, 2, 2}));
  EXPECT_EQ(paragraphes_par_slide(slides, false), (std::vector<std::size_t>{3, 3, 3}));
  EXPECT_EQ(tailles_des(slides), (std::vector<std::uint32_t>{26, 26, 26}));
}

TEST(PaginerProse, PhrasesDUneLigneSurDeuxSlides) {
  // Une seule ligne source de six phrases de 100 caractères : deux slides de trois phrases,
  // rejointes en un paragraphe par slide.
  std::string ligne;
  for (char c : std::string("abcdef")) ligne += phrase_de(100, c) + " ";
  const auto slides = paginer_prose({ligne}, {}, 26);
  ASSERT_EQ(slides.size(), 2u);
  ASSERT_EQ(slides[0].fr.size(), 1u);
  ASSERT_EQ(slides[1].fr.size(), 1u);
  EXPECT_EQ(slides[0].fr[0].texte, phrase_de(100, 'a') + " " + phrase_de(100, 'b') + " " + phrase_de(100, 'c'));
  EXPECT_EQ(slides[1].fr[0].texte, phrase_de(100, 'd') + " " + phrase_de(100, 'e') + " " + phrase_de(100, 'f'));
  EXPECT_TRUE(slides[1].mg.empty());
}

TEST(PaginerProse, NouvelEssaiAvecUneSlideDePlus) {
  // Six paragraphes de 62 caractères puis six de 32 (deux lignes chacun à 26 points, cinq par
  // slide) : trois slides au remplissage, mais la répartition par poids en met six sur la
  // troisième ; le deuxième essai, à quatre slides, tient.
  std::vector<std::string> fr(6, phrase_de(62, 'l'));
  for (int i = 0; i < 6; ++i) fr.push_back(phrase_de(32, 'c'));
  const auto slides = paginer_prose(fr, {}, 26);
  ASSERT_EQ(slides.size(), 4u);
  EXPECT_EQ(paragraphes_par_slide(slides, true), (std::vector<std::size_t>{2, 3, 3, 4}));
  EXPECT_EQ(tailles_des(slides), (std::vector<std::uint32_t>{36, 34, 36, 36}));
  for (const auto& s : slides) EXPECT_TRUE(tient(s.fr, s.mg, 26));
}

TEST(PaginerProse, JamaisDeSlideSansTexte) {
  // Trois phrases courtes puis une phrase trop haute pour une slide : la répartition ne fait
  // que deux groupes quel que soit le nombre de slides essayé ; aucune slide vide n'est produite.
  const std::string longue = phrase_de(400, 'x');
  const auto slides = paginer_prose({"A. B. C. " + longue}, {"D."}, 26);
  ASSERT_EQ(slides.size(), 2u);
  EXPECT_EQ(slides[0], (GroupeSlide{{normal("A. B. C.")}, {normal("D.")}, 36}));
  EXPECT_EQ(slides[1], (GroupeSlide{{normal(longue)}, {}, 26}));  // acceptée à la taille minimale
}

TEST(PaginerLecture, VersetsJamaisCoupes) {
  EXPECT_TRUE(paginer_lecture({}, 26).empty());

  std::vector<VersetAPaginer> versets;
  for (std::uint32_t n = 1; n <= 7; ++n) versets.push_back({n, texte_de(100, 'f'), texte_de(100, 'm')});
  const auto slides = paginer_lecture(versets, 26);
  ASSERT_EQ(slides.size(), 3u);
  EXPECT_EQ(paragraphes_par_slide(slides, true), (std::vector<std::size_t>{3, 3, 1}));
  EXPECT_EQ(paragraphes_par_slide(slides, false), (std::vector<std::size_t>{3, 3, 1}));
  EXPECT_EQ(tailles_des(slides), (std::vector<std::uint32_t>{26, 26, 36}));
  EXPECT_EQ(slides[1].fr[0], (Paragraphe{texte_de(100, 'f'), StyleParagraphe::verset, 4u}));
  EXPECT_EQ(slides[2].mg[0], (Paragraphe{texte_de(100, 'm'), StyleParagraphe::verset, 7u}));
}

TEST(PaginerLecture, UnVersetTresLongALaPlusPetiteTaille) {
  // La plus petite taille candidate : la minimale, ramenée à 18 points au moins.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> cas = {{26, 26}, {25, 25}, {12, 18}};
  for (const auto& [minimale, attendue] : cas) {
    SCOPED_TRACE(minimale);
    const auto slides = paginer_lecture({{16, texte_de(3000), "Fohy."}}, minimale);
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0].taille, attendue);
    EXPECT_EQ(slides[0].fr[0].texte, texte_de(3000));
  }
}

TEST(PaginerLecture, LeCoteMalgacheDecideAussi) {
  const auto slides = paginer_lecture({{1, "Court.", texte_de(400)}, {2, "Court.", texte_de(400)}}, 26);
  ASSERT_EQ(slides.size(), 2u);
  EXPECT_EQ(slides[0].fr[0].numero, 1u);
  EXPECT_EQ(slides[1].fr[0].numero, 2u);
}

std::vector<std::string> textes_de(const std::vector<Paragraphe>& paragraphes) {
  std::vector<std::string> t;
  for (const auto& p : paragraphes) {
    EXPECT_EQ(p.style, StyleParagraphe::ligne);
    EXPECT_FALSE(p.numero.has_value());
    t.push_back(p.texte);
  }
  return t;
}

TEST(PaginerStrophe, LignesCoupeesAuDelaDe48Caracteres) {
  const std::string a30 = texte_de(30, 'a');
  const std::string b17 = texte_de(17, 'b');
  struct Cas {
    std::string nom;
    std::string ligne;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas = {
      {"48 caractères avec virgule : intacte, non rognée",
       " " + texte_de(28) + ", " + texte_de(16, 'b') + " ",
       {" " + texte_de(28) + ", " + texte_de(16, 'b') + " "}},
      {"49 caractères avec virgule : coupée", a30 + ", " + b17, {a30 + ",", b17}},
      {"longue sans ponctuation : une ligne rognée", "  " + texte_de(60) + " ", {texte_de(60)}},
      {"fermants après la ponctuation",
       texte_de(40) + "!) " + texte_de(10, 'y'),
       {texte_de(40) + "!)", texte_de(10, 'y')}},
      {"regroupement",
       "Ry Jeso, Tompo, Mpamonjy, Zanak'Andriamanitra, mihainoa anay izao.",
       {"Ry Jeso, Tompo, Mpamonjy, Zanak'Andriamanitra,", "mihainoa anay izao."}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto slides = paginer_strophe({c.ligne}, {});
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(textes_de(slides[0].fr), c.attendu);
  }
  EXPECT_EQ(caracteres(" " + texte_de(28) + ", " + texte_de(16, 'b') + " "), 48u);
  EXPECT_EQ(caracteres(a30 + ", " + b17), 49u);
}

TEST(PaginerStrophe, UneOuDeuxSlides) {
  EXPECT_EQ(paginer_strophe({}, {}), (std::vector<GroupeSlide>{}));

  // Règle : une slide quand la strophe tient à 20 points ou qu'elle a moins de quatre lignes ;
  // sinon deux moitiés, la première avec la ligne du milieu. Chaque slide prend la plus grande
  // taille de cantique où elle tient, 20 points sinon.
  struct Cas {
    std::string nom;
    std::vector<std::string> fr;
    std::vector<std::string> mg;
    std::vector<std::size_t> lignes_fr;
    std::vector<std::size_t> lignes_mg;
    std::vector<std::uint32_t> tailles;
  };
  const std::vector<Cas> cas = {
      // 500 caractères font 13 lignes à 20 points (41 par ligne) : 39 en tout, bien trop haut,
      // mais moins de quatre lignes de strophe.
      {"trois lignes trop longues : une slide",
       std::vector<std::string>(3, texte_de(500)),
       {"a", "b", "c"},
       {3},
       {3},
       {20}},
      {"trois lignes courtes", {"Ry Ray ô", "Mino aho", "Amen"}, {"x", "y", "z"}, {3}, {3}, {40}},
      // Quatre lignes qui ne tiennent pas à 20 points : coupées en deux, chaque moitié encore
      // trop haute (26 lignes) reste à 20 points.
      {"quatre lignes trop longues : deux slides",
       std::vector<std::string>(4, texte_de(500)),
       {"a", "b", "c", "d"},
       {2, 2},
       {2, 2},
       {20, 20}},
      // À 38 points, 21 caractères par ligne : 8 lignes, 4,86 pouces avec les espaces, dans
      // les 5,3 ; à 40 points (20 par ligne), 12 lignes débordent.
      {"quatre lignes de 41 caractères : une slide", std::vector<std::string>(4, texte_de(41)), {}, {4}, {0}, {38}},
      // Huit lignes de 45 caractères (deux lignes chacune à 20 points) : 5,305 pouces, trop
      // haut ; deux slides de quatre lignes.
      {"huit lignes de 45 caractères : deux slides",
       std::vector<std::string>(8, texte_de(45)),
       std::vector<std::string>(7, texte_de(45, 'm')),
       {4, 4},
       {4, 3},
       {36, 36}},
      // Huit lignes de 41 caractères, une ligne chacune à 20 points : 2,75 pouces.
      {"huit lignes de 41 caractères : une slide", std::vector<std::string>(8, texte_de(41)), {}, {8}, {0}, {20}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto slides = paginer_strophe(c.fr, c.mg);
    EXPECT_EQ(paragraphes_par_slide(slides, true), c.lignes_fr);
    EXPECT_EQ(paragraphes_par_slide(slides, false), c.lignes_mg);
    EXPECT_EQ(tailles_des(slides), c.tailles);
  }
}

}  // namespace
}  // namespace orisande::slides
