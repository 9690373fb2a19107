#pragma once
// Lecture sûre des réponses du pilote dans les tests : un appel WebDriver en échec fait échouer
// le test avec le texte de l'erreur, au lieu de lire une valeur vide.

#include <gtest/gtest.h>

#include <source_location>
#include <string>

#include "commun/resultat.hpp"

namespace orisande::e2e {

/// La valeur d'un appel au pilote ; en cas d'échec, un échec du test (à la ligne de l'appel)
/// avec l'erreur WebDriver, et une valeur vide.
template <typename T>
T valeur(const Resultat<T>& r, std::source_location ou = std::source_location::current()) {
  if (r) return *r;
  ADD_FAILURE_AT(ou.file_name(), static_cast<int>(ou.line())) << "appel WebDriver en échec : " << r.error();
  return T{};
}

}  // namespace orisande::e2e
