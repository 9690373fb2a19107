/*
 * Asks for a destination, writes the document's bytes there and describes the success as JSON. The
 * steps run strictly in that order, so a failed or cancelled dialogue ends the call before any
 * write.
 */
#include "commandes/enregistrement.hpp"

#include <fmt/format.h>

#include "commun/fichiers.hpp"

namespace orisande::commandes {

Resultat<Json> enregistrer_document(const modele::Deck& deck, const DocumentDuDeck& document, Dialogues& dialogues,
                                    const std::optional<std::string>& dossier) {
  // An absent folder becomes an empty string, which DemandeFichier takes as the dialogue's default
  // folder.
  auto choix = dialogues.demander(
      {GenreDialogue::enregistrer, document.filtre, document.nom_propose, dossier.value_or(std::string())});
  if (!choix) return erreur(choix.error());
  if (!*choix) return Json(nullptr);
  const std::string& chemin = **choix;
  if (auto ecrit = commun::ecrire_fichier_atomique(chemin, document.octets, commun::Synchronisation::disque,
                                                   commun::Nommer::non);
      !ecrit) {
    return erreur(fmt::format("Écriture impossible ({}) : {}", chemin, ecrit.error()));
  }
  Json resultat = Json::object();
  resultat["chemin"] = chemin;
  // The details are merged after the path and before the deck's fields: a key named "chemin" would
  // replace the path, while one named "avertissements" would itself be replaced below.
  for (const auto& [cle, valeur] : document.details.items()) resultat[cle] = valeur;
  resultat["avertissements"] = deck.avertissements;
  resultat["signalements"] = modele::signalements_en_json(deck.signalements);
  return resultat;
}

}  // namespace orisande::commandes
