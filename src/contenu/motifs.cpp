#include "contenu/motifs.hpp"

namespace orisande::contenu {

const textes::Motif& motif_reference() {
  // Livre : le plus court possible, donc jusqu'au dernier caractère non blanc avant le premier
  // chiffre (ou toute la suite de blancs s'il n'y en a pas) ; seconde branche : les blancs de tête
  // rendent leur dernier caractère au livre quand le texte commence par le chapitre. Versets :
  // séparateur « : » ou « , » après les blancs, sinon un blanc ; si rien ne suit, le dernier blanc
  // devient les versets.
  static const textes::Motif motif(R"re(^(?|\s*+([1-3]?(?:(?>[^\d:]*[^\d:\s])|\s++))\s*+(\d++)|\s*(\s)(\d++)))re"
                                   R"re((?|\s*+[:,]\s*+([^\n]+)|\s*+[:,]\s*([^\n])|\s++([^\n]+)|\s+([^\n]))$)re");
  return motif;
}

const textes::Motif& motif_specification() {
  // Les blancs sont inclus dans la classe des strophes : tout ce qui suit « : » doit en être ;
  // le groupe 2 garde les mêmes limites que la forme simple (sans les blancs de tête, sauf quand
  // il n'y a que des blancs : alors le dernier).
  static const textes::Motif motif(R"(^\s*+(\d++)\s*+(?:[:/](?|\s*+([\d\s,\-]++)|\s*(\s)))?$)");
  return motif;
}

}  // namespace orisande::contenu
