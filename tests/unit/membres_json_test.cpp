/*
 * Exercises the JSON lookup helpers on one shared constant document, whose members differ in type
 * on purpose. Path lookups and by-name lookups are checked separately, and a missing or wrongly
 * typed value is expected as an empty string, null, false or nullopt.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/membres_json.hpp"

namespace orisande::contenu {
namespace {

const Json document = Json::parse(R"({
  "a": {"b": ["x", {"c": "profond"}], "d/e": "barre", "f~g": "tilde", "": "vide"},
  "n": 3, "neg": -3, "flottant": 3.0, "vrai": true, "chaine_true": "true", "un": 1
})");

TEST(Pointe, Chemins) {
  struct Cas {
    std::string pointeur;
    std::string attendu;  // texte pointé, vide sinon
  };
  // Array indices allow no leading zero, no "-" and no value beyond the array. In names "~1"
  // stands for "/" and "~0" for "~", so "/a/d~1e" reaches the member "d/e".
  const std::vector<Cas> cas = {
      {"/a/b/0", "x"},      {"/a/b/1/c", "profond"}, {"/a/d~1e", "barre"},
      {"/a/f~0g", "tilde"}, {"/a/", "vide"},         {"/a/b/01", ""},
      {"/a/b/2", ""},       {"/a/b/-", ""},          {"/a/b/x", ""},
      {"a/b", ""},          {"/a/d~2e", ""},         {"/a/d~", ""},
      {"/n/0", ""},         {"/absent/x", ""},       {"/a/b/18446744073709551617", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pointeur);
    EXPECT_EQ(texte_pointe(document, c.pointeur), c.attendu);
  }
  // Addresses are compared: the empty pointer must give the document itself, not an equal copy.
  EXPECT_EQ(pointe(document, ""), &document);
  ASSERT_NE(pointe(document, "/a/b"), nullptr);
  EXPECT_TRUE(pointe(document, "/a/b")->is_array());
}

TEST(MembresJson, TextesDrapeauxEntiers) {
  EXPECT_EQ(texte_membre(document, "chaine_true"), "true");
  EXPECT_EQ(texte_membre(document, "n"), "");
  // Lookup by name does not index arrays, whereas the pointer "/a/b/0" does.
  EXPECT_EQ(texte_membre(Json::array({"a"}), "0"), "");
  EXPECT_EQ(membre(Json("x"), "x"), nullptr);
  EXPECT_TRUE(drapeau(document, "vrai"));
  EXPECT_FALSE(drapeau(document, "chaine_true"));
  EXPECT_FALSE(drapeau(document, "un"));
  EXPECT_FALSE(drapeau(document, "absent"));
  EXPECT_EQ(entier_non_negatif(document["n"]), 3u);
  EXPECT_EQ(entier_non_negatif(document["neg"]), std::nullopt);
  // 3.0 is refused although its value is whole, because it is stored as floating point.
  EXPECT_EQ(entier_non_negatif(document["flottant"]), std::nullopt);
  EXPECT_EQ(entier_non_negatif(document["vrai"]), std::nullopt);
  EXPECT_EQ(entier_non_negatif(Json(std::int64_t{7})), 7u);
  EXPECT_EQ(entier_non_negatif(Json::parse("18446744073709551615")), 18446744073709551615u);
}

}  // namespace
}  // namespace orisande::contenu
