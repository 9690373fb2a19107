/*
 * Checks how Bible references typed by hand become book ids and verse segments, and how segments
 * are written back as a label. Both tables of references run against one index, filled from the
 * French book list and then the Malagasy one. Abbreviations and candidate lists depend on the
 * books in that index, so adding or renaming a book in the JSON can change expected results far
 * below.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/bible.hpp"

namespace orisande::contenu {
namespace {

// Mixes regular books with irregular entries that loading must survive: an empty or absent
// local_key, a numeric id and an element that is not an object.
const Json livres_fr = Json::parse(R"({"books": [
  {"id": "JHN", "local_key": "jean", "name": "Jean"},
  {"id": "1PE", "local_key": "1pierre", "name": "1 Pierre"},
  {"id": "ROM", "local_key": "romains", "name": "Épître aux Romains"},
  {"id": "2KI", "local_key": "", "name": "II Rois"},
  {"id": "1JN", "local_key": "1jean", "name": "1 Jean"},
  {"id": "PSA", "name": "Psaumes"},
  {"id": "PRO", "name": "Proverbes"},
  {"id": 5, "name": "Nombre"},
  "pas un objet"
]})");
// PSA is named "Jean" here on purpose, to collide with the French name of JHN.
const Json livres_mg = Json::parse(R"({"books": [
  {"id": "JHN", "local_key": "jaona", "name": "Jaona"},
  {"id": "ROM", "local_key": "romana", "name": "Romana"},
  {"id": "PSA", "name": "Jean"}
]})");

// The loading order counts: the first entry for a key wins, so French comes first and "jean" stays
// with JHN.
IndexLivres index_de_test() {
  IndexLivres index;
  ajouter_livres(index, livres_fr);
  ajouter_livres(index, livres_mg);
  return index;
}

// Keys are names in lower case without accents or spaces: "Épître aux Romains" is found under
// "epitreauxromains".
TEST(IndexLivres, PremiereEntreeGagne) {
  const IndexLivres index = index_de_test();
  EXPECT_EQ(index.at("jhn"), "JHN");
  EXPECT_EQ(index.at("jean"), "JHN");  // le nom malgache « Jean » de PSA arrive après
  EXPECT_EQ(index.at("epitreauxromains"), "ROM");
  EXPECT_EQ(index.at("iirois"), "2KI");
  EXPECT_EQ(index.at("jaona"), "JHN");
  EXPECT_EQ(index.at("nombre"), "");  // un « id » qui n'est pas un texte se lit vide
  EXPECT_FALSE(index.contains(""));

  IndexLivres vide;
  // "books" as an object, or a root that is an array, adds nothing and raises no error.
  ajouter_livres(vide, Json::parse(R"({"books": {"id": "JHN"}})"));
  ajouter_livres(vide, Json::array());
  EXPECT_TRUE(vide.empty());
}

TEST(LireReference, Acceptees) {
  struct Cas {
    std::string reference;
    std::vector<SegmentBiblique> attendu;
  };
  // A segment holds the book, chapter, first and last verse; a lone verse fills both ends. A range
  // that runs backwards, 18-16, shrinks to 18. In "4 5 6" the first two numbers form the range and
  // the third is dropped. A number too large to read is skipped, so "99999999999-2" leaves verse
  // 2. The last case, 4000000000, exceeds a signed 32-bit integer.
  const std::vector<Cas> cas = {
      {"Jean 5:1-14", {{"JHN", 5, 1, 14}}},
      {"1 Pierre 2:1-5", {{"1PE", 2, 1, 5}}},
      {"Jean 3:16-18, 20", {{"JHN", 3, 16, 18}, {"JHN", 3, 20, 20}}},
      {"Jean 3 16\u201321", {{"JHN", 3, 16, 21}}},
      {"Jean 3:18-16", {{"JHN", 3, 18, 18}}},
      {"Jean 3:16-4:2", {{"JHN", 3, 16, 16}}},
      {"Jean 3:16 - 18; 20", {{"JHN", 3, 16, 18}, {"JHN", 3, 20, 20}}},
      {"Jean 3,16", {{"JHN", 3, 16, 16}}},
      {"  jean   3 :  16  ", {{"JHN", 3, 16, 16}}},
      {"epitre aux romains 8:18-25", {{"ROM", 8, 18, 25}}},
      {"ROMAINS 8:18", {{"ROM", 8, 18, 18}}},
      {"Rom 8:18", {{"ROM", 8, 18, 18}}},
      {"Romana 8:18", {{"ROM", 8, 18, 18}}},
      {"2 Rois 4:1", {{"2KI", 4, 1, 1}}},
      {"2Rois 4:1", {{"2KI", 4, 1, 1}}},
      {"1 Jean 4:7", {{"1JN", 4, 7, 7}}},
      {"Jean 03:016", {{"JHN", 3, 16, 16}}},
      {"Ps 1:1", {{"PSA", 1, 1, 1}}},
      {"1 J 1:1", {{"1JN", 1, 1, 1}}},
      {"Pr, 1:1", {{"PRO", 1, 1, 1}}},
      {"Jean 3:a-1, 4 5 6, b", {{"JHN", 3, 1, 1}, {"JHN", 3, 4, 5}}},
      {"Jean 3:99999999999-2, 7", {{"JHN", 3, 2, 2}, {"JHN", 3, 7, 7}}},
      {"Jean 3:\u0661\u0662-5", {{"JHN", 3, 5, 5}}},
      {"Jean 3:1-4000000000", {{"JHN", 3, 1, 4000000000u}}},
  };
  const IndexLivres index = index_de_test();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.reference);
    const auto r = lire_reference(c.reference, index);
    // Prints the parser's message on failure and stops before the result is dereferenced.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.attendu);
  }
}

TEST(LireReference, Refusees) {
  struct Cas {
    std::string reference;
    std::string erreur;
  };
  // The message tells how far reading got: the general form did not match, the chapter has no
  // usable value, no verse was found, or the book is unknown. Candidates are listed only when
  // there are some, and in id order: "P" gives PRO before PSA although the JSON lists PSA first.
  const std::vector<Cas> cas = {
      {"Psaume 23", "Référence biblique illisible : « Psaume 23 » (attendu : Livre chapitre:versets)"},
      {"Jean x:1", "Référence biblique illisible : « Jean x:1 » (attendu : Livre chapitre:versets)"},
      {"", "Référence biblique illisible : «  » (attendu : Livre chapitre:versets)"},
      {"4 Rois 1:1", "Référence biblique illisible : « 4 Rois 1:1 » (attendu : Livre chapitre:versets)"},
      {"Jean 3:16\n17", "Référence biblique illisible : « Jean 3:16\n17 » (attendu : Livre chapitre:versets)"},
      {"Jean 12345678901:1", "chapitre invalide"},
      {"Jean \u0663:1", "chapitre invalide"},
      {"Jean 3:a-b", "Aucun verset dans la référence : « Jean 3:a-b »"},
      {"Jean 3:,;", "Aucun verset dans la référence : « Jean 3:,; »"},
      {"Luc 1:1", "Livre biblique inconnu : « Luc »"},
      {"P 1:1", "Livre biblique inconnu : « P » (candidats : PRO, PSA)"},
      {"1 1:1", "Livre biblique inconnu : « 1  » (candidats : 1JN, 1PE, 2KI)"},
      {"!! 1:1", "Livre biblique inconnu : « !! »"},
  };
  const IndexLivres index = index_de_test();
  for (const auto& c : cas) {
    SCOPED_TRACE(c.reference);
    const auto r = lire_reference(c.reference, index);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.erreur);
  }
}

// The chapter is repeated for each segment, a lone verse is written without a dash, and an empty
// book name leaves the leading space in place.
TEST(LibelleReference, Segments) {
  EXPECT_EQ(libelle_reference("Jean", {{"JHN", 3, 16, 18}, {"JHN", 3, 20, 20}}), "Jean 3 : 16-18, 3 : 20");
  EXPECT_EQ(libelle_reference("Romains", {{"ROM", 8, 18, 25}}), "Romains 8 : 18-25");
  EXPECT_EQ(libelle_reference("", {{"ROM", 8, 18, 18}}), " 8 : 18");
}

}  // namespace
}  // namespace orisande::contenu
