#pragma once
// Comment les documents de l'API arrivent : par le client HTTP du module réseau pour une API
// distante, lus sur le disque pour les données locales (sans libcurl).

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "http/client_http.hpp"

namespace orisande::api {

/// L'échec quand le module réseau (« orisande-http.so ») manque ou ne se charge pas.
inline constexpr const char* module_http_absent =
    "Accès à l'API impossible : le module réseau est absent ou illisible (réinstallez Orisande).";

/// Le module réseau, chargé au premier appel (libcurl entre alors dans le processus).
/// Échec : `module_http_absent`.
Resultat<const http::ModuleHttp*> module_http();

/// Le corps du fichier d'une URL « file:// » (statut 0), lu directement : ni client HTTP, ni
/// fil, ni socket. L'URL d'un chemin absolu simple (celle des données de démonstration) se
/// décode sans le module réseau ; toute autre est décodée par lui, comme le client HTTP la
/// décode. Les descriptions d'échec sont celles de `http::ClientHttp::obtenir` :
/// `http::texte_fichier_introuvable` (genre `absent`, aussi pour un dossier ou un tube),
/// `http::texte_adresse_mal_formee`, le texte du système, ou `module_http_absent`.
std::expected<http::ReponseHttp, http::EchecHttp> lire_url_fichier(const std::string& url);

/// Le fichier de `url` quand elle est une URL « file:// » simple : « file:// » puis un chemin
/// absolu de lettres et chiffres ASCII, de « / - _ . ~ » et d'échappements « %XX » qui ne donnent
/// ni octet de contrôle, ni « . », ni « / », sans segment « . » ou « .. », de moins de 4 Kio.
/// Le client HTTP décode une telle URL en ce même fichier ; rien pour toute autre URL.
std::optional<std::string> fichier_de_l_url_simple(std::string_view url);

}  // namespace orisande::api
