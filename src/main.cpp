// Point d'entrée : la fenêtre sans argument, la ligne de commande sinon.

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/ligne_de_commande.hpp"
#include "commun/modules.hpp"

namespace {

constexpr const char* echec_lancement = "erreur au lancement de Orisande";
constexpr const char* nom_module = "orisande-fenetre.so";

bool variable_presente(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur && *valeur;
}

// La fenêtre vit dans un module, chargé seulement quand on l'ouvre.
int lancer_fenetre(int argc, char** argv) {
  // Sans affichage, GTK ne pourrait rien ouvrir : on le dit avant même de le charger.
  if (!variable_presente("DISPLAY") && !variable_presente("WAYLAND_DISPLAY")) {
    std::cerr << echec_lancement << "\naucun affichage (DISPLAY et WAYLAND_DISPLAY absents)\n";
    return 1;
  }
  const auto symbole = orisande::commun::symbole_de_module(nom_module, "orisande_lancer_application");
  if (!symbole) {
    std::cerr << echec_lancement << '\n' << symbole.error() << '\n';
    return 1;
  }
  using Lancer = int (*)(int, char**);
  return reinterpret_cast<Lancer>(*symbole)(argc, argv);
}

// Une commande ne vit que quelques dizaines de millisecondes : la mémoire qu'elle rend reste à
// son tas pour la suite au lieu d'être rendue au système puis redemandée. Quand chaque partie du
// PPTX ouvrait son propre état Deflate (plus de 256 Kio), c'était un quart de l'export en fautes
// de page ; avec un seul compresseur par archive, il n'en reste qu'une fraction de milliseconde.
void garder_la_memoire_rendue() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> mots(argv + 1, argv + argc);
  const bool fenetre = orisande::cli::demande_fenetre(mots);
  if (!fenetre) garder_la_memoire_rendue();
  return fenetre ? lancer_fenetre(argc, argv) : orisande::cli::executer(mots);
}
