// Le rendu des vues web : composé seulement quand WebKit a un processeur graphique à sa portée.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "modele/rendu.hpp"
#include "outils_test.hpp"

namespace orisande::modele {
namespace {

namespace fs = std::filesystem;

// Three rules are checked in order of strength: a forced composition other than "0" gives compose,
// then a software request to Mesa gives direct, and otherwise the folder's entries decide. So
// "renderD128" with Mesa at "1" expects direct, but compose once the third setting is "1" as well.
TEST(Rendu, ComposeSeulementAvecUnNoeudDeRendu) {
  struct Cas {
    std::string nom;
    std::vector<std::string> peripheriques;  ///< entrées du dossier DRM ; aucune : dossier absent
    // An absent value and an empty one are separate cases: for the forced composition, nullopt
    // expects direct while "" expects compose.
    std::optional<std::string> libgl_logiciel;
    std::optional<std::string> composition_forcee;
    Rendu attendu;
  };
  const std::vector<Cas> cas = {
      {"pas de dossier DRM (Xvfb, conteneur)", {}, std::nullopt, std::nullopt, Rendu::direct},
      {"une carte sans nœud de rendu", {"card0", "by-path"}, std::nullopt, std::nullopt, Rendu::direct},
      {"un nœud de rendu", {"card0", "renderD128"}, std::nullopt, std::nullopt, Rendu::compose},
      {"deux processeurs graphiques",
       {"card0", "card1", "renderD128", "renderD129"},
       std::nullopt,
       std::nullopt,
       Rendu::compose},
      {"Mesa prié de rendre en logiciel", {"renderD128"}, "1", std::nullopt, Rendu::direct},
      {"Mesa : true", {"renderD128"}, "true", std::nullopt, Rendu::direct},
      {"Mesa : YES", {"renderD128"}, "YES", std::nullopt, Rendu::direct},
      {"Mesa : y", {"renderD128"}, "y", std::nullopt, Rendu::direct},
      {"Mesa : 0", {"renderD128"}, "0", std::nullopt, Rendu::compose},
      {"Mesa : false", {"renderD128"}, "false", std::nullopt, Rendu::compose},
      {"Mesa : valeur vide", {"renderD128"}, "", std::nullopt, Rendu::compose},
      {"Mesa : 2 n'est pas un booléen de Mesa", {"renderD128"}, "2", std::nullopt, Rendu::compose},
      {"composition forcée sans processeur graphique", {}, std::nullopt, "1", Rendu::compose},
      {"composition forcée malgré Mesa en logiciel", {"renderD128"}, "1", "1", Rendu::compose},
      {"composition forcée, valeur vide (WebKit : posée)", {}, std::nullopt, "", Rendu::compose},
      {"composition forcée à 0 : rien de forcé", {}, std::nullopt, "0", Rendu::direct},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    test::DossierTemporaire d;
    const fs::path dri = d.chemin() / "dri";
    // Without entries the folder is never created, so the choice must cope with a path that does
    // not exist and answer direct.
    if (!c.peripheriques.empty()) fs::create_directory(dri);
    // The entries are plain files rather than devices, so the cases pass only if the choice rests
    // on their names.
    for (const auto& p : c.peripheriques) test::ecrire_texte(dri / p, "");
    EXPECT_EQ(choisir_rendu({dri, c.libgl_logiciel, c.composition_forcee}), c.attendu);
  }
}

// Remet une variable d'environnement comme elle était à la fin de la portée.
class VariableTemporaire {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // not survive setenv. A null valeur removes the variable for the scope.
  VariableTemporaire(const char* nom, const char* valeur) : nom_(nom) {
    if (const char* avant = std::getenv(nom)) avant_ = avant;
    if (valeur) {
      ::setenv(nom, valeur, 1);
    } else {
      ::unsetenv(nom);
    }
  }
  // An empty avant_ means the variable did not exist, so it is removed rather than set to "",
  // which choisir_rendu can tell apart.
  ~VariableTemporaire() {
    if (avant_) {
      ::setenv(nom_, avant_->c_str(), 1);
    } else {
      ::unsetenv(nom_);
    }
  }
  VariableTemporaire(const VariableTemporaire&) = delete;
  VariableTemporaire& operator=(const VariableTemporaire&) = delete;

 private:
  // Only the pointer is kept, and the destructor reads it again: the name must outlive the object,
  // as the literals below do.
  const char* nom_;
  std::optional<std::string> avant_;
};

TEST(Rendu, LaMachineCouranteLitDevDriEtLesDeuxVariables) {
  {
    const VariableTemporaire libgl("LIBGL_ALWAYS_SOFTWARE", "1");
    // Clears a value the caller's environment may already hold, which would break the nullopt
    // expected below.
    const VariableTemporaire force("WEBKIT_FORCE_COMPOSITING_MODE", nullptr);
    const MachineRendu machine = machine_courante();
    EXPECT_EQ(machine.dossier_dri, fs::path("/dev/dri"));
    EXPECT_EQ(machine.libgl_logiciel, "1");
    EXPECT_EQ(machine.composition_forcee, std::nullopt);
    // Holds whether or not the machine has a render node, since the request to Mesa outweighs it;
    // the forced mode at the end is equally independent of the hardware.
    EXPECT_EQ(choisir_rendu(machine), Rendu::direct);
  }
  const VariableTemporaire libgl("LIBGL_ALWAYS_SOFTWARE", nullptr);
  const VariableTemporaire force("WEBKIT_FORCE_COMPOSITING_MODE", "1");
  const MachineRendu machine = machine_courante();
  EXPECT_EQ(machine.libgl_logiciel, std::nullopt);
  EXPECT_EQ(machine.composition_forcee, "1");
  EXPECT_EQ(choisir_rendu(machine), Rendu::compose);
}

}  // namespace
}  // namespace orisande::modele
