#pragma once
// Les pixels d'une capture d'écran PNG, pour vérifier ce que la fenêtre montre vraiment.

#include <filesystem>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::e2e {

struct Image {
  int largeur = 0;
  int hauteur = 0;
  std::vector<unsigned char> rgb;  ///< 3 octets par pixel, ligne après ligne

  /// Décode un PNG (octets) ; le texte de l'erreur du décodeur sinon.
  static Resultat<Image> depuis_png(const std::string& octets);
  /// Couleur du pixel (x, y) en « #RRGGBB » ; vide hors de l'image.
  std::string pixel(int x, int y) const;
  /// Enregistre l'image en PNG dans le fichier `chemin`.
  Resultat<void> enregistrer_png(const std::filesystem::path& chemin) const;
};

}  // namespace orisande::e2e
