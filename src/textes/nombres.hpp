#pragma once
// Lecture stricte des nombres décimaux écrits par l'utilisateur ou l'API.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orisande::textes {

/// L'entier décimal non signé de 32 bits écrit dans `texte` : chiffres ASCII seulement (zéros de
/// tête permis), au moins un ; un « + » de tête est accepté quand `plus_permis`. nullopt pour un
/// texte vide, un autre caractère (chiffre non ASCII compris) ou une valeur au-delà de 4294967295.
std::optional<std::uint32_t> lire_entier_u32(std::string_view texte, bool plus_permis = false);

}  // namespace orisande::textes
