#pragma once
// Lecture et écriture de fichiers entiers, en une opération.

#include <filesystem>
#include <string>

#include "commun/resultat.hpp"

namespace orisande::commun {

/// Lit tout le fichier `chemin`. Refuse aussitôt ce qui n'est pas un fichier ordinaire
/// (tube, périphérique, dossier) au lieu de bloquer ou de lire sans fin, et un chemin qui
/// contient un octet nul (le système le couperait là et lirait un autre fichier).
/// Échec : le texte français de l'erreur, fichier nommé (« Fichier introuvable : culte.json »).
/// Avec `Nommer::non`, le texte ne nomme pas le fichier (l'appelant le nomme déjà).
enum class Nommer { oui, non };
Resultat<std::string> lire_fichier(const std::filesystem::path& chemin, Nommer nommer = Nommer::oui);

/// Faut-il attendre que le contenu soit sur le disque avant de renommer ?
enum class Synchronisation {
  disque,  ///< les fichiers de l'utilisateur : ils survivent à une coupure de courant
  aucune,  ///< les fichiers qu'on sait refaire (le cache) : l'attente coûterait à chaque écriture
};

/// Écrit `contenu` dans `chemin`, en remplaçant un fichier existant. Le contenu va d'abord
/// dans un fichier temporaire du même dossier, renommé ensuite : un lecteur ne voit jamais
/// un fichier à moitié écrit et un échec laisse l'ancien fichier intact.
/// Échec : le texte français de l'erreur, fichier ou dossier nommé (« Dossier introuvable : … »).
/// Avec `Nommer::non`, une erreur sur le fichier lui-même ne le nomme pas (l'appelant le nomme) ;
/// le dossier, lui, est toujours nommé.
Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view contenu,
                                       Synchronisation synchronisation = Synchronisation::disque,
                                       Nommer nommer = Nommer::oui);

/// Texte français d'un numéro d'erreur `errno` (« Permission refusée ») ; le texte du système
/// pour les erreurs rares.
std::string texte_systeme(int numero);

/// Texte français d'une erreur `errno` sur `chemin`, nommé à la fin :
/// « Fichier introuvable : culte.json », « Permission refusée : /etc/x ».
std::string texte_erreur_fichier(int numero, const std::filesystem::path& chemin);

/// Vrai quand `chemin` contient un octet nul : le système le couperait là.
bool contient_octet_nul(std::string_view chemin);

/// Le texte d'un chemin refusé parce qu'il contient un octet nul.
inline constexpr const char* texte_octet_nul = "Chemin invalide : il contient un octet nul";

}  // namespace orisande::commun
