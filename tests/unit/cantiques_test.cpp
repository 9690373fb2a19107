/*
 * Checks the two readers behind a hymn: lire_specification turns a typed request such as "9:1-2"
 * into a number and an optional choice of strophes, and lire_document_hira turns a JSON document
 * into numbered strophes and a refrain. The first is strict and answers bad input with an error
 * text. The second is tolerant and skips or replaces what it cannot use. The tests run the two
 * separately, so no state passes from one to the other.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/cantiques.hpp"

namespace orisande::contenu {
namespace {

// Chosen strophes keep the typed order and repetitions: "9:2,1" gives 2 then 1, and "9:1 1" gives
// 1 twice. Commas and blanks, including the no-break space, separate them. A choice that names
// nothing, such as the reversed range "9:3-1" or a lone comma, becomes nullopt like a request
// without a colon. The largest accepted value is 4294967295, the limit of 32 bits.
TEST(LireSpecification, Acceptees) {
  using Choix = std::optional<std::vector<std::uint32_t>>;
  struct Cas {
    std::string spec;
    std::uint32_t numero;
    Choix strophes;
  };
  const std::vector<Cas> cas = {
      {"515", 515, std::nullopt},
      {"0515", 515, std::nullopt},
      {"13:1", 13, Choix{{1}}},
      {"13/1", 13, Choix{{1}}},
      {"9:1-2", 9, Choix{{1, 2}}},
      {"25 : 1, 3-4", 25, Choix{{1, 3, 4}}},
      {"13 : 1", 13, Choix{{1}}},
      {"  13 : 1  ", 13, Choix{{1}}},
      {"9:2,1", 9, Choix{{2, 1}}},
      {"9:1 1", 9, Choix{{1, 1}}},
      {"9:3-1", 9, std::nullopt},
      {"13:,", 13, std::nullopt},
      {"13: ", 13, std::nullopt},
      {"13:\n", 13, std::nullopt},
      {"9:1\u00a02", 9, Choix{{1, 2}}},
      {"9:4294967295", 9, Choix{{4294967295u}}},
      {"9:4294967294-4294967295", 9, Choix{{4294967294u, 4294967295u}}},
      {"4294967295", 4294967295u, std::nullopt},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.spec);
    const auto r = lire_specification(c.spec);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->numero, c.numero);
    EXPECT_EQ(r->strophes, c.strophes);
  }
}

// The overall form is judged first, and a failure there quotes the request. A request of the right
// form can still fail on a value: "9:1 - 3" leaves a dash standing alone, and 4294967296 exceeds
// 32 bits. Arabic-Indic digits pass the form but are not converted, hence the shorter messages.
// "13:" is refused although "13: " is accepted.
TEST(LireSpecification, Refusees) {
  struct Cas {
    std::string spec;
    std::string erreur;
  };
  const auto illisible = [](const std::string& s) {
    return "Cantique illisible : « " + s + " » (attendu : 515, 13:1 ou 9:1-2)";
  };
  const std::vector<Cas> cas = {
      {"abc", illisible("abc")},
      {"13:", illisible("13:")},
      {"", illisible("")},
      {"13:1a", illisible("13:1a")},
      {"-13", illisible("-13")},
      {"13;1", illisible("13;1")},
      {"9:1-2-3", "strophe invalide"},
      {"9:-", "strophe invalide"},
      {"9:1-", "strophe invalide"},
      {"9:-1", "strophe invalide"},
      {"9:1 - 3", "strophe invalide"},
      {"9:4294967296", "strophe invalide"},
      {"9:1-4294967296", "strophe invalide"},
      {"9:\u0661", "strophe invalide"},
      {"99999999999", "numéro invalide"},
      {"4294967296:1", "numéro invalide"},
      {"\u0661\u0662", "numéro invalide"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.spec);
    const auto r = lire_specification(c.spec);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.erreur);
  }
}

TEST(LireSpecification, TailleDuChoix) {
  // Un intervalle trop large pour être écrit numéro par numéro est refusé, sans rien allouer d'énorme.
  EXPECT_EQ(lire_specification("9:1-4000000000").error(), "strophe invalide");
  // This range holds 4294967296 numbers, a count that wraps to 0 in 32 bits, so the size has to be
  // computed in a wider type before it is compared with the limit.
  EXPECT_EQ(lire_specification("9:0-4294967295").error(), "strophe invalide");
  const auto juste = lire_specification("9:1-10000");
  ASSERT_TRUE(juste) << juste.error();
  ASSERT_EQ(juste->strophes->size(), strophes_choisies_max);
  EXPECT_EQ(juste->strophes->back(), 10000u);
  // The limit applies to the whole list, not to each range: 10000 + 1 is already too many.
  EXPECT_EQ(lire_specification("9:1-10000, 1").error(), "strophe invalide");
  // Here 9995 + 6 = 10001 numbers, although each range is within the limit on its own.
  EXPECT_EQ(lire_specification("9:5-9999, 1-6").error(), "strophe invalide");
  EXPECT_EQ(lire_specification("9:10-1, 3-1").value().strophes, std::nullopt);
}

// Such runs of blanks expose a reader that backtracks or recurses once per character. No duration
// is asserted, so mere slowness would show only in the running time.
TEST(LireSpecification, LonguesSuitesDeBlancs) {
  const std::string blancs(100000, ' ');
  EXPECT_EQ(lire_specification("9:" + blancs + "a").error(),
            "Cantique illisible : « 9:" + blancs + "a » (attendu : 515, 13:1 ou 9:1-2)");
  const auto r = lire_specification(blancs + "9 :" + blancs + "1," + blancs + "2" + blancs);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->strophes, (std::vector<std::uint32_t>{1, 2}));
}

// Optional members are written only when they are set, so an empty marker produces a strophe with
// no "marker" member at all.
Json strophe(std::vector<std::string> lignes, std::string marqueur = "", bool refrain = false, bool rappel = false) {
  Json s = {{"lines", lignes}};
  if (!marqueur.empty()) s["marker"] = marqueur;
  if (refrain) s["is_refrain"] = true;
  if (rappel) s["is_reminder"] = true;
  return s;
}

// A marker that reads as a 32-bit number is used as it is; otherwise the strophe takes its
// position among the counted ones. After markers 3 and 7, an unmarked strophe is therefore number
// 3, and numbers may repeat or go backwards. Refrains and reminders do not advance that position.
TEST(LireDocumentHira, Numerotation) {
  struct Cas {
    std::string nom;
    Json stanzas;
    std::vector<std::uint32_t> numeros;
  };
  const std::vector<Cas> cas = {
      {"marqueurs 1, 2, vide, x",
       Json::array({strophe({"a"}, "1"), strophe({"b"}, "2"), strophe({"c"}, ""), strophe({"d"}, "x")}),
       {1, 2, 3, 4}},
      {"marqueurs 3, 7, puis rien : le compteur",
       Json::array({strophe({"a"}, "3"), strophe({"b"}, "7"), strophe({"c"})}),
       {3, 7, 3}},
      {"marqueurs blancs, signe, trop grand, tiret",
       Json::array({strophe({"a"}, " 5 "), strophe({"b"}, "+6"), strophe({"c"}, "4294967296"), strophe({"d"}, "-"),
                    strophe({"e"}, "-7")}),
       {5, 6, 3, 4, 5}},
      {"refrains et rappels non comptés",
       Json::array({strophe({"r"}, "", true), strophe({"a"}), strophe({"rappel"}, "", false, true), strophe({"b"})}),
       {1, 2}},
      {"marqueur d'un autre genre", Json::array({Json{{"lines", {"a"}}, {"marker", 4}}}), {1}},
      {"élément qui n'est pas un objet, sans lignes", Json::array({"texte", Json::object()}), {1, 2}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const DocumentHira d = lire_document_hira(Json{{"stanzas", c.stanzas}});
    std::vector<std::uint32_t> numeros;
    for (const auto& s : d.strophes) numeros.push_back(s.numero);
    EXPECT_EQ(numeros, c.numeros);
  }
}

TEST(LireDocumentHira, LignesEtRefrain) {
  const Json document = {{"stanzas", Json::array({
                                         strophe({"", "  <br/> "}, "", true),  // refrain sans ligne : ignoré
                                         Json{{"lines", Json::array({"Ry <b>Jeso</b>", 5, nullptr, "", "ô&nbsp;!"})}},
                                         strophe({"Refrain 1"}, "", true),
                                         strophe({"Refrain 2"}, "", true),  // seul le premier compte
                                         Json{{"lines", "pas un tableau"}},
                                         Json{{"lines", {"x"}}, {"is_refrain", "true"}, {"is_reminder", 1}},
                                     })}};
  const DocumentHira d = lire_document_hira(document);
  // Of six elements, the three refrains are set aside, even the one left without lines. The last
  // element stays a strophe because "true" and 1 are not JSON booleans.
  ASSERT_EQ(d.strophes.size(), 3u);
  EXPECT_EQ(d.strophes[0].lignes, (std::vector<std::string>{"Ry Jeso", "ô !"}));
  // A strophe whose lines are not a list is kept without text, so it still holds its place in the
  // numbering.
  EXPECT_TRUE(d.strophes[1].lignes.empty());
  EXPECT_EQ(d.strophes[2].lignes, (std::vector<std::string>{"x"}));
  ASSERT_TRUE(d.refrain);
  EXPECT_EQ(*d.refrain, (std::vector<std::string>{"Refrain 1"}));

  // A document of the wrong shape gives an empty result rather than an error.
  for (const Json& sans : {Json::object(), Json{{"stanzas", Json::object()}}, Json::array(), Json("x")}) {
    const DocumentHira vide = lire_document_hira(sans);
    EXPECT_TRUE(vide.strophes.empty());
    EXPECT_FALSE(vide.refrain);
  }
}

}  // namespace
}  // namespace orisande::contenu
