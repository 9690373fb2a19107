#include "outils_test.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "api/client_http.hpp"

extern char** environ;

namespace orisande::test {

namespace fs = std::filesystem;

DossierTemporaire::DossierTemporaire() {
  std::string modele = (fs::temp_directory_path() / "orisande-test-XXXXXX").string();
  if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp a échoué");
  chemin_ = modele;
}

DossierTemporaire::~DossierTemporaire() {
  std::error_code ec;
  // Un test peut avoir retiré des droits : on les rend avant de tout supprimer.
  for (auto it = fs::recursive_directory_iterator(chemin_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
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

lib::Etat etat_de_test(std::string base_api, const fs::path& dossier, std::chrono::milliseconds delai) {
  lib::Etat etat;
  etat.base_api = std::move(base_api);
  etat.dossier_cache = dossier / "cache" / "api";
  etat.dossier_configuration = dossier / "config";
  fs::create_directories(etat.dossier_cache);
  auto client = api::ClientHttp::creer(delai);
  if (!client) throw std::runtime_error("client http : " + client.error());
  etat.client_api = std::move(*client);
  return etat;
}

fs::path dossier_cache_lancement(const fs::path& dossier) { return dossier / "cache" / lib::id_application / "api"; }

namespace {

std::string lire_tout(int fd) {
  std::string texte;
  char tampon[4096];
  for (;;) {
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    texte.append(tampon, static_cast<std::size_t>(n));
  }
  return texte;
}

}  // namespace

Execution lancer_orisande(const std::vector<std::string>& arguments, const fs::path& dossier,
                          const std::map<std::string, std::optional<std::string>>& environnement) {
  std::map<std::string, std::optional<std::string>> variables;
  for (char** e = environ; *e; ++e) {
    const std::string ligne = *e;
    const auto egal = ligne.find('=');
    if (egal != std::string::npos) variables[ligne.substr(0, egal)] = ligne.substr(egal + 1);
  }
  variables["XDG_CACHE_HOME"] = (dossier / "cache").string();
  variables["XDG_CONFIG_HOME"] = (dossier / "config").string();
  for (const auto& [nom, valeur] : environnement) variables[nom] = valeur;

  std::vector<std::string> lignes_env;
  for (const auto& [nom, valeur] : variables) {
    if (valeur) lignes_env.push_back(nom + "=" + *valeur);
  }
  std::vector<char*> envp;
  for (auto& l : lignes_env) envp.push_back(l.data());
  envp.push_back(nullptr);

  std::vector<std::string> mots{ORISANDE_BINAIRE};
  mots.insert(mots.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& m : mots) argv.push_back(m.data());
  argv.push_back(nullptr);

  // La sortie d'erreur va dans un fichier : lire deux tubes à la suite pourrait bloquer.
  const fs::path fichier_erreurs = dossier / ".stderr-orisande";
  int tube[2];
  if (::pipe(tube) != 0) throw std::runtime_error("pipe a échoué");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, tube[0]);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, tube[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, fichier_erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dossier.c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(tube[1]);
  if (rc != 0) {
    ::close(tube[0]);
    throw std::runtime_error("posix_spawn a échoué");
  }
  Execution resultat;
  resultat.sortie = lire_tout(tube[0]);
  ::close(tube[0]);
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  resultat.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  resultat.erreurs = lire_texte(fichier_erreurs);
  std::error_code ec;
  fs::remove(fichier_erreurs, ec);
  return resultat;
}

}  // namespace orisande::test
