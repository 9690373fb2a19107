#pragma once
// Lecture et écriture de fichiers entiers, en une opération.

#include <filesystem>
#include <string>

#include "commun/resultat.hpp"

namespace orisande::commun {

/// Lit tout le fichier `chemin`. Refuse aussitôt ce qui n'est pas un fichier ordinaire
/// (tube, périphérique, dossier) au lieu de bloquer ou de lire sans fin.
/// Échec : le texte du système (par exemple « No such file or directory »).
Resultat<std::string> lire_fichier(const std::filesystem::path& chemin);

/// Faut-il attendre que le contenu soit sur le disque avant de renommer ?
enum class Synchronisation {
  disque,  ///< les fichiers de l'utilisateur : ils survivent à une coupure de courant
  aucune,  ///< les fichiers qu'on sait refaire (le cache) : l'attente coûterait à chaque écriture
};

/// Écrit `contenu` dans `chemin`, en remplaçant un fichier existant. Le contenu va d'abord
/// dans un fichier temporaire du même dossier, renommé ensuite : un lecteur ne voit jamais
/// un fichier à moitié écrit et un échec laisse l'ancien fichier intact.
/// Échec : le texte du système.
Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view contenu,
                                       Synchronisation synchronisation = Synchronisation::disque);

/// Texte du système pour un numéro d'erreur `errno`.
std::string texte_systeme(int numero);

}  // namespace orisande::commun
