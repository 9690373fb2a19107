/*
 * Reads a strict unsigned decimal number, digit by digit.
 */
#include "textes/nombres.hpp"

namespace orisande::textes {

std::optional<std::uint32_t> lire_entier_u32(std::string_view texte, bool plus_permis) {
  if (plus_permis && texte.starts_with('+')) texte.remove_prefix(1);
  if (texte.empty()) return std::nullopt;
  std::uint64_t valeur = 0;
  for (const char c : texte) {
    if (c < '0' || c > '9') return std::nullopt;
    valeur = valeur * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit value stays below 43 billion and cannot wrap,
    // however long the text.
    if (valeur > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(valeur);
}

}  // namespace orisande::textes
