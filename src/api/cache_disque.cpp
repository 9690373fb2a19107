#include "api/cache_disque.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <fmt/format.h>

#include "api/siphash.hpp"
#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"

namespace orisande::api {

namespace {

bool alphanumerique_ascii(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool octet_de_suite(unsigned char c) { return (c & 0xC0) == 0x80; }

struct Dossier {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string nom_fichier_cache(std::string_view chemin) {
  std::string_view coeur = chemin;
  while (!coeur.empty() && coeur.front() == '/') coeur.remove_prefix(1);
  while (!coeur.empty() && coeur.back() == '/') coeur.remove_suffix(1);

  std::string nom;
  nom.reserve(coeur.size() + 23);
  for (const char octet : coeur) {
    const auto c = static_cast<unsigned char>(octet);
    // Un caractère non ASCII donne un seul « _ » : ses octets de suite ne comptent pas.
    if (alphanumerique_ascii(c)) {
      nom.push_back(octet);
    } else if (!octet_de_suite(c)) {
      nom.push_back('_');
    }
  }
  std::string octets(chemin);
  octets.push_back('\xff');
  return fmt::format("{}__{:016x}.json", nom, siphash_1_3(octets));
}

std::optional<Json> lire_cache(const std::filesystem::path& fichier) {
  auto texte = commun::lire_fichier(fichier);
  if (!texte || !commun::utf8_valide(*texte)) return std::nullopt;
  // Un fichier abîmé (ou hostile : imbrication sans fin) est ignoré et redemandé.
  auto valeur = commun::lire_json(*texte);
  if (!valeur) return std::nullopt;
  return std::move(*valeur);
}

void ecrire_cache(const std::filesystem::path& fichier, std::string_view texte) {
  // Un fichier du cache perdu dans une coupure de courant est simplement redemandé.
  (void)commun::ecrire_fichier_atomique(fichier, texte, commun::Synchronisation::aucune);
}

Resultat<std::uint64_t> vider_cache(const std::filesystem::path& dossier) {
  std::unique_ptr<DIR, Dossier> liste(::opendir(dossier.c_str()));
  if (!liste) return 0;
  std::uint64_t supprimes = 0;
  for (;;) {
    errno = 0;
    const dirent* entree = ::readdir(liste.get());
    if (!entree) break;  // fin, ou dossier devenu illisible : on s'arrête là
    const std::string_view nom = entree->d_name;
    if (nom == "." || nom == "..") continue;
    const auto point = nom.rfind('.');
    if (point == std::string_view::npos || nom.substr(point + 1) != "json") continue;
    // Un sous-dossier nommé « x.json » n'est pas un fichier de cache : le supprimer échouerait
    // et empêcherait de vider le reste.
    struct stat infos{};
    if (::fstatat(::dirfd(liste.get()), entree->d_name, &infos, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(infos.st_mode)) continue;
    if (::unlinkat(::dirfd(liste.get()), entree->d_name, 0) != 0) {
      if (errno == ENOENT) continue;  // déjà supprimé par ailleurs entre-temps
      return erreur(commun::texte_erreur_fichier(errno, dossier / entree->d_name));
    }
    ++supprimes;
  }
  return supprimes;
}

}  // namespace orisande::api
