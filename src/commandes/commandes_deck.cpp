/*
 * Builds the deck from a configuration, then either returns it as JSON or exports it as a PPTX
 * file. Both commands build with the same arguments, including the progress callback. An export
 * then goes through exporter_deck, which makes the package and leaves the dialogue and the writing
 * to enregistrer_document.
 */
#include "commandes/commandes_deck.hpp"

#include "commandes/enregistrement.hpp"
#include "pptx/paquet.hpp"
#include "slides/construction.hpp"

namespace orisande::commandes {

FiltreFichiers filtre_presentation() { return {"Présentation PowerPoint", {"pptx"}}; }

Resultat<Json> commande_construire(const Etat& etat, const modele::Config& config) {
  auto deck = slides::construire_deck(config, etat.acces, etat.dossier_configuration, etat.progression);
  if (!deck) return erreur(deck.error());
  return modele::deck_en_json(*deck);
}

Resultat<Json> commande_exporter_pptx(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                      const std::optional<std::string>& dossier) {
  // The export builds its own deck from config and reuses nothing from an earlier
  // commande_construire.
  auto deck = slides::construire_deck(config, etat.acces, etat.dossier_configuration, etat.progression);
  if (!deck) return erreur(deck.error());
  return exporter_deck(*deck, dialogues, dossier);
}

Resultat<Json> exporter_deck(const modele::Deck& deck, Dialogues& dialogues,
                             const std::optional<std::string>& dossier) {
  if (deck.slides.empty()) return erreur("Aucune slide à exporter");
  // L'archive est entière en mémoire avant que le dialogue s'ouvre : une annulation ne laisse rien.
  auto paquet = pptx::paquet_pptx(deck, pptx::couleur_accent(deck.couleur_hex));
  if (!paquet) return erreur(paquet.error());
  // The document holds only a view of the package bytes, so paquet has to outlive this call. The
  // double braces make details an object: 12 slides give {"nb_slides": 12}, which is merged into
  // the result.
  return enregistrer_document(deck,
                              {*paquet, filtre_presentation(), deck.nom_fichier, {{"nb_slides", deck.slides.size()}}},
                              dialogues, dossier);
}

}  // namespace orisande::commandes
