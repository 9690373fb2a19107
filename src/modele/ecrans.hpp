#pragma once
// Les écrans branchés et le choix de l'écran de projection, sans rien savoir du système
// d'affichage : la fenêtre les décrit, le choix se fait ici.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::modele {

/// Un écran : son modèle (tel que le système le nomme, parfois vide), sa place sur le bureau
/// et s'il porte la fenêtre principale.
struct Ecran {
  std::string modele;
  int x = 0;
  int y = 0;
  int largeur = 0;
  int hauteur = 0;
  bool principal = false;

  bool operator==(const Ecran&) const = default;
};

/// Forme JSON : `{numero, modele, x, y, largeur, hauteur, principal}` (`numero` : rang dans la liste).
Json ecran_en_json(const Ecran& ecran, std::size_t numero);

/// Lit un écran mémorisé par la page (`modele`, `x`, `y`, `largeur`, `hauteur`) ; absent quand
/// ce n'est pas un objet qui les porte tous.
std::optional<Ecran> lire_ecran(const Json& valeur);

/// L'écran de projection parmi `ecrans` : jamais celui de la fenêtre principale ; celui qu'on
/// avait choisi s'il est là (même modèle et même place, sinon même modèle), sinon le premier
/// autre écran. Absent quand il n'y a pas d'autre écran que celui de la fenêtre principale.
std::optional<std::size_t> choisir_ecran(const std::vector<Ecran>& ecrans, const std::optional<Ecran>& prefere);

}  // namespace orisande::modele
