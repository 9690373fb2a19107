// La couleur d'accent des slides : lecture des couleurs, contraste avec le fond, remplaçant
// lisible des couleurs liturgiques trop pâles.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slides/couleurs.hpp"

namespace orisande::slides::couleurs {
namespace {

// Reads a colour the test expects to be valid. EXPECT is used because ASSERT needs a function
// returning void; after a failure a default Couleur is returned, so the test goes on instead of
// reading an empty optional.
Couleur couleur(std::string_view hex) {
  const auto c = lire_couleur(hex);
  EXPECT_TRUE(c.has_value()) << hex;
  return c.value_or(Couleur{});
}

TEST(AccentLisible, DepuisLaCouleurLiturgique) {
  struct Cas {
    std::string nom, couleur_hex, attendu;
  };
  // Three outcomes: a colour with at least 3:1 contrast is kept, in capitals and without "#"; a
  // paler one becomes 8A6D1A; an unreadable text becomes 1E3A8A. The two greys frame the limit:
  // 959595 reaches 2.995 and is replaced, 949494 reaches 3.033 and is kept.
  const std::vector<Cas> cas = {
      {"blanc liturgique", "#F8F8F8", "8A6D1A"},
      {"blanc pur", "#FFFFFF", "8A6D1A"},
      {"blanc en minuscules", "#ffffff", "8A6D1A"},
      {"or pur, 2,1:1", "#D4AF37", "8A6D1A"},
      {"gris juste sous 3:1", "#959595", "8A6D1A"},
      {"gris juste au-dessus de 3:1", "#949494", "949494"},
      {"violet", "#5B2A86", "5B2A86"},
      {"violet en minuscules", "#6b21a8", "6B21A8"},
      {"vert", "#2E7D32", "2E7D32"},
      {"rouge", "#C62828", "C62828"},
      {"noir du Vendredi saint", "#1A1A1A", "1A1A1A"},
      {"bleu marine", "#1E3A8A", "1E3A8A"},
      {"deux « # »", "##ab12cd", "AB12CD"},
      {"vide", "", "1E3A8A"},
      {"trois chiffres", "#fff", "1E3A8A"},
      {"lettre hors de l'hexadécimal", "#12345G", "1E3A8A"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(accent_lisible(c.couleur_hex), c.attendu);
  }
}

TEST(AccentLisible, ToujoursLisibleSurLeBlanc) {
  // Les couleurs du calendrier de démonstration, et quelques pâles : l'accent se lit toujours.
  for (const char* hex : {"#F8F8F8", "#FFFFFF", "#2E7D32", "#5B2A86", "#C62828", "#1A1A1A", "#FFD700", "#F9A8D4",
                          "#959595", "#949494", ""}) {
    SCOPED_TRACE(hex);
    EXPECT_GE(contraste(couleur(accent_lisible(hex)), fond_slide), 3.0);
  }
  // Le remplaçant et l'accent par défaut se lisent comme du texte (4,5:1).
  EXPECT_GE(contraste(couleur(or_lisible), fond_slide), 4.5);
  EXPECT_GE(contraste(couleur(accent_par_defaut), fond_slide), 4.5);
}

TEST(Contraste, RapportsConnus) {
  struct Cas {
    std::string a, b;
    double attendu;
  };
  // The ratio runs from 1 for equal colours to 21 for black on white, and swapping the two colours
  // changes nothing.
  const std::vector<Cas> cas = {
      {"FFFFFF", "000000", 21.0},   {"000000", "FFFFFF", 21.0},  {"FFFFFF", "FFFFFF", 1.0},
      {"F8F8F8", "FFFFFF", 1.062},  {"8A6D1A", "FFFFFF", 4.903}, {"767676", "FFFFFF", 4.542},
      {"1E3A8A", "FFFFFF", 10.358}, {"959595", "FFFFFF", 2.995}, {"949494", "FFFFFF", 3.033},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.a + " / " + c.b);
    // The tolerance is far smaller than the 0.038 gap between the two greys, so it cannot hide a
    // shift across 3:1.
    EXPECT_NEAR(contraste(couleur(c.a), couleur(c.b)), c.attendu, 0.001);
  }
}

TEST(LireCouleur, SixChiffresHexadecimaux) {
  struct Cas {
    std::string texte;
    std::optional<Couleur> attendu;
  };
  // Leading "#" signs are dropped whatever their number, then exactly six hexadecimal digits must
  // remain. Blanks and signs are refused, even when the length is right, as in "-12345". The
  // ligature row shows that capitals come before counting: three characters become six.
  const std::vector<Cas> cas = {
      {"#8a6d1a", Couleur{0x8A, 0x6D, 0x1A}},
      {"8A6D1A", Couleur{0x8A, 0x6D, 0x1A}},
      {"###000000", Couleur{0, 0, 0}},
      {"#\uFB00\uFB00\uFB00", Couleur{0xFF, 0xFF, 0xFF}},  // « ﬀ » en majuscules donne « FF »
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#1234567", std::nullopt},
      {"# 123456", std::nullopt},
      {"#12345é", std::nullopt},
      {"#-12345", std::nullopt},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(lire_couleur(c.texte), c.attendu);
  }
  EXPECT_EQ(en_hex(Couleur{0x8A, 0x6D, 0x1A}), "8A6D1A");
  // Each component keeps two digits: 0 gives "00" and 0x0F gives "0F".
  EXPECT_EQ(en_hex(Couleur{0, 0x0F, 0xFF}), "000FFF");
}

}  // namespace
}  // namespace orisande::slides::couleurs
