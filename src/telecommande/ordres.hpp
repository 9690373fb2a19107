#pragma once
// Les ordres qu'un téléphone envoie : « suivant », « precedent », « aller N », « noir », rien
// d'autre. Un ordre refusé ferme la liaison (code 1008) sans rien changer.

#include <cstddef>
#include <string_view>

#include "commun/resultat.hpp"
#include "modele/presentation.hpp"

namespace orisande::telecommande {

/// Taille maximale d'un ordre, en octets : le plus long (« aller » et un rang) en tient bien moins.
inline constexpr std::size_t taille_maximale_ordre = 64;

/// Code de fermeture d'une liaison qui a reçu un ordre refusé (violation de règle).
inline constexpr unsigned short fermeture_ordre_refuse = 1008;

/// Lit un ordre, le texte exact d'un message : « suivant », « precedent », « noir » ou
/// « aller N » (N en chiffres décimaux, rang de slide à partir de 0, inférieur à `total`).
/// Refus, textes courts qui servent de raison de fermeture : « Ordre trop long »,
/// « Ordre inconnu », « Slide hors du culte ».
Resultat<modele::Mouvement> lire_ordre(std::string_view texte, std::size_t total);

}  // namespace orisande::telecommande
