#include "http/client_curl.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "commun/fichiers.hpp"

namespace orisande::http {

namespace {

struct Poignee {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListeEntetes {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct AdresseCurl {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Appelée par libcurl, qui ne supporte pas les exceptions : un manque de mémoire interrompt
// le transfert (CURLE_WRITE_ERROR) au lieu de traverser le code C.
std::size_t recevoir(char* donnees, std::size_t taille, std::size_t nombre, void* cible) noexcept {
  const std::size_t n = taille * nombre;
  try {
    static_cast<std::string*>(cible)->append(donnees, n);
  } catch (...) {
    return 0;
  }
  return n;
}

// Une durée comme on la dit : « 10 s », ou « 300 ms » quand elle n'est pas en secondes entières.
std::string duree(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) return fmt::format("{} s", d.count() / 1000);
  return fmt::format("{} ms", d.count());
}

// libcurl ne compte le blocage qu'en secondes entières.
long secondes_de_blocage(std::chrono::milliseconds d) {
  return std::max<long>(1, static_cast<long>((d.count() + 999) / 1000));
}

// Quel délai a expiré, d'après le texte anglais de libcurl (lu ici, jamais montré) : la
// connexion ne se faisait pas, le transfert ne recevait plus rien, ou le délai total est passé.
std::string texte_delai_depasse(std::string_view anglais, const DelaisHttp& delais, bool connecte) {
  // Le texte de libcurl change selon l'endroit où l'attente s'arrête (« Connection timed out »,
  // « Connection timeout », « Failed to connect… ») : seule compte la connexion, établie ou non.
  if (anglais.starts_with("Operation too slow")) {
    return fmt::format("transfert bloqué : rien reçu pendant {} s", secondes_de_blocage(delais.blocage));
  }
  if (!connecte) {
    return fmt::format("serveur injoignable : pas de connexion au bout de {}",
                       duree(std::min(delais.connexion, delais.total)));
  }
  return fmt::format("délai dépassé : pas de réponse complète au bout de {}", duree(delais.total));
}

// libcurl ne dit pas pourquoi le fichier d'une URL « file:// » ne s'ouvre pas (son texte le
// nomme et confond l'absence avec un refus) : on le rouvre pour lire la raison du système.
// Rien si l'ouverture réussit cette fois-ci ou si l'URL ne désigne pas de fichier.
std::optional<EchecHttp> echec_fichier_local(const std::string& url) {
  const auto fichier = fichier_de_l_url(url);
  if (!fichier) return std::nullopt;
  // Sans blocage : un tube nommé ne fait pas attendre un écrivain.
  const int fd = ::open(fichier->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  return echec_fichier(errno);
}

void initialiser_libcurl() {
  // Une fois par processus, au premier client : le programme le construit au démarrage, avant
  // tout fil de travail.
  static const bool fait = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)fait;
}

}  // namespace

std::string texte_erreur_curl(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return "protocole non pris en charge (attendu : http, https ou file)";
    case CURLE_FAILED_INIT: return "le client HTTP n'a pas pu démarrer";
    case CURLE_URL_MALFORMAT: return texte_adresse_mal_formee;
    case CURLE_COULDNT_RESOLVE_PROXY: return "nom du proxy introuvable";
    case CURLE_COULDNT_RESOLVE_HOST: return "nom du serveur introuvable (pas de réseau, ou adresse erronée)";
    case CURLE_COULDNT_CONNECT: return "impossible de se connecter au serveur (connexion refusée ou pas de réseau)";
    case CURLE_WEIRD_SERVER_REPLY: return "réponse du serveur incompréhensible";
    case CURLE_REMOTE_ACCESS_DENIED: return "accès refusé par le serveur";
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return "erreur du protocole HTTP/2";
    case CURLE_PARTIAL_FILE: return "réponse interrompue avant la fin (connexion coupée)";
    case CURLE_WRITE_ERROR: return "réception de la réponse interrompue (mémoire insuffisante ?)";
    case CURLE_READ_ERROR: return "lecture impossible";
    case CURLE_OUT_OF_MEMORY: return "mémoire insuffisante";
    case CURLE_OPERATION_TIMEDOUT: return "délai dépassé";
    case CURLE_SSL_CONNECT_ERROR: return "échec de la connexion sécurisée (TLS)";
    case CURLE_FILE_COULDNT_READ_FILE: return "fichier introuvable ou illisible";
    case CURLE_TOO_MANY_REDIRECTS: return "trop de redirections";
    case CURLE_GOT_NOTHING: return "le serveur a fermé la connexion sans répondre";
    case CURLE_SEND_ERROR: return "envoi de la requête impossible (connexion coupée)";
    case CURLE_RECV_ERROR: return "réception impossible (connexion coupée)";
    case CURLE_SSL_CERTPROBLEM: return "certificat du client refusé";
    case CURLE_PEER_FAILED_VERIFICATION: return "certificat du serveur refusé : son identité n'a pas pu être vérifiée";
    case CURLE_BAD_CONTENT_ENCODING: return "compression de la réponse illisible";
    case CURLE_SSL_CACERT_BADFILE: return "certificats des autorités illisibles";
    case CURLE_REMOTE_FILE_NOT_FOUND: return texte_fichier_introuvable;
    case CURLE_PROXY: return "échec du proxy";
    default: return fmt::format("erreur du client HTTP : {}", curl_easy_strerror(code));
  }
}

std::optional<std::string> fichier_de_l_url(const std::string& url) {
  std::unique_ptr<CURLU, AdresseCurl> adresse(curl_url());
  if (!adresse || curl_url_set(adresse.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  char* chemin = nullptr;
  if (curl_url_get(adresse.get(), CURLUPART_PATH, &chemin, CURLU_URLDECODE) != CURLUE_OK) return std::nullopt;
  std::string fichier(chemin);
  curl_free(chemin);
  if (commun::contient_octet_nul(fichier)) return std::nullopt;
  return fichier;
}

ClientCurl::ClientCurl(const DelaisHttp& delais) : delais_(delais) {}

ClientCurl::~ClientCurl() {
  if (partage_) curl_share_cleanup(partage_);
}

void ClientCurl::verrouiller(CURL* /*poignee*/, curl_lock_data donnee, curl_lock_access /*acces*/, void* client) {
  if (donnee >= 0 && donnee < CURL_LOCK_DATA_LAST) static_cast<ClientCurl*>(client)->verrous_[donnee].lock();
}

void ClientCurl::deverrouiller(CURL* /*poignee*/, curl_lock_data donnee, void* client) {
  if (donnee >= 0 && donnee < CURL_LOCK_DATA_LAST) static_cast<ClientCurl*>(client)->verrous_[donnee].unlock();
}

Resultat<std::shared_ptr<const ClientHttp>> ClientCurl::creer(const DelaisHttp& delais) {
  initialiser_libcurl();
  std::shared_ptr<ClientCurl> client(new (std::nothrow) ClientCurl(delais));
  if (!client) return erreur(texte_erreur_curl(CURLE_OUT_OF_MEMORY));
  client->partage_ = curl_share_init();
  if (!client->partage_) return erreur(texte_erreur_curl(CURLE_OUT_OF_MEMORY));
  for (const curl_lock_data d : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (const CURLSHcode c = curl_share_setopt(client->partage_, CURLSHOPT_SHARE, d); c != CURLSHE_OK) {
      return erreur(curl_share_strerror(c));
    }
  }
  curl_share_setopt(client->partage_, CURLSHOPT_LOCKFUNC, &ClientCurl::verrouiller);
  curl_share_setopt(client->partage_, CURLSHOPT_UNLOCKFUNC, &ClientCurl::deverrouiller);
  curl_share_setopt(client->partage_, CURLSHOPT_USERDATA, client.get());
  return std::shared_ptr<const ClientHttp>(std::move(client));
}

std::expected<ReponseHttp, EchecHttp> ClientCurl::obtenir(const std::string& url,
                                                          const std::vector<std::string>& entetes) const {
  auto echec_connexion = [](std::string texte) {
    return std::unexpected(EchecHttp{EchecHttp::Genre::connexion, std::move(texte)});
  };
  // libcurl lit l'URL comme une chaîne C : un octet nul la couperait et une autre URL partirait.
  if (url.find('\0') != std::string::npos) return echec_connexion(texte_erreur_curl(CURLE_URL_MALFORMAT));
  std::unique_ptr<CURL, Poignee> poignee(curl_easy_init());
  if (!poignee) return echec_connexion(texte_erreur_curl(CURLE_FAILED_INIT));
  CURL* c = poignee.get();

  std::unique_ptr<curl_slist, ListeEntetes> liste;
  for (const auto& e : entetes) {
    curl_slist* suite = curl_slist_append(liste.get(), e.c_str());
    if (!suite) return echec_connexion(texte_erreur_curl(CURLE_OUT_OF_MEMORY));
    (void)liste.release();
    liste.reset(suite);
  }

  ReponseHttp reponse;
  std::array<char, CURL_ERROR_SIZE> tampon{};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, tampon.data());
  curl_easy_setopt(c, CURLOPT_SHARE, partage_);
  // Pas de signaux : plusieurs fils font des requêtes en même temps.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Sur un lien lent, une connexion ouverte coûte une poignée de main (un aller-retour, deux avec
  // TLS) : la requête suivante doit retrouver celle-ci dans le cache partagé.
  curl_easy_setopt(c, CURLOPT_MAXCONNECTS, connexions_gardees);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "orisande");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(delais_.total.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(delais_.connexion.count()));
  if (delais_.blocage < delais_.total) {
    // Moins d'un octet par seconde pendant tout le délai : le transfert ne reçoit plus rien.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, secondes_de_blocage(delais_.blocage));
  }
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Une redirection ne mène jamais hors du web (vers un fichier local, par exemple).
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, liste.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recevoir);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reponse.corps);
  if (const CURLcode code = curl_easy_setopt(c, CURLOPT_URL, url.c_str()); code != CURLE_OK) {
    return echec_connexion(texte_erreur_curl(code));
  }

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reponse.statut);
  if (code == CURLE_FILE_COULDNT_READ_FILE) {
    if (auto local = echec_fichier_local(url)) return std::unexpected(std::move(*local));
  }
  if (code != CURLE_OK) {
    // Une ligne d'état reçue : la réponse est arrivée, c'est son corps qui a manqué. Une
    // redirection reçue puis non aboutie reste un échec de connexion.
    const bool reponse_arrivee = reponse.statut > 0 && (reponse.statut < 300 || reponse.statut >= 400);
    const auto genre = reponse_arrivee ? EchecHttp::Genre::corps : EchecHttp::Genre::connexion;
    curl_off_t connexion_us = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connexion_us);
    const std::string texte = code == CURLE_OPERATION_TIMEDOUT
                                  ? texte_delai_depasse(tampon.data(), delais_, connexion_us > 0)
                                  : texte_erreur_curl(code);
    return std::unexpected(EchecHttp{genre, texte});
  }
  return reponse;
}

}  // namespace orisande::http
