/*
 * Hashes bytes to 64 bits with SipHash-1-3: the two keys seed four words, one round absorbs each
 * 8-byte block, then three rounds mix the state before it is folded by XOR.
 */
#include "api/siphash.hpp"

#include <bit>

namespace orisande::api {

namespace {

struct Etats {
  std::uint64_t v0, v1, v2, v3;

  void ronde() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void absorber(std::uint64_t m) {
    v3 ^= m;
    ronde();
    v0 ^= m;
  }
};

// Mot de 8 octets lu en petit-boutiste, quel que soit le processeur.
std::uint64_t mot(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  // Widened before the shift, since a promoted int cannot be shifted by 32 or more.
  for (std::size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return m;
}

}  // namespace

std::uint64_t siphash_1_3(std::string_view octets, std::uint64_t k0, std::uint64_t k1) {
  Etats e{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(octets.data());
  const std::size_t n = octets.size();
  const std::size_t complets = n - (n % 8);
  for (std::size_t i = 0; i < complets; i += 8) e.absorber(mot(p + i, 8));
  // At most 7 bytes remain, leaving the top byte free for the length mod 256: for 11 bytes, bytes
  // 8 to 10 sit low and 0x0b on top.
  e.absorber(mot(p + complets, n - complets) | (static_cast<std::uint64_t>(n & 0xff) << 56));
  e.v2 ^= 0xff;
  e.ronde();
  e.ronde();
  e.ronde();
  return e.v0 ^ e.v1 ^ e.v2 ^ e.v3;
}

}  // namespace orisande::api
