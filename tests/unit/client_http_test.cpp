// Les textes français des erreurs du client HTTP, ses échecs sur des fichiers locaux, et les
// URL des données locales décodées sans lui.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "api/transport.hpp"
#include "commandes/etat.hpp"
#include "http/client_curl.hpp"
#include "outils_test.hpp"

namespace orisande::http {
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

// L'URL « file:// » d'un dossier, chaque octet hors des caractères sûrs écrit « %XX ».
std::string url_encodee(const std::filesystem::path& dossier) {
  std::string url = "file://";
  for (const char c : dossier.string()) {
    const auto o = static_cast<unsigned char>(c);
    const bool sur = (o >= 'a' && o <= 'z') || (o >= 'A' && o <= 'Z') || (o >= '0' && o <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.';
    url += sur ? std::string(1, c) : fmt::format("%{:02X}", o);
  }
  return url;
}

TEST(ClientHttpFichiers, AbsenceDistingueeDUnRefusSansNommerLeFichier) {
  test::DossierTemporaire d;
  // Le même contenu dans deux dossiers ; le nom à espace et accents n'est joignable que par son
  // URL encodée, qui doit mener au fichier que libcurl ouvre.
  const std::filesystem::path simple = d.chemin() / "locales";
  const std::filesystem::path accentue = d.chemin() / "données locales";
  for (const auto& racine : {simple, accentue}) {
    std::filesystem::create_directories(racine / "v1");
    test::ecrire_texte(racine / "v1" / "doc", "{}");
    std::filesystem::create_symlink("boucle", racine / "v1" / "boucle");
  }
  auto client = ClientCurl::creer();
  ASSERT_TRUE(client) << client.error();

  struct Cas {
    std::string chemin;
    std::optional<EchecHttp::Genre> genre;  ///< absent : la lecture réussit
    std::string description;
  };
  const std::vector<Cas> cas = {
      {"/v1/doc", std::nullopt, ""},
      {"/v1/absent", EchecHttp::Genre::absent, "fichier introuvable"},
      {"/v2/doc", EchecHttp::Genre::absent, "fichier introuvable"},
      {"/v1/doc/1", EchecHttp::Genre::absent, "fichier introuvable"},  // « doc » n'est pas un dossier
      {"/v1/" + std::string(300, 'n'), EchecHttp::Genre::absent, "fichier introuvable"},
      {"/v1/boucle", EchecHttp::Genre::connexion, "Trop de liens symboliques"},
  };
  for (const std::string& base : {"file://" + simple.string(), url_encodee(accentue)}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(base + c.chemin.substr(0, 20));
      auto r = (*client)->obtenir(base + c.chemin, {});
      if (!c.genre) {
        ASSERT_TRUE(r) << r.error().description;
        EXPECT_EQ(r->statut, 0);
        EXPECT_EQ(r->corps, "{}");
        continue;
      }
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().genre, *c.genre);
      EXPECT_EQ(r.error().description, c.description);
    }
  }
}

// Les données locales se lisent sans libcurl quand leur URL est simple : elle doit alors donner
// le fichier même que libcurl en décode, et toute URL que libcurl lirait autrement lui revient.
TEST(FichierDeLUrl, LaFormeSimpleSeDecodeCommeLibcurl) {
  struct Cas {
    std::string url;
    bool simple;
  };
  const std::vector<Cas> cas = {
      {"file:///tmp/v1/doc", true},
      {"file:///donn%C3%A9es%20locales/v1/hira/mg/13", true},
      {"file:///a/%41b%7e/c~d", true},
      {"file:////double", true},
      {"file:///dossier/", true},
      {"file:///a/.../b/.cache/c..d", true},
      {"file:///a/%7F", true},
      {commandes::base_api_par_defaut() + "/v1/fr/books", true},
      {"file:///a/./b", false},
      {"file:///a/../b", false},
      {"file:///a/..", false},
      {"file:///a/.", false},
      {"file:///a/%2e%2e/b", false},
      {"file:///a/%2E/b", false},
      {"file:///a%2Fb", false},
      {"file:///a%00b", false},
      {"file:///a%1Fb", false},
      {"file:///a%zz", false},
      {"file:///a%4", false},
      {"file:///a%", false},
      {"file:///a b", false},
      {"file:///a?b=1", false},
      {"file:///a#b", false},
      {"file:///c:/x", false},
      {"file://localhost/tmp/a", false},
      {"file://127.0.0.1/tmp/a", false},
      {"file://ailleurs/tmp/a", false},
      {"file:/tmp/a", false},
      {"FILE:///tmp/a", false},
      {"file://", false},
      {"http://127.0.0.1/v1/doc", false},
      {"file:///" + std::string(5000, 'n'), false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.url.substr(0, 60));
    const auto simple = api::fichier_de_l_url_simple(c.url);
    EXPECT_EQ(simple.has_value(), c.simple);
    if (simple) {
      EXPECT_EQ(simple, fichier_de_l_url(c.url));
    }
  }
}

}  // namespace
}  // namespace orisande::http
