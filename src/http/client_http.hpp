#pragma once
// Le client HTTP tel que le reste du programme le voit, sans libcurl : libcurl et la vingtaine
// de bibliothèques qu'elle entraîne (TLS, Kerberos, LDAP, SSH…) n'entrent dans un processus que
// lorsqu'il parle à une API distante, par le module « orisande-http.so » (http/client_curl.hpp).

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commun/fichiers.hpp"
#include "commun/resultat.hpp"

namespace orisande::http {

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

/// Les délais d'un client dont seul le délai total `delai` est choisi : les autres par défaut,
/// sans dépasser `delai`.
inline DelaisHttp delais_pour(std::chrono::milliseconds delai) {
  DelaisHttp delais;
  delais.total = delai;
  delais.connexion = std::min(delais.connexion, delai);
  return delais;
}

/// Le texte d'un fichier qui manque derrière une URL « file:// ».
inline constexpr const char* texte_fichier_introuvable = "fichier introuvable";
/// Le texte d'une URL qui ne se lit pas.
inline constexpr const char* texte_adresse_mal_formee = "adresse mal formée";

/// L'échec d'ouverture ou de lecture du fichier d'une URL « file:// », d'après `errno` : un
/// fichier qui manque, un élément du chemin qui n'est pas un dossier ou un nom trop long pour
/// exister donnent `texte_fichier_introuvable` (genre `absent`), tout autre le texte du système.
inline EchecHttp echec_fichier(int numero) {
  if (numero == ENOENT || numero == ENOTDIR || numero == ENAMETOOLONG) {
    return {EchecHttp::Genre::absent, texte_fichier_introuvable};
  }
  return {EchecHttp::Genre::connexion, commun::texte_systeme(numero)};
}

/// Client HTTP unique d'un lancement : agent « orisande », délais de `DelaisHttp`,
/// redirections suivies, TLS vérifié. Connexions, DNS et sessions TLS sont partagés entre
/// les requêtes et les fils ; chaque requête a sa propre poignée.
class ClientHttp {
 public:
  /// Délai total d'une requête quand rien d'autre n'est demandé.
  static constexpr std::chrono::milliseconds delai_par_defaut{DelaisHttp{}.total};
  /// Connexions gardées ouvertes d'une requête à l'autre, tous fils confondus : au moins autant
  /// que de requêtes en vol à la fois (libcurl n'en garde que 5), sinon chaque requête d'une
  /// rafale fermerait sa connexion en finissant et la suivante en rouvrirait une.
  static constexpr long connexions_gardees = 64;

  virtual ~ClientHttp() = default;

  /// GET de `url` avec les en-têtes `entetes` (« Nom: valeur ») en plus des siens.
  /// Sûr depuis plusieurs fils à la fois. Les descriptions d'échec sont en français et ne
  /// nomment jamais de fichier : pour une URL « file:// » qui ne s'ouvre pas, « fichier
  /// introuvable » (genre `absent`) ou le texte du système (« Permission refusée »).
  virtual std::expected<ReponseHttp, EchecHttp> obtenir(const std::string& url,
                                                        const std::vector<std::string>& entetes) const = 0;
};

/// Ce que donne le module « orisande-http.so ».
struct ModuleHttp {
  /// Construit le client avec ces délais. Échec : le texte du client HTTP.
  Resultat<std::shared_ptr<const ClientHttp>> (*creer)(const DelaisHttp& delais);
  /// Le fichier d'une URL « file:// », décodé comme le client HTTP le décode pour l'ouvrir ;
  /// rien si l'URL ne se lit pas ainsi.
  std::optional<std::string> (*fichier_de_l_url)(const std::string& url);
};

/// Le nom du symbole que le module exporte : une fonction `const ModuleHttp* ()`.
inline constexpr const char* symbole_module_http = "orisande_module_http";

}  // namespace orisande::http
