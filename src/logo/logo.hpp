#pragma once
// Le logo de la paroisse : reconnaissance PNG/JPEG par les octets, taille lue dans l'en-tête,
// taille d'affichage sur une slide.

#include <cstdint>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::logo {

/// Un logo lu : type, fichier entier (octets et Base64), taille en pixels et taille affichée.
struct Logo {
  std::string mime;       ///< « image/png » ou « image/jpeg »
  std::string extension;  ///< « png » ou « jpeg »
  std::string base64;     ///< le fichier entier, Base64 standard avec remplissage
  std::string octets;     ///< le fichier tel quel (non écrit en JSON)
  std::uint32_t px_largeur = 0;
  std::uint32_t px_hauteur = 0;
  double largeur = 0;  ///< pouces
  double hauteur = 0;  ///< pouces
};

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
Resultat<Logo> logo_depuis_octets(std::string octets);

/// Lit le fichier `chemin` (tel quel, sans le rogner) et en fait un logo.
/// Échec : « Logo illisible ({chemin}) : {texte du système} », ou un texte de `logo_depuis_octets`.
Resultat<Logo> lire_logo(const std::string& chemin);

/// La forme JSON : mime, extension, base64, px_largeur, px_hauteur, largeur, hauteur.
Json logo_en_json(const Logo& logo);

}  // namespace orisande::logo
