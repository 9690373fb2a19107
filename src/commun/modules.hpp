#pragma once
// Les modules du programme (la fenêtre, l'impression), chargés seulement quand on s'en sert :
// une commande ne paie pas le chargement de bibliothèques dont elle n'a pas besoin.

#include <filesystem>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::commun {

/// Le fichier du module `nom` : dans le dossier des modules de l'installation, vu depuis le
/// dossier du programme en cours, ou à côté de lui (dossier de construction).
std::filesystem::path chemin_module(std::string_view nom);

/// Vrai si la bibliothèque partagée `nom` (« libfontconfig.so.1 ») est déjà chargée dans le
/// processus ; ne la charge pas.
bool bibliotheque_chargee(const char* nom);

/// Charge le module `nom` (une fois par processus et par module, sans jamais le décharger) et
/// rend l'adresse de son symbole `symbole`. Échec : le texte du chargeur dynamique.
Resultat<void*> symbole_de_module(std::string_view nom, const char* symbole);

/// Ce que donne le module `nom` : son symbole `symbole` est une fonction `const T* ()`, appelée
/// ici. Échec : `texte_absent`, qui dit à l'utilisateur quoi faire (le texte du chargeur
/// dynamique, en anglais et avec le chemin du fichier, ne l'aiderait pas).
template <class T>
Resultat<const T*> interface_de_module(std::string_view nom, const char* symbole, const char* texte_absent) {
  const auto adresse = symbole_de_module(nom, symbole);
  if (!adresse) return erreur(texte_absent);
  using Donner = const T* (*)();
  return reinterpret_cast<Donner>(*adresse)();
}

}  // namespace orisande::commun
