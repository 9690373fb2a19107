#pragma once
// Le client HTTP partagé du lancement, sur libcurl.

#include <array>
#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "commun/resultat.hpp"

namespace orisande::api {

/// Une réponse reçue en entier : code d'état (0 pour « file:// ») et corps brut.
struct ReponseHttp {
  long statut = 0;
  std::string corps;
};

/// Pourquoi une requête n'a pas abouti.
struct EchecHttp {
  enum class Genre {
    connexion,  ///< pas de réponse : nom, connexion, TLS, délai, URL illisible
    corps,      ///< une réponse est arrivée, mais son corps n'a pu être lu en entier
  };
  Genre genre;
  /// Le texte du client HTTP.
  std::string description;
};

/// Client HTTP unique d'un lancement : agent « orisande », délai total par requête,
/// redirections suivies, TLS vérifié. Connexions, DNS et sessions TLS sont partagés entre
/// les requêtes et les fils (verrous internes) ; chaque requête a sa propre poignée.
class ClientHttp {
 public:
  /// Délai total d'une requête quand rien d'autre n'est demandé.
  static constexpr std::chrono::milliseconds delai_par_defaut{60'000};

  /// Construit le client. Échec : le texte du client HTTP.
  static Resultat<std::shared_ptr<const ClientHttp>> creer(std::chrono::milliseconds delai = delai_par_defaut);

  ~ClientHttp();
  ClientHttp(const ClientHttp&) = delete;
  ClientHttp& operator=(const ClientHttp&) = delete;

  /// GET de `url` avec les en-têtes `entetes` (« Nom: valeur ») en plus des siens.
  /// Sûr depuis plusieurs fils à la fois.
  std::expected<ReponseHttp, EchecHttp> obtenir(const std::string& url, const std::vector<std::string>& entetes) const;

 private:
  explicit ClientHttp(std::chrono::milliseconds delai);
  static void verrouiller(CURL*, curl_lock_data donnee, curl_lock_access, void* client);
  static void deverrouiller(CURL*, curl_lock_data donnee, void* client);

  CURLSH* partage_ = nullptr;
  std::chrono::milliseconds delai_;
  mutable std::array<std::mutex, CURL_LOCK_DATA_LAST> verrous_;
};

}  // namespace orisande::api
