// Les textes français des erreurs du client HTTP.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/client_http.hpp"

namespace orisande::api {
namespace {

TEST(TexteErreurCurl, CasCourantsEnFrancaisEtRepliPourLesRares) {
  struct Cas {
    CURLcode code;
    std::string texte;
  };
  const std::vector<Cas> cas = {
      {CURLE_COULDNT_CONNECT, "impossible de se connecter au serveur (connexion refusée ou pas de réseau)"},
      {CURLE_COULDNT_RESOLVE_HOST, "nom du serveur introuvable (pas de réseau, ou adresse erronée)"},
      {CURLE_URL_MALFORMAT, "adresse mal formée"},
      {CURLE_UNSUPPORTED_PROTOCOL, "protocole non pris en charge (attendu : http, https ou file)"},
      {CURLE_PARTIAL_FILE, "réponse interrompue avant la fin (connexion coupée)"},
      {CURLE_GOT_NOTHING, "le serveur a fermé la connexion sans répondre"},
      {CURLE_RECV_ERROR, "réception impossible (connexion coupée)"},
      {CURLE_PEER_FAILED_VERIFICATION, "certificat du serveur refusé : son identité n'a pas pu être vérifiée"},
      {CURLE_SSL_CONNECT_ERROR, "échec de la connexion sécurisée (TLS)"},
      {CURLE_FILE_COULDNT_READ_FILE, "fichier introuvable ou illisible"},
      {CURLE_TOO_MANY_REDIRECTS, "trop de redirections"},
      {CURLE_OUT_OF_MEMORY, "mémoire insuffisante"},
      {CURLE_OPERATION_TIMEDOUT, "délai dépassé"},
      // Un code rare garde le texte de la bibliothèque, derrière un début français.
      {CURLE_TFTP_NOTFOUND, "erreur du client HTTP : TFTP: File Not Found"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(texte_erreur_curl(c.code), c.texte);
  }
}

}  // namespace
}  // namespace orisande::api
