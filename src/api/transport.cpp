#include "api/transport.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "commun/modules.hpp"

namespace orisande::api {

namespace {

using http::EchecHttp;

struct Descripteur {
  int fd;
  ~Descripteur() { ::close(fd); }
};

int valeur_hexadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool caractere_simple(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

Resultat<const http::ModuleHttp*> module_http() {
  return commun::interface_de_module<http::ModuleHttp>("orisande-http.so", http::symbole_module_http,
                                                       module_http_absent);
}

std::optional<std::string> fichier_de_l_url_simple(std::string_view url) {
  constexpr std::string_view schema = "file://";
  // Au-delà, libcurl refuse des URL que le système, lui, dirait trop longues : elle en décide.
  constexpr std::size_t longueur_maximale = 4096;
  if (!url.starts_with(schema) || url.size() > longueur_maximale) return std::nullopt;
  const std::string_view chemin = url.substr(schema.size());
  // Sans « / » au début, l'URL nomme un hôte (« file://localhost/… ») : libcurl en décide.
  if (!chemin.starts_with('/')) return std::nullopt;
  std::string fichier;
  fichier.reserve(chemin.size());
  std::size_t debut_segment = 0;
  for (std::size_t i = 0; i <= chemin.size(); ++i) {
    if (i == chemin.size() || chemin[i] == '/') {
      // libcurl retire les segments « . » et « .. » avant de décoder.
      const std::string_view segment = chemin.substr(debut_segment, i - debut_segment);
      if (segment == "." || segment == "..") return std::nullopt;
      debut_segment = i + 1;
      if (i == chemin.size()) break;
    }
    const char c = chemin[i];
    if (c == '%') {
      if (i + 2 >= chemin.size()) return std::nullopt;
      const int fort = valeur_hexadecimale(chemin[i + 1]);
      const int faible = valeur_hexadecimale(chemin[i + 2]);
      if (fort < 0 || faible < 0) return std::nullopt;
      const auto octet = static_cast<unsigned char>((fort << 4) | faible);
      if (octet < 0x20 || octet == '.' || octet == '/') return std::nullopt;
      fichier.push_back(static_cast<char>(octet));
      i += 2;
      continue;
    }
    if (!caractere_simple(c)) return std::nullopt;
    fichier.push_back(c);
  }
  return fichier;
}

std::expected<http::ReponseHttp, EchecHttp> lire_url_fichier(const std::string& url) {
  std::optional<std::string> fichier = fichier_de_l_url_simple(url);
  if (!fichier && url.find('\0') == std::string::npos) {
    const auto module = module_http();
    if (!module) return std::unexpected(EchecHttp{EchecHttp::Genre::connexion, module.error()});
    fichier = (*module)->fichier_de_l_url(url);
  }
  if (!fichier) return std::unexpected(EchecHttp{EchecHttp::Genre::connexion, http::texte_adresse_mal_formee});
  // Sans blocage : un tube nommé ne fait pas attendre un écrivain.
  const int fd = ::open(fichier->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(http::echec_fichier(errno));
  const Descripteur garde{fd};
  struct stat etat{};
  if (::fstat(fd, &etat) != 0) return std::unexpected(http::echec_fichier(errno));
  // Un dossier, un tube ou un périphérique n'est pas un document : rien ne répond à cette URL.
  if (!S_ISREG(etat.st_mode))
    return std::unexpected(EchecHttp{EchecHttp::Genre::absent, http::texte_fichier_introuvable});
  // Lu directement dans le corps, à la taille du fichier (un octet de plus pour voir la fin, et
  // le double quand un fichier qui grandit n'y tient plus).
  http::ReponseHttp reponse;
  std::string& corps = reponse.corps;
  corps.resize(static_cast<std::size_t>(etat.st_size) + 1);
  std::size_t taille = 0;
  for (;;) {
    if (taille == corps.size()) corps.resize(corps.size() * 2);
    const ssize_t lus = ::read(fd, corps.data() + taille, corps.size() - taille);
    if (lus == 0) break;
    if (lus < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(http::echec_fichier(errno));
    }
    taille += static_cast<std::size_t>(lus);
  }
  corps.resize(taille);
  return reponse;
}

}  // namespace orisande::api
