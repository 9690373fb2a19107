/*
 * Draws a random access key from the kernel and compares a supplied key with the expected one.
 */
#include "telecommande/cle.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace orisande::telecommande {

Resultat<std::string> tirer_cle() {
  std::array<unsigned char, longueur_cle / 2> octets{};
  std::size_t lus = 0;
  while (lus < octets.size()) {
    // The kernel may return fewer bytes than asked, so each call fills only what remains; a call
    // interrupted by a signal is simply repeated.
    const ssize_t n = getrandom(octets.data() + lus, octets.size() - lus, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return erreur(std::string("Clé d'accès impossible à tirer : ") + std::strerror(errno));
    }
    lus += static_cast<std::size_t>(n);
  }
  static constexpr std::string_view chiffres = "0123456789abcdef";
  std::string cle;
  cle.reserve(longueur_cle);
  for (const unsigned char o : octets) {
    // High half first: the byte 0xa7 becomes "a7", so 16 bytes give 32 characters.
    cle.push_back(chiffres[o >> 4]);
    cle.push_back(chiffres[o & 0x0f]);
  }
  return cle;
}

bool cles_egales(std::string_view fournie, std::string_view attendue) {
  if (attendue.empty() || fournie.size() != attendue.size()) return false;
  // Toutes les positions sont lues, quelle que soit la première différence.
  unsigned difference = 0;
  for (std::size_t i = 0; i < attendue.size(); ++i) {
    // A differing bit stays set through later rounds, so one mismatch anywhere leaves a nonzero
    // result.
    difference |= static_cast<unsigned char>(fournie[i]) ^ static_cast<unsigned char>(attendue[i]);
  }
  return difference == 0;
}

}  // namespace orisande::telecommande
