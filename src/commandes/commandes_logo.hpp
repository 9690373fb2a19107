#pragma once
// Commandes du logo : choix du fichier et aperçu.

#include <string>

#include "commandes/dialogues.hpp"
#include "commun/resultat.hpp"

namespace orisande::commandes {

/// `logo_apercu` : lit le logo `chemin` tel quel (sans le rogner) ; sa forme JSON, ou le texte
/// d'erreur de la lecture du logo.
Resultat<Json> commande_logo_apercu(const std::string& chemin);

/// `choisir_logo` : montre le dialogue d'ouverture filtré sur les images PNG et JPEG ;
/// le chemin choisi, ou null quand l'utilisateur annule. Le fichier n'est pas lu ici.
Resultat<Json> commande_choisir_logo(Dialogues& dialogues);

/// Le filtre des images de logo.
FiltreFichiers filtre_logo();

}  // namespace orisande::commandes
