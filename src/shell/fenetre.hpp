#pragma once
// La fenêtre principale : la vue web sur la page embarquée, ses règles de navigation, ses
// boîtes de message natives, le plein écran et le pilotage automatique des tests.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "commandes/commandes.hpp"
#include "commandes/pont.hpp"
#include "shell/dialogues_gtk.hpp"
#include "shell/projection.hpp"
#include "shell/telecommande.hpp"

namespace orisande::shell {

/// Réglages du lancement de la fenêtre.
struct OptionsFenetre {
  /// Accepte le pilotage par WebKitWebDriver (tests de bout en bout).
  bool automation = false;
  /// Avec `automation` : chemin répondu à chaque dialogue de fichier, sans dialogue.
  std::optional<std::string> choix;
  /// Avec `automation` : fichier des réponses aux dialogues, une ligne par dialogue.
  std::optional<std::string> reponses_dialogues;
};

/// La fenêtre unique de l'application. Elle vit jusqu'à la fin du processus : des commandes
/// en cours sur les fils de travail peuvent encore se servir de son contexte.
class Fenetre {
 public:
  /// Crée la fenêtre, la montre et charge la page.
  Fenetre(GtkApplication* application, const commandes::Etat& etat, const OptionsFenetre& options);
  Fenetre(const Fenetre&) = delete;
  Fenetre& operator=(const Fenetre&) = delete;

  /// La fenêtre GTK et sa vue ; nulles une fois la fenêtre détruite.
  GtkWindow* fenetre() const { return fenetre_; }
  WebKitWebView* vue() const { return vue_; }
  /// Le contexte des commandes (état, dialogues, lanceur), partagé par tous les fils.
  commandes::Contexte& contexte() { return *contexte_; }
  /// Exécute une opération de fenêtre demandée par la page (fil principal).
  Resultat<Json> operer(commandes::OperationFenetre operation);
  /// La projection en direct (écran de projection et présentation).
  Projection& projection() { return *projection_; }
  /// La télécommande et l'écran de scène (serveur du réseau local).
  Telecommande& telecommande() { return *telecommande_; }

 private:
  static gboolean etat_change(GtkWidget* widget, GdkEventWindowState* evenement, gpointer fenetre);
  static void detruite(GtkWidget* widget, gpointer fenetre);

  GtkWindow* fenetre_ = nullptr;
  WebKitWebView* vue_ = nullptr;
  std::unique_ptr<DialoguesGtk> dialogues_;
  std::unique_ptr<commandes::Contexte> contexte_;
  std::unique_ptr<Projection> projection_;
  std::unique_ptr<Telecommande> telecommande_;
  bool plein_ecran_ = false;
};

}  // namespace orisande::shell
