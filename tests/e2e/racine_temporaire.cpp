// Compilé dans les tests de bout en bout : avant le premier test, TMPDIR pointe vers un dossier
// neuf, et un gardien (processus à part, dans sa propre session) le supprime quand le test
// disparaît, même tué par SIGKILL. Les dossiers temporaires des tests (bureaux virtuels,
// DossierTemporaire…) ne restent ainsi jamais sur le disque.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* script_gardien = R"(
trap '' HUP INT TERM PIPE
while read -r ligne; do :; done
rm -rf -- "$1"
)";

class RacineTemporaire {
 public:
  RacineTemporaire() {
    std::error_code ec;
    std::string modele = (fs::temp_directory_path(ec) / "orisande-e2e-racine-XXXXXX").string();
    if (ec || !::mkdtemp(modele.data())) return;
    dossier_ = modele;
    ::setenv("TMPDIR", dossier_.c_str(), 1);
    // ORISANDE_E2E_GARDER : on garde tout pour l'examiner, sans gardien.
    if (std::getenv("ORISANDE_E2E_GARDER")) return;
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSID);
    const std::string chemin = dossier_.string();
    const char* argv[] = {"/bin/sh", "-c", script_gardien, "gardien-racine-e2e", chemin.c_str(), nullptr};
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sh", &actions, &attributs, const_cast<char**>(argv), env) == 0) {
      consignes_ = tube[1];
    } else {
      ::close(tube[1]);
    }
    ::close(tube[0]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributs);
  }
  ~RacineTemporaire() {
    std::error_code ec;
    if (!dossier_.empty() && !std::getenv("ORISANDE_E2E_GARDER")) fs::remove_all(dossier_, ec);
    // La fin du tube libère le gardien, qui n'a plus rien à supprimer (il n'est pas attendu).
    if (consignes_ >= 0) ::close(consignes_);
  }

 private:
  fs::path dossier_;
  int consignes_ = -1;
};

const RacineTemporaire racine;

}  // namespace
