// Les bibliothèques déjà chargées, vues sans en charger aucune.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commun/modules.hpp"

using namespace orisande;

TEST(Modules, BibliothequeChargeeNeChargeRien) {
  struct Cas {
    std::string nom;
    bool chargee;
  };
  const std::vector<Cas> cas = {
      {"libc.so.6", true},
      // Le cœur ne lie pas GTK : demander ne doit pas la charger, la réponse reste la même.
      {"libgtk-3.so.0", false},
      {"libinexistante-orisande.so.0", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(commun::bibliotheque_chargee(c.nom.c_str()), c.chargee);
    EXPECT_EQ(commun::bibliotheque_chargee(c.nom.c_str()), c.chargee);
  }
}
