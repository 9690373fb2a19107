#include "commun/fichiers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orisande::commun {

std::string texte_systeme(int numero) {
  char tampon[256];
  // strerror_r version GNU : renvoie un pointeur qui peut ne pas être le tampon.
  const char* texte = strerror_r(numero, tampon, sizeof tampon);
  return texte;
}

namespace {

struct Descripteur {
  int fd = -1;
  ~Descripteur() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Resultat<std::string> lire_fichier(const std::filesystem::path& chemin) {
  // O_NONBLOCK : ouvrir un tube nommé sans écrivain ne doit pas bloquer.
  Descripteur d{::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (d.fd < 0) return erreur(texte_systeme(errno));
  struct stat infos {};
  if (::fstat(d.fd, &infos) != 0) return erreur(texte_systeme(errno));
  if (S_ISDIR(infos.st_mode)) return erreur(texte_systeme(EISDIR));
  if (!S_ISREG(infos.st_mode)) return erreur("Ce n'est pas un fichier ordinaire");

  std::string contenu;
  contenu.reserve(static_cast<std::size_t>(infos.st_size));
  char tampon[65536];
  for (;;) {
    const ssize_t lu = ::read(d.fd, tampon, sizeof tampon);
    if (lu < 0) {
      if (errno == EINTR) continue;
      return erreur(texte_systeme(errno));
    }
    if (lu == 0) break;
    contenu.append(tampon, static_cast<std::size_t>(lu));
  }
  return contenu;
}

Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view contenu,
                                       Synchronisation synchronisation) {
  const auto dossier = chemin.has_parent_path() ? chemin.parent_path() : std::filesystem::path(".");
  std::string modele = (dossier / ("." + chemin.filename().string() + ".XXXXXX")).string();
  std::vector<char> nom(modele.begin(), modele.end());
  nom.push_back('\0');
  const int fd = ::mkstemp(nom.data());
  if (fd < 0) return erreur(texte_systeme(errno));
  const std::string temporaire(nom.data());

  auto abandonner = [&](int numero) {
    ::close(fd);
    ::unlink(temporaire.c_str());
    return erreur(texte_systeme(numero));
  };

  // Un fichier neuf prend les droits habituels (0666 moins le masque), pas les 0600 de mkstemp ;
  // un fichier remplacé garde les siens.
  struct stat ancien {};
  if (::stat(chemin.c_str(), &ancien) == 0) {
    ::fchmod(fd, ancien.st_mode & 07777);
  } else {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    ::fchmod(fd, 0666 & ~masque);
  }

  std::size_t ecrit = 0;
  while (ecrit < contenu.size()) {
    const ssize_t n = ::write(fd, contenu.data() + ecrit, contenu.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandonner(errno);
    }
    ecrit += static_cast<std::size_t>(n);
  }
  if (synchronisation == Synchronisation::disque && ::fsync(fd) != 0) return abandonner(errno);
  if (::close(fd) != 0) {
    const int numero = errno;
    ::unlink(temporaire.c_str());
    return erreur(texte_systeme(numero));
  }
  if (::rename(temporaire.c_str(), chemin.c_str()) != 0) {
    const int numero = errno;
    ::unlink(temporaire.c_str());
    return erreur(texte_systeme(numero));
  }
  return {};
}

}  // namespace orisande::commun
