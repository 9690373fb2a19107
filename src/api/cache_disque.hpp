#pragma once
// Le cache disque des réponses de l'API : un fichier par chemin de requête, sans index ni expiration.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::api {

/// Nom du fichier de cache du chemin `chemin` : le chemin sans ses « / » de tête et de fin,
/// chaque caractère autre qu'une lettre ou un chiffre ASCII changé en « _ », puis « __ »,
/// l'empreinte SipHash-1-3 (clés nulles) du chemin entier suivi de l'octet 0xFF en 16 chiffres
/// hexadécimaux, et « .json ». Exemple : /v1/hira/mg/515 → v1_hira_mg_515__851c273f5573638e.json.
std::string nom_fichier_cache(std::string_view chemin);

/// La valeur gardée dans `fichier`, ou rien quand il manque, ne se lit pas, n'est pas de l'UTF-8
/// ou pas du JSON (un fichier tronqué en fait partie).
std::optional<Json> lire_cache(const std::filesystem::path& fichier);

/// Garde `texte` dans `fichier` (écrit à part puis renommé : un lecteur ne voit jamais de
/// fichier à moitié écrit). Un échec est ignoré : le cache n'est qu'une commodité.
void ecrire_cache(const std::filesystem::path& fichier, std::string_view texte);

/// Supprime les fichiers d'extension « json » de `dossier` (sans entrer dans les sous-dossiers)
/// et en rend le nombre ; 0 quand le dossier ne peut être listé.
/// Échec : le texte du système, dès la première suppression refusée (les précédentes restent faites).
Resultat<std::uint64_t> vider_cache(const std::filesystem::path& dossier);

}  // namespace orisande::api
