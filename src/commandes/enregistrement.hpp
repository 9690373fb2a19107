#pragma once
// L'enregistrement d'un document tiré d'un deck (présentation, programme, livret) : dialogue,
// écriture d'un seul coup, puis ce que la page montre de la réussite.

#include <optional>
#include <string>
#include <string_view>

#include "commandes/dialogues.hpp"
#include "commun/resultat.hpp"
#include "modele/deck.hpp"

namespace orisande::commandes {

/// Un document déjà entier en mémoire, et ce que le dialogue en propose.
struct DocumentDuDeck {
  std::string_view octets;
  FiltreFichiers filtre;
  std::string nom_propose;
  Json details = Json::object();  ///< champs du résultat placés entre le chemin et les avertissements
};

/// Demande où enregistrer `document` (dossier de départ : `dossier` s'il est donné) et l'écrit
/// d'un seul coup, données sur le disque. Rend { chemin, …details, avertissements, signalements }
/// avec ceux de `deck`, ou null quand l'utilisateur annule. Échecs : celui du dialogue, ou
/// « Écriture impossible ({}) : {} » avec le chemin et le texte de l'erreur ; rien n'est écrit.
Resultat<Json> enregistrer_document(const modele::Deck& deck, const DocumentDuDeck& document, Dialogues& dialogues,
                                    const std::optional<std::string>& dossier);

}  // namespace orisande::commandes
