#pragma once
// Le client HTTP sur libcurl : le code du module « orisande-http.so », que le programme ne
// charge que pour une API distante (http/client_http.hpp).

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "commun/resultat.hpp"
#include "http/client_http.hpp"

namespace orisande::http {

/// Le texte français d'une erreur de libcurl : les cas courants traduits, les rares en
/// « erreur du client HTTP : » suivi du texte de la bibliothèque. Les délais dépassés ont
/// leurs textes dans `ClientCurl::obtenir`, qui sait lequel a expiré.
std::string texte_erreur_curl(CURLcode code);

/// Le fichier d'une URL « file:// », décodé comme libcurl le décode pour l'ouvrir ; rien si
/// l'URL ne se lit pas ainsi (ou si le fichier décodé contient un octet nul).
std::optional<std::string> fichier_de_l_url(const std::string& url);

/// Le client HTTP de libcurl (voir `ClientHttp`). Initialise libcurl au premier client construit.
class ClientCurl final : public ClientHttp {
 public:
  /// Construit le client avec ces délais. Échec : le texte du client HTTP.
  static Resultat<std::shared_ptr<const ClientHttp>> creer(const DelaisHttp& delais = {});

  ~ClientCurl() override;
  ClientCurl(const ClientCurl&) = delete;
  ClientCurl& operator=(const ClientCurl&) = delete;

  std::expected<ReponseHttp, EchecHttp> obtenir(const std::string& url,
                                                const std::vector<std::string>& entetes) const override;

 private:
  explicit ClientCurl(const DelaisHttp& delais);
  static void verrouiller(CURL* poignee, curl_lock_data donnee, curl_lock_access acces, void* client);
  static void deverrouiller(CURL* poignee, curl_lock_data donnee, void* client);

  CURLSH* partage_ = nullptr;
  DelaisHttp delais_;
  mutable std::array<std::mutex, CURL_LOCK_DATA_LAST> verrous_;
};

}  // namespace orisande::http
