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

}  // namespace orisande::commun
