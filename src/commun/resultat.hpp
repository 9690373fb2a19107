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

/// Description d'une erreur de la bibliothèque JSON, sans son préfixe technique « [json.exception…] ».
inline std::string description_erreur_json(const std::exception& e) {
  std::string texte = e.what();
  if (texte.starts_with("[json.exception.")) {
    if (const auto fin = texte.find("] "); fin != std::string::npos) texte.erase(0, fin + 2);
  }
  return texte;
}

/// JSON dont les membres gardent l'ordre d'écriture : l'ordre fait partie de chaque forme JSON.
using Json = nlohmann::ordered_json;

}  // namespace orisande
