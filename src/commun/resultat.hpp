#pragma once
// Types communs à toutes les couches : le résultat d'une opération et le JSON ordonné.

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace orisande {

/// Une valeur, ou le texte français que l'utilisateur lira.
template <class T>
using Resultat = std::expected<T, std::string>;

/// Une erreur à renvoyer dans un `Resultat`.
inline std::unexpected<std::string> erreur(std::string texte) { return std::unexpected(std::move(texte)); }

/// JSON dont les membres gardent l'ordre d'écriture : l'ordre fait partie de chaque forme JSON.
using Json = nlohmann::ordered_json;

}  // namespace orisande
