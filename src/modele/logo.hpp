#pragma once
// Le logo de la paroisse tel que le deck le porte : le fichier lu et sa taille sur une slide.
// Sa lecture depuis un fichier est dans src/logo.

#include <cstdint>
#include <string>

#include "commun/resultat.hpp"

namespace orisande::modele {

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

/// La forme JSON : mime, extension, base64, px_largeur, px_hauteur, largeur, hauteur.
Json logo_en_json(const Logo& logo);

}  // namespace orisande::modele
