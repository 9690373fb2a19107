/*
 * Runs a real executable for tests and prepares what surrounds it: a private folder, an API state
 * whose cache sits in that folder, a recording launcher, and temporary changes to process-wide
 * settings. A launch builds the child's environment and arguments, reads its output through a
 * pipe, then collects its exit code and its error file, all under one deadline. The folder,
 * variable and locale helpers work by scope: the constructor makes the change and the destructor
 * undoes it. Variables and locale belong to the whole process, so nested uses must end in reverse
 * order.
 */
#include "outils_test.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers) : kill, sigaction (POSIX)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "api/transport.hpp"

namespace orisande::test {

namespace fs = std::filesystem;

DossierTemporaire::DossierTemporaire() {
  std::string modele = (fs::temp_directory_path() / "orisande-test-XXXXXX").string();
  // `mkdtemp` replaces the X's in place, so it needs a writable buffer, and `modele` holds the
  // real path only after this call.
  if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp a échoué");
  chemin_ = modele;
}

DossierTemporaire::~DossierTemporaire() {
  std::error_code ec;
  // Un test peut avoir retiré des droits : on les rend avant de tout supprimer.
  for (auto it = fs::recursive_directory_iterator(chemin_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Rights are given back before the iterator advances, so a closed subfolder can be entered on
    // the next step. Symbolic links are skipped because `permissions` would follow them and change
    // a target that may lie outside this folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(chemin_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(chemin_, ec);
}

std::string lire_texte(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::stringstream contenu;
  contenu << flux.rdbuf();
  return contenu.str();
}

void ecrire_texte(const fs::path& chemin, std::string_view contenu) {
  std::ofstream(chemin, std::ios::binary) << contenu;
}

commandes::Etat etat_de_test(std::string base_api, const fs::path& dossier, std::chrono::milliseconds delai) {
  commandes::Etat etat;
  etat.acces.base_api = std::move(base_api);
  etat.acces.dossier_cache = dossier / "cache" / "api";
  etat.dossier_configuration = dossier / "config";
  fs::create_directories(etat.acces.dossier_cache);
  // Le client du module réseau, comme le programme le charge pour une API distante.
  const auto module = api::module_http();
  if (!module) throw std::runtime_error(module.error());
  auto client = (*module)->creer(http::delais_pour(delai));
  if (!client) throw std::runtime_error("client http : " + client.error());
  etat.acces.client_api = std::move(*client);
  return etat;
}

// A launched program adds its application id under XDG_CACHE_HOME, so this path differs from the
// `cache/api` used by `etat_de_test`.
fs::path dossier_cache_lancement(const fs::path& dossier) {
  return dossier / "cache" / commandes::id_application / "api";
}

namespace {

using Horloge = std::chrono::steady_clock;

// Lit `fd` jusqu'à la fin, ou jusqu'à `fin` ; faux si la fin de l'attente est arrivée d'abord.
bool lire_tout(int fd, std::string& texte, Horloge::time_point fin) {
  std::array<char, 4096> tampon{};
  for (;;) {
    // The remaining time is recomputed on each turn, so interruptions or output arriving in small
    // pieces never extend the deadline.
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Horloge::now()).count();
    if (reste <= 0) return false;
    pollfd attente{fd, POLLIN, 0};
    // Waiting in slices of at most one second keeps the value within `int`: with 2500 ms left, a
    // silent pipe is polled for 1000, 1000, then about 500 ms.
    const int pret = ::poll(&attente, 1, static_cast<int>(std::min<long long>(reste, 1000)));
    // False is kept for the deadline alone, since the caller kills the child on it; a poll or read
    // error just ends the reading.
    if (pret < 0 && errno != EINTR) return true;
    if (pret <= 0) continue;
    const ssize_t n = ::read(fd, tampon.data(), tampon.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    texte.append(tampon.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace

Execution lancer_orisande(const std::vector<std::string>& arguments, const fs::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement) {
  return lancer_programme(ORISANDE_BINAIRE, arguments, dossier, environnement);
}

Execution lancer_orisande(const std::vector<std::string>& arguments, const fs::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement,
                          std::chrono::milliseconds delai) {
  return lancer_programme(ORISANDE_BINAIRE, arguments, dossier, environnement, delai);
}

Execution lancer_programme(const fs::path& programme, const std::vector<std::string>& arguments,
                           const fs::path& dossier,
                           const std::map<std::string, std::optional<std::string>>& environnement,
                           std::chrono::milliseconds delai) {
  const auto fin = Horloge::now() + delai;
  std::map<std::string, std::optional<std::string>> variables;
  for (char** e = environ; *e; ++e) {
    const std::string ligne = *e;
    const auto egal = ligne.find('=');
    // Only the first `=` separates, so `A=b=c` gives the name `A` and the value `b=c`.
    if (egal != std::string::npos) variables[ligne.substr(0, egal)] = ligne.substr(egal + 1);
  }
  // Le programme n'écrit jamais dans le vrai dossier personnel.
  std::error_code ec_home;
  fs::create_directories(dossier / "home", ec_home);
  variables["HOME"] = (dossier / "home").string();
  variables["XDG_CACHE_HOME"] = (dossier / "cache").string();
  variables["XDG_CONFIG_HOME"] = (dossier / "config").string();
  variables["XDG_DATA_HOME"] = (dossier / "donnees").string();
  // Applied last, so a caller can override even HOME or the XDG folders; a nullopt stays in the
  // map and is dropped when the lines are built.
  for (const auto& [nom, valeur] : environnement) variables[nom] = valeur;

  std::vector<std::string> lignes_env;
  for (const auto& [nom, valeur] : variables) {
    if (valeur) lignes_env.push_back(nom + "=" + *valeur);
  }
  std::vector<char*> envp;
  // These pointers aim inside the strings of `lignes_env`, so that vector must be complete before
  // this loop and must outlive the spawn. The same holds for `mots` and `argv`.
  for (auto& l : lignes_env) envp.push_back(l.data());
  envp.push_back(nullptr);

  std::vector<std::string> mots{programme.string()};
  mots.insert(mots.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& m : mots) argv.push_back(m.data());
  argv.push_back(nullptr);

  // La sortie d'erreur va dans un fichier : lire deux tubes à la suite pourrait bloquer.
  const fs::path fichier_erreurs = dossier / ".stderr-orisande";
  std::array<int, 2> tube{};
  // With O_CLOEXEC the child loses both original pipe ends at exec and keeps only the copy that
  // `dup2` makes on its standard output.
  if (::pipe2(tube.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe a échoué");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, fichier_erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Actions run in the order they were added: the error file is opened from the parent's current
  // folder, while a relative program path is looked up from `dossier`.
  posix_spawn_file_actions_addchdir_np(&actions, dossier.c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  // The parent's write end must also be closed before reading, otherwise the pipe would never
  // report its end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(tube[1]);
  if (rc != 0) {
    ::close(tube[0]);
    throw std::runtime_error("posix_spawn a échoué");
  }
  Execution resultat;
  bool a_temps = lire_tout(tube[0], resultat.sortie, fin);
  ::close(tube[0]);
  int statut = 0;
  // Le programme a fermé sa sortie : il lui reste jusqu'à la fin du délai pour se terminer.
  while (a_temps) {
    // WNOHANG returns 0 while the child still runs, which allows a deadline check every 5 ms
    // instead of an unbounded wait.
    const pid_t r = ::waitpid(pid, &statut, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (Horloge::now() >= fin) {
      a_temps = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!a_temps) {
    ::kill(pid, SIGKILL);
    // Even a killed child must be waited for, or it would remain as a zombie.
    while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
  }
  // Exiting with 1 gives 1, but a child ended by a signal gives -1 even when it was in time.
  resultat.code = a_temps && WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  resultat.erreurs = lire_texte(fichier_erreurs);
  if (!a_temps) resultat.erreurs += "[test] programme tué : toujours en marche au bout du délai\n";
  std::error_code ec;
  fs::remove(fichier_erreurs, ec);
  return resultat;
}

VariableTemporaire::VariableTemporaire(std::string nom, const std::optional<std::string>& valeur)
    : nom_(std::move(nom)) {
  // The value is copied at once because changing the environment may invalidate the pointer. An
  // unset variable leaves `ancienne_` empty, which differs from a variable set to an empty text:
  // the destructor removes the first and restores the second.
  if (const char* v = std::getenv(nom_.c_str())) ancienne_ = v;
  if (valeur) {
    ::setenv(nom_.c_str(), valeur->c_str(), 1);
  } else {
    ::unsetenv(nom_.c_str());
  }
}

VariableTemporaire::~VariableTemporaire() {
  if (ancienne_) {
    ::setenv(nom_.c_str(), ancienne_->c_str(), 1);
  } else {
    ::unsetenv(nom_.c_str());
  }
}

Resultat<void> LanceurEnregistreur::ouvrir(const std::string& cible) {
  // The request is noted before `echec` is checked, so refused requests appear in the list too.
  ouverts.push_back(cible);
  if (echec) return erreur(*echec);
  return {};
}

Resultat<void> LanceurEnregistreur::montrer(const fs::path& chemin) {
  montres.push_back(chemin);
  if (echec) return erreur(*echec);
  return {};
}

LocaleTemporaire::LocaleTemporaire(const char* nom) {
  // A null name only queries the locale. The result is copied because the next `setlocale` call
  // may overwrite it.
  if (const char* a = std::setlocale(LC_ALL, nullptr)) ancienne_ = a;
  // If the locale is missing, `setlocale` returns null and leaves the current one in place.
  active_ = std::setlocale(LC_ALL, nom) != nullptr;
}

LocaleTemporaire::~LocaleTemporaire() {
  if (!ancienne_.empty()) std::setlocale(LC_ALL, ancienne_.c_str());
}

}  // namespace orisande::test
