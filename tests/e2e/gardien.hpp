#pragma once
// Un gardien : un petit script shell lancé à part (sa propre session, qu'un signal envoyé au
// groupe du test n'atteint pas), qui lit ses consignes sur un tube et agit quand le tube se
// ferme, c'est-à-dire aussi quand le test meurt, même tué par SIGKILL.

#include <sys/types.h>

#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::e2e {

struct Gardien {
  pid_t pid = -1;
  int consignes = -1;  ///< bout d'écriture du tube (fermé à l'exécution des autres programmes)
};

/// Lance `/bin/sh -c script nom arguments…`, l'entrée standard sur le tube des consignes.
Resultat<Gardien> lancer_gardien(const char* script, const std::vector<std::string>& arguments);

}  // namespace orisande::e2e
