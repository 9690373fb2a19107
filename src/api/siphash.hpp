#pragma once
// SipHash-1-3 : l'empreinte 64 bits qui nomme les fichiers du cache.

#include <cstdint>
#include <string_view>

namespace orisande::api {

/// SipHash-1-3 (une ronde de compression, trois de finalisation) des octets `octets`
/// avec la clé (`k0`, `k1`).
std::uint64_t siphash_1_3(std::string_view octets, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}  // namespace orisande::api
