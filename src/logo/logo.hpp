#pragma once
// La lecture du logo de la paroisse : reconnaissance PNG/JPEG par les octets, taille lue dans
// l'en-tête, taille d'affichage sur une slide. Le logo lu est un `modele::Logo`.

#include <cstdint>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "modele/logo.hpp"

namespace orisande::logo {

/// Taille d'affichage en pouces.
struct TailleAffichage {
  double largeur;
  double hauteur;
};

/// La plus grande taille qui tient dans 1,8 × 0,8 pouce en gardant les proportions
/// (agrandit comme elle réduit). Les deux tailles en pixels doivent être non nulles.
TailleAffichage taille_affichage(std::uint32_t px_largeur, std::uint32_t px_hauteur);

/// Base64 standard (alphabet RFC 4648, remplissage « = », sans saut de ligne).
std::string base64(std::string_view octets);

/// Reconnaît un logo dans les octets d'un fichier et le mesure sans le décoder.
/// Échec : « Logo PNG : en-tête invalide. », « Logo JPEG : dimensions introuvables. »
/// ou « Logo : format non reconnu (PNG ou JPEG attendu). ».
Resultat<modele::Logo> logo_depuis_octets(std::string octets);

/// Lit le fichier `chemin` (tel quel, sans le rogner) et en fait un logo.
/// Échec : « Logo illisible ({chemin}) : {texte du système} », ou un texte de `logo_depuis_octets`.
Resultat<modele::Logo> lire_logo(const std::string& chemin);

}  // namespace orisande::logo
