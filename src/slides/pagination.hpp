#pragma once
// Découpage des textes en slides bilingues et choix de la taille des caractères, sans mesurer
// de glyphes : la hauteur d'une colonne est estimée d'après le nombre de caractères.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modele/deck.hpp"
#include "slides/geometrie.hpp"

namespace orisande::slides {

/// Hauteur disponible pour une colonne de texte, en pouces : celle des colonnes dessinées.
inline constexpr double hauteur_disponible = geometrie::bilingue::colonne_fr.hauteur.valeur;

/// Le contenu d'une slide bilingue : les deux colonnes et leur taille commune (points).
struct GroupeSlide {
  std::vector<modele::Paragraphe> fr;
  std::vector<modele::Paragraphe> mg;
  std::uint32_t taille = 0;

  bool operator==(const GroupeSlide&) const = default;
};

/// Un verset à paginer : numéro, texte français, texte malgache.
struct VersetAPaginer {
  std::uint32_t numero = 0;
  std::string fr;
  std::string mg;
};

/// Un morceau de prose qu'on ne coupe plus : son texte, premier morceau de sa ligne source,
/// ligne d'introduction (« § »).
struct Morceau {
  std::string texte;
  bool premier = false;
  bool intro = false;

  bool operator==(const Morceau&) const = default;
};

/// Tailles candidates de la prose et des lectures, de la plus grande à la plus petite :
/// 36, puis 34 … 20 tant qu'elles ne sont pas sous `taille_minimale` ramenée entre 18 et 36,
/// puis cette taille minimale si elle n'y est pas déjà.
std::vector<std::uint32_t> tailles_candidates(std::uint32_t taille_minimale);

/// Tailles candidates des cantiques : 40, 38 … 20.
const std::vector<std::uint32_t>& tailles_cantique();

/// Caractères par ligne d'une colonne de 6 pouces à `taille` points (au moins 1).
std::size_t caracteres_par_ligne(double taille);

/// Hauteur estimée d'une colonne de paragraphes à `taille` points, en pouces (0 pour une liste vide).
double hauteur_colonne(const std::vector<modele::Paragraphe>& paragraphes, double taille);

/// Vrai quand les deux colonnes tiennent chacune dans 5,3 pouces à `taille` points.
bool tient(const std::vector<modele::Paragraphe>& fr, const std::vector<modele::Paragraphe>& mg, double taille);

/// La première taille de `tailles` à laquelle les deux colonnes tiennent, sinon la dernière.
std::uint32_t meilleure_taille(const std::vector<modele::Paragraphe>& fr, const std::vector<modele::Paragraphe>& mg,
                               const std::vector<std::uint32_t>& tailles);

/// Les morceaux d'un côté d'une prose : une ligne « § » donne un morceau d'introduction ;
/// les autres lignes sont coupées en phrases, et les phrases de plus de 180 caractères en
/// groupes de propositions.
std::vector<Morceau> morceaux_prose(const std::vector<std::string>& lignes);

/// Les paragraphes d'une suite de morceaux : les phrases d'une même ligne source sont rejointes
/// par une espace.
std::vector<modele::Paragraphe> fusionner_morceaux(const std::vector<Morceau>& morceaux);

/// Nombre de slides d'un côté quand on remplit chaque slide au plus à `taille` points (au moins 1).
std::size_t nombre_slides_glouton(const std::vector<Morceau>& morceaux, double taille);

/// Répartit les morceaux, dans l'ordre, en au plus `k` groupes de poids voisins
/// (poids d'un morceau : ses caractères + 1).
std::vector<std::vector<Morceau>> partition_equilibree(const std::vector<Morceau>& morceaux, std::size_t k);

/// Pagine une prose bilingue (une ligne par paragraphe source) ; aucun groupe quand les deux
/// côtés sont vides. Une slide sans rien dans aucune colonne n'est jamais produite.
std::vector<GroupeSlide> paginer_prose(const std::vector<std::string>& fr, const std::vector<std::string>& mg,
                                       std::uint32_t taille_minimale);

/// Pagine une lecture : les versets dans l'ordre, jamais coupés, une nouvelle slide quand le
/// suivant ne tiendrait plus à la taille minimale.
std::vector<GroupeSlide> paginer_lecture(const std::vector<VersetAPaginer>& versets, std::uint32_t taille_minimale);

/// Pagine une strophe ou un refrain : une slide, ou deux moitiés quand la strophe est longue ;
/// aucune quand elle n'a de ligne dans aucune langue.
std::vector<GroupeSlide> paginer_strophe(const std::vector<std::string>& fr, const std::vector<std::string>& mg);

}  // namespace orisande::slides
