// Compilé dans les tests de bout en bout : avant le premier test, TMPDIR pointe vers un dossier
// neuf, et un gardien (processus à part, dans sa propre session) le supprime quand le test
// disparaît, même tué par SIGKILL. Les dossiers temporaires des tests (bureaux virtuels,
// DossierTemporaire…) ne restent ainsi jamais sur le disque.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "gardien.hpp"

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
    if (auto g = orisande::e2e::lancer_gardien(script_gardien, {dossier_.string()})) consignes_ = g->consignes;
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
