#pragma once
// Les étapes de la construction du deck : ce que chaque genre d'étape ajoute au deck.
// Interne à la construction.

#include <string>

#include "contenu/calendrier.hpp"
#include "contenu/deroulements.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"
#include "slides/construction.hpp"

namespace orisande::slides {

/// Ce que toutes les étapes d'une construction partagent.
struct Chantier {
  modele::Deck& deck;
  const modele::Config& config;
  const contenu::SourceDocuments& source;  ///< les documents de l'API, par chemin de requête
  const contenu::Pericope& pericope;
  const Json& textes_locaux;  ///< textes intégrés fusionnés avec ceux de l'utilisateur
};

/// Un cantique : page de titre, strophes et refrain ; un avertissement quand le cantique indiqué
/// est vide ou illisible, ou quand le cantique n'a pas de traduction française. `champ` nomme le
/// champ du formulaire qui donne le cantique (vide pour un cantique fixé par le déroulement).
void etape_cantique(Chantier& c, const std::string& specification, const std::string& libelle_fr,
                    const std::string& libelle_mg, const std::string& champ);

/// Un texte liturgique : texte local, sinon la liturgie ; en prose bilingue.
void etape_texte_liturgique(Chantier& c, const contenu::Etape& etape);

/// Une lecture du jour : la référence de remplacement, sinon celle de la péricope.
void etape_lecture(Chantier& c, const contenu::Etape& etape);

/// Le texte de la prédication.
void etape_predication(Chantier& c, const contenu::Etape& etape);

}  // namespace orisande::slides
