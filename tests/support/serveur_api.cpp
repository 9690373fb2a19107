#include "serveur_api.hpp"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <zlib.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace orisande::test {

namespace fs = std::filesystem;

std::filesystem::path dossier_fixtures_api() { return fs::path(ORISANDE_FIXTURES) / "api"; }

namespace {

// `corps` compressé en gzip au niveau par défaut de zlib ; rien si zlib échoue.
std::optional<std::string> en_gzip(const std::string& corps) {
  z_stream flux{};
  // 15 + 16 : fenêtre de 32 Ko, en-tête et somme de contrôle gzip au lieu de zlib.
  if (deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string sortie(deflateBound(&flux, static_cast<uLong>(corps.size())), '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(corps.data()));
  flux.avail_in = static_cast<uInt>(corps.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int fin = deflate(&flux, Z_FINISH);
  sortie.resize(flux.total_out);
  deflateEnd(&flux);
  if (fin != Z_STREAM_END) return std::nullopt;
  return sortie;
}

// Le corps de la réponse, compressé en gzip quand le client l'accepte, comme le fait un serveur
// web ordinaire. Laissé à lui-même, cpp-httplib compresserait tout corps JSON ou texte en
// brotli au niveau le plus fort (11, fait pour des fichiers compressés une fois pour toutes) :
// de 2 à 10 ms de calcul par réponse, 12 ms en médiane quand 32 réponses partent ensemble, ce
// qu'aucune API réelle ne fait payer à chaque réponse. Il ne touche pas à un corps servi par un
// fournisseur de contenu à longueur connue, ni à un corps vide.
void ecrire_corps(const httplib::Request& requete, httplib::Response& reponse, const std::string& corps,
                  const std::string& type) {
  if (corps.empty()) {
    reponse.set_content(corps, type);
    return;
  }
  const bool gzip_accepte = requete.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
  auto compresse = gzip_accepte ? en_gzip(corps) : std::nullopt;
  if (compresse) reponse.set_header("Content-Encoding", "gzip");
  reponse.set_header("Vary", "Accept-Encoding");
  auto octets = std::make_shared<const std::string>(compresse ? std::move(*compresse) : corps);
  reponse.set_content_provider(octets->size(), type,
                               [octets](std::size_t debut, std::size_t longueur, httplib::DataSink& puits) {
                                 return puits.write(octets->data() + debut, longueur);
                               });
}

}  // namespace

// The tree under donnees/demo is rebuilt by relative path. Directories are created only as parents
// of a copied file, so an empty one does not appear in the copy.
fs::path copier_donnees_demo(const fs::path& dossier) {
  const fs::path demo = fs::path(ORISANDE_DOSSIER_SOURCES) / "donnees" / "demo";
  for (const auto& entree : fs::recursive_directory_iterator(demo)) {
    if (!entree.is_regular_file()) continue;
    const fs::path cible = dossier / fs::relative(entree.path(), demo);
    fs::create_directories(cible.parent_path());
    // The suffix is appended, not swapped for an existing extension: "a.b" becomes "a.b.json",
    // which is the name servir_fichier builds for the path /a.b.
    fs::copy_file(entree.path(), cible.string() + ".json", fs::copy_options::overwrite_existing);
  }
  return dossier;
}

// The key is written without a passphrase (-nodes), so the TLS server can load it unattended. The
// error output of openssl is discarded; a failure shows only through the exception below.
CertificatTls certificat_auto_signe(const fs::path& dossier) {
  CertificatTls tls{dossier / "certificat.pem", dossier / "cle.pem"};
  const std::string commande =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      tls.cle.string() + "' -out '" + tls.certificat.string() + "' 2>/dev/null";
  // Both the exit status and the presence of the certificate are checked, so the returned paths
  // are not handed to the server after a failed run.
  if (std::system(commande.c_str()) != 0 || !fs::is_regular_file(tls.certificat)) {
    throw std::runtime_error("certificat de test : « openssl req -x509 » a échoué (scripts/paquets.sh tests)");
  }
  return tls;
}

ReponseScriptee ReponseScriptee::json(int statut, std::string corps) {
  return ReponseScriptee{.statut = statut, .corps = std::move(corps)};
}

// The body goes through nlohmann::json rather than string concatenation, so quotes or backslashes
// in `detail` are escaped and the reply stays valid JSON.
ReponseScriptee ReponseScriptee::introuvable(std::string_view detail) {
  return json(404, nlohmann::json{{"detail", detail}}.dump());
}

ReponseScriptee ReponseScriptee::erreur_html() {
  return ReponseScriptee{.statut = 500,
                         .corps = "<!DOCTYPE html><html><body><h1>500 Internal Server Error</h1></body></html>",
                         .type = "text/html"};
}

ReponseScriptee ReponseScriptee::pas_du_json() {
  return ReponseScriptee{.statut = 200, .corps = "<html>pas du JSON</html>", .type = "text/html"};
}

ReponseScriptee ReponseScriptee::lente(std::chrono::milliseconds delai, std::string corps) {
  return ReponseScriptee{.statut = 200, .corps = std::move(corps), .delai = delai};
}

// Built on json so that a client which does not follow the redirection still receives a JSON body.
ReponseScriptee ReponseScriptee::redirection(int statut, std::string location) {
  ReponseScriptee r = json(statut, R"({"detail":"redirection"})");
  r.location = std::move(location);
  return r;
}

struct ServeurApi::Interne {
  fs::path racine;
  std::unique_ptr<httplib::Server> serveur;
  std::thread fil;
  int port = 0;
  bool tls = false;

  mutable std::mutex verrou;
  std::condition_variable reveil;
  bool arret = false;
  std::map<std::string, ReponseScriptee> scriptees;
  std::map<std::string, int> compteurs;
  std::map<std::string, httplib::Headers> entetes;
  std::chrono::milliseconds delai_commun{0};
  std::chrono::milliseconds delai_connexion{0};
  // Le port du client nomme sa connexion : une connexion ouverte ne change pas de port.
  std::set<int> ports_clients;

  void traiter(const httplib::Request& requete, httplib::Response& reponse) {
    std::optional<ReponseScriptee> scriptee;
    std::chrono::milliseconds delai{0};
    {
      std::lock_guard garde(verrou);
      ++compteurs[requete.path];
      entetes[requete.path] = requete.headers;
      if (const auto it = scriptees.find(requete.path); it != scriptees.end()) scriptee = it->second;
      delai = delai_commun;
      if (ports_clients.insert(requete.remote_port).second) delai += delai_connexion;
    }
    if (!attendre(delai)) return;
    if (scriptee) {
      if (!attendre(scriptee->delai)) return;
      reponse.status = scriptee->statut;
      if (!scriptee->location.empty()) reponse.set_header("Location", scriptee->location);
      if (scriptee->coupee) {
        const std::string corps = scriptee->corps;
        reponse.set_content_provider(corps.size(), scriptee->type,
                                     [corps](std::size_t debut, std::size_t, httplib::DataSink& puits) {
                                       if (debut > 0) return false;
                                       puits.write(corps.data(), corps.size() / 2);
                                       return false;  // la connexion est coupée avant la fin annoncée
                                     });
      } else {
        ecrire_corps(requete, reponse, scriptee->corps, scriptee->type);
      }
      return;
    }
    servir_fichier(requete, reponse);
  }

  // Attend `delai` ; faux si le serveur s'arrête entre-temps.
  bool attendre(std::chrono::milliseconds delai) {
    // With no delay the lock is not taken and the answer is true even during shutdown.
    if (delai.count() <= 0) return true;
    std::unique_lock attente(verrou);
    // The predicate covers spurious wakeups and a stop requested before the wait began. wait_for
    // returns the value of arret, so its negation means that the whole delay went by.
    return !reveil.wait_for(attente, delai, [this] { return arret; });
  }

  void servir_fichier(const httplib::Request& requete, httplib::Response& reponse) {
    const std::string& chemin = requete.path;
    // Les « .. » ne sortent pas du dossier des documents.
    const fs::path relatif = fs::path(chemin).relative_path().lexically_normal();
    std::error_code ec;
    const fs::path fichier = racine / (relatif.string() + ".json");
    // Les chemins sont pris à la lettre : « //v1/… » n'est pas « /v1/… ».
    const bool dedans = chemin.starts_with('/') && chemin.find("//") == std::string::npos && !relatif.empty() &&
                        *relatif.begin() != "..";
    if (dedans && fs::is_regular_file(fichier, ec)) {
      std::ifstream flux(fichier, std::ios::binary);
      std::stringstream contenu;
      contenu << flux.rdbuf();
      reponse.status = 200;
      ecrire_corps(requete, reponse, contenu.str(), "application/json");
      return;
    }
    reponse.status = 404;
    ecrire_corps(requete, reponse, nlohmann::json{{"detail", "Introuvable : " + chemin}}.dump(), "application/json");
  }
};

ServeurApi::ServeurApi(fs::path racine, const std::optional<CertificatTls>& tls)
    : interne_(std::make_unique<Interne>()) {
  Interne& i = *interne_;
  i.racine = std::move(racine);
  if (tls) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    auto securise = std::make_unique<httplib::SSLServer>(tls->certificat.c_str(), tls->cle.c_str());
    if (!securise->is_valid()) throw std::runtime_error("serveur de test : certificat ou clé TLS illisible");
    i.serveur = std::move(securise);
    i.tls = true;
#else
    throw std::runtime_error("serveur de test : cpp-httplib construit sans OpenSSL, pas de TLS");
#endif
  } else {
    i.serveur = std::make_unique<httplib::Server>();
  }
  // Assez de fils pour des dizaines de requêtes en parallèle (chaque connexion gardée ouverte
  // en occupe un), comme un vrai serveur : sinon le délai d'un lien lent se cumulerait ici.
  i.serveur->new_task_queue = [] { return new httplib::ThreadPool(64); };
  i.serveur->Get(".*",
                 [&i](const httplib::Request& requete, httplib::Response& reponse) { i.traiter(requete, reponse); });
  // La prise d'écoute est gardée pour agrandir sa file d'attente après la liaison. TCP_NODELAY
  // se pose sur elle, avant la liaison : les prises acceptées en héritent. Sans cela, en-têtes
  // et corps écrits à part attendent l'accusé de réception retardé du client (40 ms).
  int prise = -1;
  i.serveur->set_socket_options([&prise](int p) {
    const int oui = 1;
    setsockopt(p, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    setsockopt(p, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
    prise = p;
  });
  i.port = i.serveur->bind_to_any_port("127.0.0.1");
  if (i.port <= 0) throw std::runtime_error("serveur de test : aucun port libre sur 127.0.0.1");
  // httplib n'attend que 5 connexions en file : des dizaines de connexions ouvertes d'un coup
  // en perdraient, reprises par le client une seconde plus tard.
  if (prise >= 0) ::listen(prise, SOMAXCONN);
  // Une connexion gardée ouverte retarde l'arrêt d'au plus ce délai.
  i.serveur->set_keep_alive_timeout(1);
  // cpp-httplib ferme une connexion après sa cinquième requête ; un vrai serveur en sert des
  // centaines, et un client qui garde ses connexions ne devrait pas avoir à en rouvrir.
  i.serveur->set_keep_alive_max_count(1000);
  i.fil = std::thread([&i] { i.serveur->listen_after_bind(); });
  // stop() n'a d'effet qu'une fois le serveur en marche : on attend qu'il le soit, pas sans fin.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!i.serveur->is_running()) {
    if (std::chrono::steady_clock::now() > limite) {
      i.serveur->stop();
      i.fil.join();
      throw std::runtime_error("serveur de test : toujours pas en marche au bout de 30 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

ServeurApi::~ServeurApi() {
  {
    // Setting the flag under the mutex prevents a lost wakeup: a handler cannot test arret, find
    // it false and fall asleep after the notification has gone out. Without the wakeup, stopping
    // would have to wait for the slow replies to finish.
    std::lock_guard garde(interne_->verrou);
    interne_->arret = true;
  }
  interne_->reveil.notify_all();
  interne_->serveur->stop();
  if (interne_->fil.joinable()) interne_->fil.join();
}

std::string ServeurApi::base() const {
  return (interne_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(interne_->port);
}

int ServeurApi::port() const { return interne_->port; }

// A later call for the same path replaces the earlier reply. A request already waiting keeps the
// copy it took on arrival.
void ServeurApi::repondre(const std::string& chemin, ReponseScriptee reponse) {
  std::lock_guard garde(interne_->verrou);
  interne_->scriptees[chemin] = std::move(reponse);
}

void ServeurApi::retarder_chaque_reponse(std::chrono::milliseconds delai) {
  std::lock_guard garde(interne_->verrou);
  interne_->delai_commun = delai;
}

void ServeurApi::retarder_chaque_connexion(std::chrono::milliseconds delai) {
  std::lock_guard garde(interne_->verrou);
  interne_->delai_connexion = delai;
}

int ServeurApi::connexions() const {
  std::lock_guard garde(interne_->verrou);
  return static_cast<int>(interne_->ports_clients.size());
}

// Uses find, not operator[], so asking about a path does not add a zero entry that would then show
// in requetes_par_chemin.
int ServeurApi::requetes(const std::string& chemin) const {
  std::lock_guard garde(interne_->verrou);
  const auto it = interne_->compteurs.find(chemin);
  return it == interne_->compteurs.end() ? 0 : it->second;
}

int ServeurApi::requetes_total() const {
  std::lock_guard garde(interne_->verrou);
  int total = 0;
  for (const auto& [chemin, n] : interne_->compteurs) total += n;
  return total;
}

std::map<std::string, int> ServeurApi::requetes_par_chemin() const {
  std::lock_guard garde(interne_->verrou);
  return interne_->compteurs;
}

// The result is empty both when the path was never requested and when its last request lacked the
// header; requetes tells the two apart.
std::optional<std::string> ServeurApi::dernier_entete(const std::string& chemin, const std::string& nom) const {
  std::lock_guard garde(interne_->verrou);
  const auto it = interne_->entetes.find(chemin);
  if (it == interne_->entetes.end()) return std::nullopt;
  const auto entete = it->second.find(nom);  // httplib compare les noms sans la casse
  if (entete == it->second.end()) return std::nullopt;
  return entete->second;
}

}  // namespace orisande::test
