/*
 * Reads and replaces whole files through POSIX calls, and turns errno numbers into French text.
 * Both file functions refuse a path holding a null byte before any system call, then report
 * failures through the same wording helpers, with or without the file name. Reading leaves the
 * closing of its descriptor to a small owner type, while writing closes its own by hand and
 * removes its temporary file when a step fails.
 */
#include "commun/fichiers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace orisande::commun {

std::string texte_systeme(int numero) {
  switch (numero) {
    case ENOENT: return "Fichier ou dossier introuvable";
    case EACCES:
    case EPERM: return "Permission refusée";
    case EISDIR: return "C'est un dossier, pas un fichier";
    case ENOTDIR: return "Un élément du chemin n'est pas un dossier";
    case ENOSPC: return "Plus de place sur le disque";
    case EDQUOT: return "Quota de disque dépassé";
    case EROFS: return "Système de fichiers en lecture seule";
    case ENAMETOOLONG: return "Nom de fichier trop long";
    case ELOOP: return "Trop de liens symboliques";
    case EEXIST: return "Le fichier existe déjà";
    case EIO: return "Erreur d'entrée-sortie";
    case EMFILE:
    case ENFILE: return "Trop de fichiers ouverts";
    case ENOMEM: return "Mémoire insuffisante";
    case EBUSY:
    case ETXTBSY: return "Fichier occupé";
    case ENOTEMPTY: return "Le dossier n'est pas vide";
    default: break;
  }
  // Erreur rare : le texte du système (strerror_r version GNU : le pointeur rendu peut ne pas
  // être le tampon).
  std::array<char, 256> tampon{};
  const char* texte = strerror_r(numero, tampon.data(), tampon.size());
  // The conversion to std::string copies the text before tampon goes out of scope.
  return texte;
}

namespace {

// Ce qui est arrivé au fichier, sans son nom.
std::string raison_fichier(int numero) { return numero == ENOENT ? "Fichier introuvable" : texte_systeme(numero); }

}  // namespace

// For ENOENT this says "Fichier introuvable", where texte_systeme alone would say "Fichier ou
// dossier introuvable".
std::string texte_erreur_fichier(int numero, const std::filesystem::path& chemin) {
  return raison_fichier(numero) + " : " + chemin.string();
}

bool contient_octet_nul(std::string_view chemin) { return chemin.find('\0') != std::string_view::npos; }

namespace {

// Closes the descriptor on every return path of the reader; -1 means the open failed and there is
// nothing to close. Copying one would close the same number twice.
struct Descripteur {
  int fd = -1;
  ~Descripteur() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Resultat<std::string> lire_fichier(const std::filesystem::path& chemin, Nommer nommer) {
  const auto echec = [&](std::string texte) {
    if (nommer == Nommer::oui) texte += " : " + chemin.string();
    return erreur(std::move(texte));
  };
  const auto echec_systeme = [&](int numero) { return echec(raison_fichier(numero)); };
  if (contient_octet_nul(chemin.native())) return erreur(texte_octet_nul);
  // O_NONBLOCK : ouvrir un tube nommé sans écrivain ne doit pas bloquer.
  Descripteur d{::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (d.fd < 0) return echec_systeme(errno);
  struct stat infos{};
  // Asks about the open descriptor rather than the path, so the type checked is that of the file
  // actually read, even if the path is replaced meanwhile.
  if (::fstat(d.fd, &infos) != 0) return echec_systeme(errno);
  if (S_ISDIR(infos.st_mode)) return echec_systeme(EISDIR);
  if (!S_ISREG(infos.st_mode)) return echec("Ce n'est pas un fichier ordinaire");

  std::string contenu;
  // Only a hint: the loop reads until read returns 0, so a file that grows, or that reports size
  // 0, is still read to its end.
  contenu.reserve(static_cast<std::size_t>(infos.st_size));
  std::array<char, 65536> tampon{};
  for (;;) {
    const ssize_t lu = ::read(d.fd, tampon.data(), tampon.size());
    if (lu < 0) {
      // A signal interrupted the call before any byte was read, so it is simply repeated.
      if (errno == EINTR) continue;
      return echec_systeme(errno);
    }
    if (lu == 0) break;
    contenu.append(tampon.data(), static_cast<std::size_t>(lu));
  }
  return contenu;
}

Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view contenu,
                                       Synchronisation synchronisation, Nommer nommer) {
  const auto texte_fichier = [&](int numero) {
    return nommer == Nommer::oui ? texte_erreur_fichier(numero, chemin) : raison_fichier(numero);
  };
  if (contient_octet_nul(chemin.native())) return erreur(texte_octet_nul);
  // A bare "culte.json" has no parent, so the template becomes "./.culte.json.XXXXXX". Staying in
  // the target's folder matters because rename cannot move a file across file systems.
  const auto dossier = chemin.has_parent_path() ? chemin.parent_path() : std::filesystem::path(".");
  std::string modele = (dossier / ("." + chemin.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the chosen name over the X's, so it needs a modifiable, null-terminated buffer.
  std::vector<char> nom(modele.begin(), modele.end());
  nom.push_back('\0');
  const int fd = ::mkstemp(nom.data());
  if (fd < 0) {
    // Le fichier temporaire se crée dans le dossier : c'est lui qui manque ou qui est refusé.
    const int numero = errno;
    if (numero == ENOENT || numero == ENOTDIR) return erreur("Dossier introuvable : " + dossier.string());
    return erreur(texte_erreur_fichier(numero, dossier));
  }
  const std::string temporaire(nom.data());

  // Taking the number by value fixes errno before close and unlink can change it. Use this only
  // while fd is still open.
  auto abandonner = [&](int numero) {
    ::close(fd);
    ::unlink(temporaire.c_str());
    return erreur(texte_fichier(numero));
  };

  // Un fichier neuf prend les droits habituels (0666 moins le masque), pas les 0600 de mkstemp ;
  // un fichier remplacé garde les siens.
  struct stat ancien{};
  if (::stat(chemin.c_str(), &ancien) == 0) {
    ::fchmod(fd, ancien.st_mode & 07777);
  } else {
    // umask returns the old mask only by setting a new one, hence the two calls. With a mask of
    // 022, 0666 becomes 0644.
    const mode_t masque = ::umask(0);
    ::umask(masque);
    ::fchmod(fd, 0666 & ~masque);
  }

  std::size_t ecrit = 0;
  // write may accept less than asked: if 4096 of 10000 bytes go through, the next turn sends the
  // remaining 5904 from offset 4096.
  while (ecrit < contenu.size()) {
    const ssize_t n = ::write(fd, contenu.data() + ecrit, contenu.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandonner(errno);
    }
    ecrit += static_cast<std::size_t>(n);
  }
  // Must come before the rename, otherwise a power cut could leave the final name on a file whose
  // data never reached the disk.
  if (synchronisation == Synchronisation::disque && ::fsync(fd) != 0) return abandonner(errno);
  // close can still report a delayed write error, so it is checked before the old file is
  // replaced. abandonner is not used from here on, as it would close fd again.
  if (::close(fd) != 0) {
    const int numero = errno;
    ::unlink(temporaire.c_str());
    return erreur(texte_fichier(numero));
  }
  if (::rename(temporaire.c_str(), chemin.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    const int numero = errno;
    ::unlink(temporaire.c_str());
    return erreur(texte_fichier(numero));
  }
  return {};
}

}  // namespace orisande::commun
