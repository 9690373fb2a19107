// Point d'entrée : la fenêtre sans argument, la ligne de commande sinon.

#include <curl/curl.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ligne_de_commande.hpp"

#ifdef ORISANDE_FENETRE
#include "shell/application.hpp"
#endif

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::vector<std::string> mots(argv + 1, argv + argc);
  int code = 0;
  if (orisande::cli::demande_fenetre(mots)) {
#ifdef ORISANDE_FENETRE
    code = orisande::shell::lancer_application(argc, argv);
#else
    std::cerr << "erreur au lancement de Orisande\n";
    code = 1;
#endif
  } else {
    code = orisande::cli::executer(mots);
  }
  curl_global_cleanup();
  return code;
}
