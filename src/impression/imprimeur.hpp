#pragma once
// Les dessins de l'impression tels que le module « orisande-impression.so » les donne : cairo et
// pango n'entrent dans un processus que lorsqu'il imprime.

#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "modele/deck.hpp"

namespace orisande::impression {

/// Le programme et le livret des chants d'un deck construit, en PDF (voir `programme_pdf` et
/// `livret_pdf`).
struct Imprimeur {
  Resultat<std::string> (*programme)(const modele::Deck& deck, std::string_view titre);
  Resultat<std::string> (*livret)(const modele::Deck& deck, std::string_view titre);
  /// Voir `polices_du_processus`.
  void (*polices_du_processus)();
};

/// Le nom du symbole que le module exporte : une fonction `const Imprimeur* ()`.
inline constexpr const char* symbole_imprimeur = "orisande_imprimeur";

}  // namespace orisande::impression
