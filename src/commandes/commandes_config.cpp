/*
 * Builds, saves and loads the service configuration, exchanging it with the caller as JSON. Saving
 * and loading share one file filter and the same sequence: ask for a path, stop on a failure or a
 * cancel, then touch the disk. Today's local date is handed to both the default configuration and
 * the reading of a file.
 */
#include "commandes/commandes_config.hpp"

#include "commun/fichiers.hpp"
#include "commun/utf8.hpp"

namespace orisande::commandes {

FiltreFichiers filtre_configuration() { return {"Configuration Orisande", {"json"}}; }

Resultat<Json> commande_config_defaut() {
  return modele::config_en_json(modele::config_defaut(modele::aujourdhui_local()));
}

Resultat<Json> commande_sauver_config(Dialogues& dialogues, const modele::Config& config) {
  auto choix =
      dialogues.demander({GenreDialogue::enregistrer, filtre_configuration(), modele::nom_fichier_config(config), {}});
  if (!choix) return erreur(choix.error());
  // Two levels are tested in order: the dialogue's failure above, then an empty choice, which is a
  // cancel and gives null rather than an error.
  if (!*choix) return Json(nullptr);
  const std::string& chemin = **choix;
  if (auto ecrit = commun::ecrire_fichier_atomique(chemin, modele::texte_fichier_config(config)); !ecrit) {
    return erreur(ecrit.error());
  }
  return Json(chemin);
}

Resultat<Json> commande_charger_config(Dialogues& dialogues) {
  auto choix = dialogues.demander({GenreDialogue::ouvrir, filtre_configuration(), {}, {}});
  if (!choix) return erreur(choix.error());
  if (!*choix) return Json(nullptr);
  auto texte = commun::lire_fichier(**choix);
  if (!texte) return erreur(texte.error());
  if (!commun::utf8_valide(*texte)) return erreur("Le fichier n'est pas un texte UTF-8 valide");
  auto config = modele::lire_texte_config(*texte, modele::aujourdhui_local());
  if (!config) return erreur(config.error());
  // The caller gets the configuration as it was read, written out again as JSON, not the raw text
  // of the file.
  return modele::config_en_json(*config);
}

}  // namespace orisande::commandes
