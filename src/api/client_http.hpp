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
    absent,     ///< URL « file:// » : le fichier demandé n'existe pas
  };
  Genre genre;
  /// Le texte du client HTTP.
  std::string description;
};

/// Les délais d'une requête, faits pour un lien lent : un serveur qu'on ne joint pas est
/// abandonné vite, un transfert bloqué aussi, mais un document qui arrive a tout son temps.
struct DelaisHttp {
  /// Délai total d'une requête, réponse entière comprise.
  std::chrono::milliseconds total{60'000};
  /// Délai pour établir la connexion (nom, TCP, TLS).
  std::chrono::milliseconds connexion{10'000};
  /// Un transfert qui ne reçoit plus un octet pendant ce délai (arrondi à la seconde
  /// supérieure) est abandonné ; sans effet s'il n'est pas plus court que `total`.
  std::chrono::milliseconds blocage{20'000};
};

/// Le texte français d'une erreur de libcurl : les cas courants traduits, les rares en
/// « erreur du client HTTP : » suivi du texte de la bibliothèque. Les délais dépassés ont
/// leurs textes dans `ClientHttp::obtenir`, qui sait lequel a expiré.
std::string texte_erreur_curl(CURLcode code);

/// Le corps du fichier d'une URL « file:// » (statut 0), lu directement : ni client HTTP, ni
/// fil, ni socket. Les descriptions d'échec sont celles de `ClientHttp::obtenir` : « fichier
/// introuvable » (genre `absent`, aussi pour un dossier ou un tube) ou le texte du système.
std::expected<ReponseHttp, EchecHttp> lire_url_fichier(const std::string& url);

/// Client HTTP unique d'un lancement : agent « orisande », délais de `DelaisHttp`,
/// redirections suivies, TLS vérifié. Connexions, DNS et sessions TLS sont partagés entre
/// les requêtes et les fils (verrous internes) ; chaque requête a sa propre poignée.
class ClientHttp {
 public:
  /// Délai total d'une requête quand rien d'autre n'est demandé.
  static constexpr std::chrono::milliseconds delai_par_defaut{DelaisHttp{}.total};
  /// Connexions gardées ouvertes d'une requête à l'autre, tous fils confondus : au moins autant
  /// que de requêtes en vol à la fois (libcurl n'en garde que 5), sinon chaque requête d'une
  /// rafale fermerait sa connexion en finissant et la suivante en rouvrirait une.
  static constexpr long connexions_gardees = 64;

  /// Construit le client avec le délai total `delai` (les autres délais par défaut, sans
  /// dépasser `delai`). Échec : le texte du client HTTP.
  static Resultat<std::shared_ptr<const ClientHttp>> creer(std::chrono::milliseconds delai = delai_par_defaut);
  /// Construit le client avec ces délais. Échec : le texte du client HTTP.
  static Resultat<std::shared_ptr<const ClientHttp>> creer(const DelaisHttp& delais);

  ~ClientHttp();
  ClientHttp(const ClientHttp&) = delete;
  ClientHttp& operator=(const ClientHttp&) = delete;

  /// GET de `url` avec les en-têtes `entetes` (« Nom: valeur ») en plus des siens.
  /// Sûr depuis plusieurs fils à la fois. Les descriptions d'échec sont en français et ne
  /// nomment jamais de fichier : pour une URL « file:// » qui ne s'ouvre pas, « fichier
  /// introuvable » (genre `absent`) ou le texte du système (« Permission refusée »).
  std::expected<ReponseHttp, EchecHttp> obtenir(const std::string& url, const std::vector<std::string>& entetes) const;

 private:
  explicit ClientHttp(const DelaisHttp& delais);
  static void verrouiller(CURL* poignee, curl_lock_data donnee, curl_lock_access acces, void* client);
  static void deverrouiller(CURL* poignee, curl_lock_data donnee, void* client);

  CURLSH* partage_ = nullptr;
  DelaisHttp delais_;
  mutable std::array<std::mutex, CURL_LOCK_DATA_LAST> verrous_;
};

}  // namespace orisande::api
