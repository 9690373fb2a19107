#pragma once
// Le client de l'API de données et son cache disque.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "http/client_http.hpp"

namespace orisande::api {

/// Ce qu'il faut pour interroger l'API : son adresse, le client HTTP et le dossier du cache.
/// L'hôte le prépare une fois au démarrage ; les requêtes ne le lisent que.
struct AccesApi {
  /// URL de base de l'API pour ce lancement.
  std::string base_api;
  /// Dossier des réponses de l'API gardées sur disque.
  std::filesystem::path dossier_cache;
  /// Le client HTTP unique du lancement, sûr depuis plusieurs fils ; vide quand la base est
  /// locale (libcurl n'est alors jamais chargée).
  std::shared_ptr<const http::ClientHttp> client_api;
};

/// Vrai quand la base de `acces` est un dossier de la machine (« file:// ») : ses documents se
/// lisent sur le disque, sans client HTTP ni cache.
bool donnees_locales(const AccesApi& acces);

/// Le document JSON du chemin de requête `chemin` (« /v1/… »), servi par le cache disque quand
/// il y est, sinon demandé à `acces.base_api + chemin` puis mis en cache s'il est valide.
/// Échecs : « Connexion impossible à {} : {} » (URL complète), « HTTP {} sur {} : {} »,
/// « JSON invalide sur {} : {} », ou le texte du client HTTP quand le corps ne peut être lu.
/// Sur une base « file:// » (les données locales), aucun échec ne nomme un fichier de la
/// machine : un document qui manque donne « Document absent des données locales : {} », tout
/// autre échec de lecture « Document illisible dans les données locales : {} ({}) » (chemin de
/// requête ; raison du système) ; ces documents se lisent sans client HTTP. Sûr depuis
/// plusieurs fils.
Resultat<Json> requete_api(const AccesApi& acces, std::string_view chemin);

}  // namespace orisande::api
