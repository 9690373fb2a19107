// Le point d'entrée du module d'impression, chargé à la demande par les commandes d'impression.

#include "impression/document_pdf.hpp"
#include "impression/imprimeur.hpp"
#include "impression/livret.hpp"
#include "impression/programme.hpp"

extern "C" __attribute__((visibility("default"))) const orisande::impression::Imprimeur* orisande_imprimeur() {
  static const orisande::impression::Imprimeur imprimeur{&orisande::impression::programme_pdf,
                                                         &orisande::impression::livret_pdf,
                                                         &orisande::impression::polices_du_processus};
  return &imprimeur;
}
