// Contrôle et décodage UTF-8 : chaque partie invalide maximale devient un seul U+FFFD.

#include <gtest/gtest.h>

#include "commun/utf8.hpp"

using namespace orisande::commun;

TEST(Utf8, ValiditeEtRemplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Cas {
    std::string octets;
    bool valide;
    std::string decode;
  };
  const std::vector<Cas> cas = {
      {"", true, ""},
      {"Église — ô 😀", true, "Église — ô 😀"},
      {"a\xFF"
       "b",
       false, "a" + r + "b"},
      {"\xC0\xAF", false, r + r},          // forme trop longue
      {"\xED\xA0\x80", false, r + r + r},  // surrogat
      {"\xF0\x9F\x98", false, r},          // séquence tronquée en fin de texte
      {"\xE2\x82"
       "x",
       false, r + "x"},                            // séquence coupée par un autre caractère
      {"\xF4\x90\x80\x80", false, r + r + r + r},  // au-delà de U+10FFFF
      {"\x80", false, r},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.decode);
    EXPECT_EQ(utf8_valide(c.octets), c.valide);
    EXPECT_EQ(utf8_avec_remplacement(c.octets), c.decode);
    EXPECT_TRUE(utf8_valide(utf8_avec_remplacement(c.octets)));
  }
  EXPECT_EQ(nombre_caracteres("Église 😀"), 8u);
}
