/*
 * Runs the text functions on fixed inputs, mostly through tables of entry and expected result. The
 * cases cover cleaning of marked-up text, literal replacement, a reduced form for comparison,
 * Unicode case and trimming, and strict reading of 32-bit integers. One test changes the process
 * locale for the length of a block and needs the Turkish locale installed.
 */
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outils_test.hpp"
#include "textes/nombres.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::textes {
namespace {

struct Cas {
  std::string entree;
  std::string attendu;
};

// The order of the steps shows in the results. "&lt;b&gt;" vanishes, so entities are decoded
// before tags are removed; "&amp;lt;" stops at "&lt;", so a decoded ampersand must not start a
// second decoding.
TEST(NettoyerTexte, Etapes) {
  const std::vector<Cas> cas = {
      {"Ry Jeso<br/>malala&nbsp;  ô", "Ry Jeso\nmalala ô"},
      {"a &amp;lt; b", "a &lt; b"},
      {"&lt;b&gt;gras&lt;/b&gt;", "gras"},
      {R"(l\'amour\nde Dieu)", "l'amour\nde Dieu"},
      {"&apos;a&#39; &quot;b&quot; &gt;", "'a' \"b\" >"},
      {"un<BR>deux<br  />trois<Br/>quatre", "un\ndeux\ntrois\nquatre"},
      {"<p class=\"x\">Texte</p>", "Texte"},
      {"a \t\u00a0 b", "a b"},
      {"a  \n  b", "a\nb"},
      {"a \n\n b", "a\n\nb"},
      {"  \n\u2003 texte \u3000\n ", "texte"},
      {"", ""},
      {"a < b", "a < b"},
      {"\\\\nx", "\\\nx"},
      // Un seul des blancs que les expressions reprennent : chacun suffit à les faire passer.
      {"a\tb", "a b"},
      {"a\u00a0b", "a b"},
      {"a  b", "a b"},
      {"a \nb", "a\nb"},
      {"a\n b", "a\nb"},
      {"Ry Jeso malala\nô", "Ry Jeso malala\nô"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(nettoyer_texte(c.entree), c.attendu);
  }
}

TEST(NettoyerTexte, UTF8InvalideRemplace) {
  // The expected text is split in two literals because the "b" would otherwise be read as another
  // hexadecimal digit of \xBD.
  EXPECT_EQ(nettoyer_texte("a\xff<b>b</b>"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(NettoyerTexte, LongTexteSansBaliseFermee) {
  // Un « < » sans « > » ne doit pas coûter un temps quadratique ni faire échouer l'étape.
  const std::string texte = "<" + std::string(200000, 'a');
  EXPECT_EQ(nettoyer_texte(texte), texte);
}

TEST(RemplacerLitteral, GaucheADroiteSansChevauchement) {
  // The first two letters become "b" and the search resumes after them, leaving one "a". An empty
  // pattern, below, returns the text unchanged.
  EXPECT_EQ(remplacer_litteral("aaa", "aa", "b"), "ba");
  EXPECT_EQ(remplacer_litteral("&amp;lt;", "&amp;", "&"), "&lt;");
  EXPECT_EQ(remplacer_litteral("abc", "", "x"), "abc");
  EXPECT_EQ(remplacer_litteral("", "a", "x"), "");
}

// Accented letters lose their mark, but "ß" has no canonical decomposition and drops out whole, as
// do non-ASCII digits. A text of punctuation alone gives "", so all such texts compare equal.
TEST(FormeComparable, Cas) {
  const std::vector<Cas> cas = {
      {"Épître aux Romains", "epitreauxromains"},
      {"1 Pierre", "1pierre"},
      {"Ry Jesô!", "ryjeso"},
      {"Ry Jeso!", "ryjeso"},
      {"", ""},
      {"!?… — ,;", ""},
      {"ROMAINS", "romains"},
      {"  epitre   aux romains ", "epitreauxromains"},
      {"İSTANBUL", "istanbul"},
      {"Straße", "strae"},
      {"\u212A", "k"},  // signe kelvin : sa décomposition canonique est « K »
      {"١٢٣ 123", "123"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(forme_comparable(c.entree), c.attendu);
  }
}

TEST(Unicode, CasseComplete) {
  EXPECT_EQ(majuscules("straße"), "STRASSE");
  // The last sigma becomes "ς" and not "σ", which a mapping of each letter without its context
  // would miss.
  EXPECT_EQ(minuscules("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(minuscules("TRINITÉ"), "trinité");
  EXPECT_EQ(majuscules("iı"), "II");
}

TEST(Unicode, IndependanteDeLaLocaleTurque) {
  std::string minus, majus, forme;
  {
    const test::LocaleTemporaire turque("tr_TR.UTF-8");
    // La locale manquante est une faute de la machine de test (scripts/paquets.sh la crée).
    ASSERT_TRUE(turque.active()) << "locale tr_TR.UTF-8 absente de cette machine";
    // Under Turkish rules "I" would become "ı" and "i" would become "İ"; the plain results must
    // hold while that locale is active.
    minus = minuscules("I");
    majus = majuscules("i");
    forme = forme_comparable("IIRois");
  }
  EXPECT_EQ(minus, "i");
  EXPECT_EQ(majus, "I");
  EXPECT_EQ(forme, "iirois");
}

TEST(Unicode, Rogner) {
  EXPECT_EQ(rogner(" \t\u00a0\u2003x y\n\u3000"), "x y");
  EXPECT_EQ(rogner("\u2003"), "");
  EXPECT_EQ(rogner(""), "");
  EXPECT_EQ(rogner("é"), "é");
}

TEST(LireEntierU32, Cas) {
  struct CasNombre {
    std::string texte;
    // Allows one leading "+", which must still be followed by digits.
    bool plus;
    std::optional<std::uint32_t> attendu;
  };
  // 4294967295 is 2^32 - 1, the largest value that fits; one more gives nullopt instead of
  // wrapping to 0. The leading zero of "0515" does not switch to octal.
  const std::vector<CasNombre> cas = {
      {"0515", false, 515},
      {"4294967295", false, 4294967295u},
      {"4294967296", false, std::nullopt},
      {"99999999999", false, std::nullopt},
      {"", false, std::nullopt},
      {"+3", false, std::nullopt},
      {"+3", true, 3},
      {"+", true, std::nullopt},
      {"١٢", false, std::nullopt},
      {"1 2", false, std::nullopt},
      {"-1", false, std::nullopt},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(lire_entier_u32(c.texte, c.plus), c.attendu);
  }
}

}  // namespace
}  // namespace orisande::textes
