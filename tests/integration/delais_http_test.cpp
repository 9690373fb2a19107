// Les délais du client HTTP sur un lien lent, et leurs textes français.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/requete_api.hpp"
#include "http/client_curl.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

namespace orisande::api {
namespace {

using http::ClientCurl;
using http::DelaisHttp;

using namespace std::chrono_literals;

// Builds the usual test state, then swaps its API client for one carrying the given delays, so
// requests made through `etat.acces` obey them. A client that can't be created throws here, which
// fails the test before any request is sent.
commandes::Etat etat_avec_delais(const std::string& base, const std::filesystem::path& dossier,
                                 const DelaisHttp& delais) {
  commandes::Etat etat = test::etat_de_test(base, dossier);
  auto client = ClientCurl::creer(delais);
  if (!client) throw std::runtime_error(client.error());
  etat.acces.client_api = std::move(*client);
  return etat;
}

// Un port de 127.0.0.1 qui écoute sans jamais accepter, sa file d'attente pleine : une nouvelle
// connexion n'y aboutit jamais, comme chez un serveur injoignable.
class PortSature {
 public:
  PortSature() {
    ecoute_ = socket(AF_INET, SOCK_STREAM, 0);
    if (ecoute_ < 0) throw std::runtime_error("port saturé : socket impossible");
    // Zero-initialising leaves the port at 0, which lets the system pick a free one at `bind`.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    // `getsockname` overwrites `adresse` with the port actually assigned; both `port_` and the
    // filling connections below depend on it.
    if (bind(ecoute_, reinterpret_cast<sockaddr*>(&adresse), taille) != 0 || listen(ecoute_, 0) != 0 ||
        getsockname(ecoute_, reinterpret_cast<sockaddr*>(&adresse), &taille) != 0) {
      throw std::runtime_error("port saturé : écoute impossible");
    }
    port_ = ntohs(adresse.sin_port);
    // Even with a backlog of 0, Linux lets one connection complete, so several attempts are needed
    // before the queue is full. Later ones then wait without an answer instead of being refused.
    for (int i = 0; i < 4; ++i) {
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (c < 0) throw std::runtime_error("port saturé : socket impossible");
      // Non bloquant : EINPROGRESS est la réponse attendue, la connexion reste dans la file.
      (void)connect(c, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
      // The descriptors stay open until the destructor, so the attempts last as long as the
      // object.
      remplissage_.push_back(c);
    }
  }
  ~PortSature() {
    for (const int c : remplissage_) close(c);
    close(ecoute_);
  }
  // A copy would close the same descriptors a second time.
  PortSature(const PortSature&) = delete;
  PortSature& operator=(const PortSature&) = delete;
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int ecoute_ = -1;
  int port_ = 0;
  std::vector<int> remplissage_;
};

// Each case makes the delay under test expire first. With 60 s in total and 300 ms to connect, the
// saturated port trips the connection delay; 1 s of silence trips the stall delay well before 60
// s. In the last case both limits are 300 ms, but loopback connects almost at once, so the total
// runs out.
TEST(DelaisHttp, ChaqueDelaiDepasseDitLequel) {
  test::DossierTemporaire dossier;
  test::ServeurApi lent;
  // 30 s outlasts the 1 s and 300 ms limits of the two cases that use this server.
  lent.repondre("/v1/lent", test::ReponseScriptee::lente(30s));
  PortSature sature;
  struct Cas {
    std::string nom;
    std::string base;
    DelaisHttp delais;
    std::string message;
  };
  const std::vector<Cas> cas = {
      {"connexion qui n'aboutit pas",
       sature.base(),
       {.total = 60s, .connexion = 300ms, .blocage = 20s},
       "Connexion impossible à " + sature.base() +
           "/v1/lent : serveur injoignable : pas de connexion au bout de 300 ms"},
      {"serveur qui n'envoie plus rien",
       lent.base(),
       {.total = 60s, .connexion = 10s, .blocage = 1s},
       "Connexion impossible à " + lent.base() + "/v1/lent : transfert bloqué : rien reçu pendant 1 s"},
      {"délai total",
       lent.base(),
       {.total = 300ms, .connexion = 300ms, .blocage = 20s},
       "Connexion impossible à " + lent.base() +
           "/v1/lent : délai dépassé : pas de réponse complète au bout de 300 ms"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const commandes::Etat etat = etat_avec_delais(c.base, dossier.chemin(), c.delais);
    auto valeur = requete_api(etat.acces, "/v1/lent");
    ASSERT_FALSE(valeur);
    EXPECT_EQ(valeur.error(), c.message);
  }
}

// Relies on nothing listening on port 1 of the loopback: the system refuses at once, so no delay
// comes into play, unlike with `PortSature`.
TEST(DelaisHttp, ConnexionRefuseeEnFrancais) {
  test::DossierTemporaire dossier;
  const commandes::Etat etat = test::etat_de_test("http://127.0.0.1:1", dossier.chemin());
  auto valeur = requete_api(etat.acces, "/v1/hira/mg/13");
  ASSERT_FALSE(valeur);
  EXPECT_EQ(valeur.error(),
            "Connexion impossible à http://127.0.0.1:1/v1/hira/mg/13 : impossible de se connecter au serveur "
            "(connexion refusée ou pas de réseau)");
}

}  // namespace
}  // namespace orisande::api
