// Compilé dans chaque suite de tests (pas dans la bibliothèque d'aides, où rien ne l'appellerait) :
// avant le premier test, HOME et les dossiers XDG du processus pointent vers un dossier
// temporaire, supprimé à la sortie. Le code essayé dans le processus, et tout ce qu'un test
// lance (programme, démon D-Bus, LibreOffice…), n'écrit ainsi jamais dans le vrai dossier personnel.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

class MaisonTemporaire {
 public:
  MaisonTemporaire() {
    std::error_code ec;
    std::string modele = (fs::temp_directory_path(ec) / "orisande-maison-XXXXXX").string();
    if (ec || !::mkdtemp(modele.data())) std::abort();  // sans elle, un test écrirait chez l'utilisateur
    dossier_ = modele;
    const std::array<std::pair<const char*, const char*>, 5> dossiers{{{"HOME", "home"},
                                                                       {"XDG_CACHE_HOME", "home/.cache"},
                                                                       {"XDG_CONFIG_HOME", "home/.config"},
                                                                       {"XDG_DATA_HOME", "home/.local/share"},
                                                                       {"XDG_STATE_HOME", "home/.local/state"}}};
    for (const auto& [variable, sous_dossier] : dossiers) {
      fs::create_directories(dossier_ / sous_dossier, ec);
      ::setenv(variable, (dossier_ / sous_dossier).c_str(), 1);
    }
  }
  ~MaisonTemporaire() {
    std::error_code ec;
    fs::remove_all(dossier_, ec);
  }

 private:
  fs::path dossier_;
};

const MaisonTemporaire maison;

}  // namespace
