/*
 * Handles the logo in two independent steps: one command returns the path picked in the dialogue,
 * the other reads a given path and returns the image as JSON.
 */
#include "commandes/commandes_logo.hpp"

#include "logo/logo.hpp"

namespace orisande::commandes {

FiltreFichiers filtre_logo() { return {"Image (PNG, JPEG)", {"png", "jpg", "jpeg"}}; }

Resultat<Json> commande_logo_apercu(const std::string& chemin) {
  auto logo = logo::lire_logo(chemin);
  if (!logo) return erreur(logo.error());
  return modele::logo_en_json(*logo);
}

Resultat<Json> commande_choisir_logo(Dialogues& dialogues) {
  auto choix = dialogues.demander({GenreDialogue::ouvrir, filtre_logo(), {}, {}});
  if (!choix) return erreur(choix.error());
  if (!*choix) return Json(nullptr);
  return Json(**choix);
}

}  // namespace orisande::commandes
