#include "api/client_http.hpp"

#include <memory>
#include <new>

namespace orisande::api {

namespace {

struct Poignee {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListeEntetes {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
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

std::string description(CURLcode code, const char* tampon) {
  std::string texte = tampon;
  while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r' || texte.back() == ' ')) texte.pop_back();
  if (texte.empty()) texte = curl_easy_strerror(code);
  return texte;
}

void initialiser_libcurl() {
  // Le programme l'a déjà fait dans main ; les tests et bancs d'essai passent par ici.
  static const bool fait = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)fait;
}

}  // namespace

ClientHttp::ClientHttp(std::chrono::milliseconds delai) : delai_(delai) {}

ClientHttp::~ClientHttp() {
  if (partage_) curl_share_cleanup(partage_);
}

void ClientHttp::verrouiller(CURL*, curl_lock_data donnee, curl_lock_access, void* client) {
  if (donnee >= 0 && donnee < CURL_LOCK_DATA_LAST) static_cast<ClientHttp*>(client)->verrous_[donnee].lock();
}

void ClientHttp::deverrouiller(CURL*, curl_lock_data donnee, void* client) {
  if (donnee >= 0 && donnee < CURL_LOCK_DATA_LAST) static_cast<ClientHttp*>(client)->verrous_[donnee].unlock();
}

Resultat<std::shared_ptr<const ClientHttp>> ClientHttp::creer(std::chrono::milliseconds delai) {
  initialiser_libcurl();
  std::shared_ptr<ClientHttp> client(new (std::nothrow) ClientHttp(delai));
  if (!client) return erreur(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  client->partage_ = curl_share_init();
  if (!client->partage_) return erreur(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  for (const curl_lock_data d : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (const CURLSHcode c = curl_share_setopt(client->partage_, CURLSHOPT_SHARE, d); c != CURLSHE_OK) {
      return erreur(curl_share_strerror(c));
    }
  }
  curl_share_setopt(client->partage_, CURLSHOPT_LOCKFUNC, &ClientHttp::verrouiller);
  curl_share_setopt(client->partage_, CURLSHOPT_UNLOCKFUNC, &ClientHttp::deverrouiller);
  curl_share_setopt(client->partage_, CURLSHOPT_USERDATA, client.get());
  return std::shared_ptr<const ClientHttp>(std::move(client));
}

std::expected<ReponseHttp, EchecHttp> ClientHttp::obtenir(const std::string& url,
                                                           const std::vector<std::string>& entetes) const {
  auto echec_connexion = [](std::string texte) {
    return std::unexpected(EchecHttp{EchecHttp::Genre::connexion, std::move(texte)});
  };
  // libcurl lit l'URL comme une chaîne C : un octet nul la couperait et une autre URL partirait.
  if (url.find('\0') != std::string::npos) return echec_connexion(curl_easy_strerror(CURLE_URL_MALFORMAT));
  std::unique_ptr<CURL, Poignee> poignee(curl_easy_init());
  if (!poignee) return echec_connexion(curl_easy_strerror(CURLE_FAILED_INIT));
  CURL* c = poignee.get();

  std::unique_ptr<curl_slist, ListeEntetes> liste;
  for (const auto& e : entetes) {
    curl_slist* suite = curl_slist_append(liste.get(), e.c_str());
    if (!suite) return echec_connexion(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    (void)liste.release();
    liste.reset(suite);
  }

  ReponseHttp reponse;
  char tampon[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, tampon);
  curl_easy_setopt(c, CURLOPT_SHARE, partage_);
  // Pas de signaux : plusieurs fils font des requêtes en même temps.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "orisande");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(delai_.count()));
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
    return echec_connexion(description(code, tampon));
  }

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reponse.statut);
  if (code != CURLE_OK) {
    // Une ligne d'état reçue : la réponse est arrivée, c'est son corps qui a manqué. Une
    // redirection reçue puis non aboutie reste un échec de connexion.
    const bool reponse_arrivee = reponse.statut > 0 && (reponse.statut < 300 || reponse.statut >= 400);
    const auto genre = reponse_arrivee ? EchecHttp::Genre::corps : EchecHttp::Genre::connexion;
    return std::unexpected(EchecHttp{genre, description(code, tampon)});
  }
  return reponse;
}

}  // namespace orisande::api
