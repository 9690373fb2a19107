#pragma once
// La télécommande et l'écran de scène vus de la fenêtre : le serveur du réseau local, arrêté
// tant que l'utilisateur ne le met pas en marche, relié à la présentation en direct. Un ordre
// d'un téléphone est un mouvement de la présentation, comme une touche de la console.

#include <webkit2/webkit2.h>

#include <memory>

#include "commandes/pont.hpp"
#include "commun/resultat.hpp"
#include "modele/presentation.hpp"
#include "serveur/serveur_telecommande.hpp"
#include "shell/projection.hpp"

namespace orisande::shell {

class Telecommande {
 public:
  /// `console` reçoit l'événement « orisande-telecommande » à chaque changement (mise en marche,
  /// arrêt, révocation, appareil relié ou parti).
  Telecommande(WebKitWebView* console, Projection& projection);

  /// Exécute une opération demandée par la page (fil principal) : `adresses` (les adresses
  /// proposées), `demarrer` ({adresse}), `arreter`, `revoquer`, `etat`. Réponse : l'état
  /// `{en_marche, adresse, url, url_scene, qr, appareils}`, ou la liste des adresses.
  Resultat<Json> operer(commandes::OperationTelecommande operation, const Json& arguments);

  /// La présentation a changé : chaque appareil relié reçoit le nouvel état.
  void presentation_changee(const modele::Presentation& presentation);

  /// Arrête le serveur (fermeture de la fenêtre) et ne prévient plus la page.
  void fermer();

 private:
  Resultat<Json> demarrer(const Json& arguments);
  Json etat() const;
  void annoncer();

  WebKitWebView* console_;
  Projection& projection_;
  std::unique_ptr<serveur::ServeurTelecommande> serveur_;
};

}  // namespace orisande::shell
