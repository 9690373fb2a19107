#include "commandes/commandes_deck.hpp"

#include <fmt/format.h>

#include "commun/fichiers.hpp"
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
  auto deck = slides::construire_deck(config, etat.acces, etat.dossier_configuration, etat.progression);
  if (!deck) return erreur(deck.error());
  return exporter_deck(*deck, dialogues, dossier);
}

Resultat<Json> exporter_deck(const modele::Deck& deck_construit, Dialogues& dialogues,
                             const std::optional<std::string>& dossier) {
  const modele::Deck* deck = &deck_construit;
  const std::string accent = pptx::couleur_accent(deck->couleur_hex);
  if (deck->slides.empty()) return erreur("Aucune slide à exporter");
  // L'archive est entière en mémoire avant que le dialogue s'ouvre : une annulation ne laisse rien.
  auto paquet = pptx::paquet_pptx(*deck, accent);
  if (!paquet) return erreur(paquet.error());

  auto choix = dialogues.demander(
      {GenreDialogue::enregistrer, filtre_presentation(), deck->nom_fichier, dossier.value_or(std::string())});
  if (!choix) return erreur(choix.error());
  if (!*choix) return Json(nullptr);
  const std::string& chemin = **choix;
  if (auto ecrit =
          commun::ecrire_fichier_atomique(chemin, *paquet, commun::Synchronisation::disque, commun::Nommer::non);
      !ecrit) {
    return erreur(fmt::format("Écriture impossible ({}) : {}", chemin, ecrit.error()));
  }
  Json resultat = Json::object();
  resultat["chemin"] = chemin;
  resultat["nb_slides"] = deck->slides.size();
  resultat["avertissements"] = deck->avertissements;
  resultat["signalements"] = modele::signalements_en_json(deck->signalements);
  return resultat;
}

}  // namespace orisande::commandes
