/*
 * Produces the printed PDF of a service, as a programme or a booklet. Both commands go through
 * imprimer, which builds the deck, then imprimer_deck, which renders it with the print module and
 * passes the result to enregistrer_document. An error at one stage is returned at once, so the
 * save step is reached only with a finished PDF.
 */
#include "commandes/commandes_impression.hpp"

#include <filesystem>
#include <mutex>

#include "commandes/enregistrement.hpp"
#include "commun/modules.hpp"
#include "impression/imprimeur.hpp"
#include "slides/construction.hpp"

namespace orisande::commandes {

namespace {

// Le module d'impression, chargé au premier document imprimé.
Resultat<const impression::Imprimeur*> imprimeur() {
  // Vu avant le premier chargement du module : fontconfig n'entre dans le processus qu'avec lui,
  // sauf dans la fenêtre (GTK), qui a sa configuration à elle.
  static const bool fontconfig_libre = !commun::bibliotheque_chargee("libfontconfig.so.1");
  const auto chargement = commun::interface_de_module<impression::Imprimeur>(
      "orisande-impression.so", impression::symbole_imprimeur, module_impression_absent);
  // Returning before the once_flag is touched leaves the font setup still to be done by a later
  // call that does get the module.
  if (!chargement) return chargement;
  const impression::Imprimeur* module = *chargement;
  static std::once_flag polices_posees;
  // Threads arriving together wait here until the setup has finished, so none receives the module
  // before its fonts are settled.
  std::call_once(polices_posees, [&] {
    if (fontconfig_libre) module->polices_du_processus();
  });
  return module;
}

Resultat<Json> imprimer(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                        const std::optional<std::string>& dossier, DocumentImprime document) {
  auto deck = slides::construire_deck(config, etat.acces, etat.dossier_configuration, etat.progression);
  if (!deck) return erreur(deck.error());
  return imprimer_deck(*deck, document, dialogues, dossier);
}

}  // namespace

FiltreFichiers filtre_pdf() { return {"Document PDF", {"pdf"}}; }

// Swaps the leading Culte, five characters, for the document kind: Culte 12 mai.pptx has the stem
// Culte 12 mai, which leaves " 12 mai" and gives Programme 12 mai.pdf. A name without that prefix
// is kept whole after the kind.
std::string nom_du_document(const modele::Deck& deck, DocumentImprime document) {
  const std::string genre = document == DocumentImprime::programme ? "Programme" : "Livret";
  std::string suite = std::filesystem::path(deck.nom_fichier).stem().string();
  if (suite.starts_with("Culte")) suite.erase(0, 5);
  return genre + suite + ".pdf";
}

Resultat<Json> commande_imprimer_programme(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                           const std::optional<std::string>& dossier) {
  return imprimer(etat, dialogues, config, dossier, DocumentImprime::programme);
}

Resultat<Json> commande_imprimer_livret(const Etat& etat, Dialogues& dialogues, const modele::Config& config,
                                        const std::optional<std::string>& dossier) {
  return imprimer(etat, dialogues, config, dossier, DocumentImprime::livret);
}

Resultat<Json> imprimer_deck(const modele::Deck& deck, DocumentImprime document, Dialogues& dialogues,
                             const std::optional<std::string>& dossier) {
  const std::string nom = nom_du_document(deck, document);
  // The title given to the renderer is the proposed file name without its .pdf extension, so the
  // two stay in step.
  const std::string titre = std::filesystem::path(nom).stem().string();
  // Le document est entier en mémoire avant que le dialogue s'ouvre : une annulation ne laisse rien.
  const auto module = imprimeur();
  if (!module) return erreur(module.error());
  auto pdf =
      document == DocumentImprime::programme ? (*module)->programme(deck, titre) : (*module)->livret(deck, titre);
  if (!pdf) return erreur(pdf.error());
  return enregistrer_document(deck, {*pdf, filtre_pdf(), nom}, dialogues, dossier);
}

}  // namespace orisande::commandes
