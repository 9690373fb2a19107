#include "pptx/xml.hpp"

#include <cmath>
#include <limits>

namespace orisande::pptx {

namespace {

bool interdit_en_xml(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

std::string echapper_xml(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    switch (c) {
      case '&': sortie += "&amp;"; break;
      case '<': sortie += "&lt;"; break;
      case '>': sortie += "&gt;"; break;
      case '"': sortie += "&quot;"; break;
      // Un lecteur XML lit un retour chariot écrit tel quel comme un saut de ligne.
      case '\r': sortie += "&#13;"; break;
      default:
        if (interdit_en_xml(static_cast<unsigned char>(c))) break;
        // U+FFFE et U+FFFF : EF BF BE et EF BF BF en UTF-8.
        if (static_cast<unsigned char>(c) == 0xEF && i + 2 < texte.size() &&
            static_cast<unsigned char>(texte[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(texte[i + 2]) & 0xFE) == 0xBE) {
          i += 2;
          break;
        }
        sortie += c;
    }
  }
  return sortie;
}

std::int64_t emu(double pouces) {
  const double valeur = std::round(pouces * 914400.0);
  if (std::isnan(valeur)) return 0;
  // 2^63 est exactement représentable ; tout double au-delà ne tient pas en 64 bits.
  if (valeur >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (valeur < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(valeur);
}

std::int64_t centiemes(double points) { return static_cast<std::int64_t>(std::llround(points * 100.0)); }

}  // namespace orisande::pptx
