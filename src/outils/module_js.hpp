#pragma once
// Ce que partagent les générateurs des modules de la page (géométrie, champs de la configuration) :
// un texte du programme écrit en littéral JavaScript, et l'écriture du module.

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orisande::outils {

/// `s` en littéral de texte JavaScript (la forme JSON en est une), guillemets compris.
inline std::string texte_js(std::string_view s) { return nlohmann::json(std::string(s)).dump(); }

/// Écrit le module `js` dans `chemin` ; rend le code de sortie du générateur.
inline int ecrire_module(const char* chemin, const std::string& js) {
  std::ofstream sortie(chemin, std::ios::binary | std::ios::trunc);
  sortie << js;
  sortie.close();
  if (!sortie) {
    std::cerr << "écriture impossible : " << chemin << '\n';
    return 1;
  }
  return 0;
}

}  // namespace orisande::outils
