/*
 * Compares the title functions with tables of codes and exact expected texts. In the French and
 * Malagasy tables a code ends in one of three ways: a fixed title, a numbered Sunday built from a
 * Roman numeral, or plain word-by-word capitalisation. That last form and the numeral reading also
 * have tables of their own. One more test repeats two conversions under a Turkish locale, whose
 * case rules differ.
 */
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contenu/titres.hpp"
#include "outils_test.hpp"

namespace orisande::contenu {
namespace {

struct Cas {
  std::string code;
  std::string attendu;
};

TEST(TitreFrancais, FetesMotifEtRepli) {
  // Matching is exact: lower case or a trailing newline sends a code to the fallback, which adds
  // no accent. AV does not always mean "avant": DIMANCHE_IX_AV_EPIPHANIE expects "après", and
  // Advent gives "de l'Avent" with or without it.
  const std::vector<Cas> cas = {
      {"DIMANCHE_II_AD_PAQUES", "2e dimanche après Pâques"},
      {"DIMANCHE_IV_AV_PAQUES", "4e dimanche avant Pâques"},
      {"DIMANCHE_III_PAQUES", "3e dimanche après Pâques"},
      {"DIMANCHE_I_AVENT", "1er dimanche de l'Avent"},
      {"DIMANCHE_II_AV_AVENT", "2e dimanche de l'Avent"},
      {"DIMANCHE_XXIV_AD_TRINITE", "24e dimanche après la Trinité"},
      {"DIMANCHE_IX_AV_EPIPHANIE", "9e dimanche après l'Épiphanie"},
      {"DIMANCHE_III_AV_NOEL", "3e dimanche avant Noel"},
      {"DIMANCHE_II_NOEL", "2e dimanche après Noel"},
      {"DIMANCHE_XLIX_AD_NOEL", "49e dimanche après Noel"},
      {"DIMANCHE_RAMEAUX", "Dimanche des Rameaux"},
      {"DIMANCHE_AD_NOEL", "Dimanche après Noël"},
      {"PAQUES", "Pâques"},
      {"JOUR_NOEL_II", "Jour de Noël (II)"},
      {"DIMANCHE_TOUSSAINT", "Dimanche de la Toussaint"},
      {"dimanche_ii_ad_paques", "Dimanche Ii Ad Paques"},
      {"paques", "Paques"},
      {"DIMANCHE_II_AD_PAQUES\n", "Dimanche Ii Ad Paques\n"},
      {"DIMANCHE_ii_PAQUES", "Dimanche Ii Paques"},
      {"JOUR_NOEL", "Jour Noel"},
      {"", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(titre_francais(c.code), c.attendu);
  }
}

TEST(TitreMalgache, FetesMotifEtRepli) {
  const std::vector<Cas> cas = {
      {"ALAHADY_II_AO_PASKA", "Alahady faha-2 aorian'ny Paska"},
      {"ALAHADY_III_AL_PASKA", "Alahady faha-3 alohan'ny Paska"},
      {"ALAHADY_I_ADVENTO", "Alahady faha-1 amin'ny Advento"},
      {"ALAHADY_II_AL_ADVENTO", "Alahady faha-2 amin'ny Advento"},
      {"ALAHADY_XX_AO_TRINITE", "Alahady faha-20 aorian'ny Trinite"},
      {"ALAHADY_IV_EPIFANIA", "Alahady faha-4 aorian'ny Epifania"},
      {"ALAHADY_SAMPAN_DROFIA", "Alahady Sampan-drofia"},
      {"ALAHADY_FAHATSIA_OLONA_MASINA", "Alahady Fahatsiarovana ny Olona Masina"},
      {"PASKA", "Paska"},
      {"FETIN_NY_FILAZANTSARA", "Fetin'ny Filazantsara"},
      {"ALAHADY_AO_NOELY", "Alahady aorian'ny Noely"},
      {"alahady_ii_ao_paska", "Alahady Ii Ao Paska"},
      {"", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(titre_malgache(c.code), c.attendu);
  }
}

TEST(MotsEnTitre, Cas) {
  // Case changes go beyond ASCII: an initial ß becomes SS, and a capital sigma at the end of a
  // word becomes ς.
  const std::vector<Cas> cas = {
      {"JOUR_NOEL", "Jour Noel"},
      {"__JOUR__NOEL_", "Jour Noel"},
      {"Dimanche de la Trinité", "Dimanche de la trinité"},
      {"ÉPIPHANIE_ÉTÉ", "Épiphanie Été"},
      {"ßAB", "SSab"},
      {"ΟΔΟΣ_ΟΔΟΣ", "Οδος Οδος"},
      {"___", ""},
      {"", ""},
      {"IIRI", "Iiri"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(mots_en_titre(c.code), c.attendu);
  }
}

TEST(MotsEnTitre, IndependantDeLaLocaleTurque) {
  // Declared outside the block so that the comparisons run once turque is destroyed.
  std::string titre, romain;
  {
    const test::LocaleTemporaire turque("tr_TR.UTF-8");
    // La locale manquante est une faute de la machine de test (scripts/paquets.sh la crée).
    ASSERT_TRUE(turque.active()) << "locale tr_TR.UTF-8 absente de cette machine";
    titre = mots_en_titre("DIMANCHE_IV_TRINITE");
    romain = titre_francais("DIMANCHE_II_PENTECOTE");
  }
  EXPECT_EQ(titre, "Dimanche Iv Trinite");
  EXPECT_EQ(romain, "2e dimanche après Pentecote");
}

TEST(ValeurRomaine, Cas) {
  // A symbol counts as negative when a larger one stands anywhere to its right: IIV gives 5 - 1 -
  // 1 = 3 and LXL gives 50 - 10 + 50 = 90. Unknown letters add nothing, so XIA is 11.
  const std::vector<std::pair<std::string, std::uint64_t>> cas = {
      {"I", 1}, {"IV", 4},  {"XLIX", 49}, {"IIII", 4}, {"IL", 49}, {"XXIV", 24},
      {"", 0},  {"IIV", 3}, {"A", 0},     {"LXL", 90}, {"VX", 5},  {"XIA", 11},
  };
  for (const auto& [texte, attendu] : cas) {
    SCOPED_TRACE(texte);
    EXPECT_EQ(valeur_romaine(texte), attendu);
  }
}

}  // namespace
}  // namespace orisande::contenu
