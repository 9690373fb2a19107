#pragma once
// Montrer un fichier dans son dossier par D-Bus (gestionnaire de fichiers, puis portail du
// bureau) : le code du module « orisande-dbus.so ». GIO et les bibliothèques qu'elle entraîne
// n'entrent dans un processus que lorsqu'il montre un fichier.

#include <filesystem>

#include "commun/resultat.hpp"

namespace orisande::dbus {

/// Montre l'élément `chemin` (absolu, canonique) sélectionné dans son dossier : `ShowItems` du
/// gestionnaire de fichiers (org.freedesktop.FileManager1) sur le bus de session, puis
/// `OpenDirectory` du portail du bureau avec le descripteur du fichier. Chaque appel a sa propre
/// connexion au bus : il peut venir de n'importe quel fil. Échec : le texte de GIO (bus de
/// session, gestionnaire de fichiers, portail), sans le nom technique d'une erreur distante.
Resultat<void> montrer_dans_son_dossier(const std::filesystem::path& chemin);

/// Ce que donne le module « orisande-dbus.so ».
struct ModuleDbus {
  Resultat<void> (*montrer)(const std::filesystem::path& chemin);
};

/// Le nom du symbole que le module exporte : une fonction `const ModuleDbus* ()`.
inline constexpr const char* symbole_module_dbus = "orisande_module_dbus";

}  // namespace orisande::dbus
