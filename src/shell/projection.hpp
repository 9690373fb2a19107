#pragma once
// La projection en direct vue de la fenêtre : la présentation (une seule vérité, dans le cœur),
// l'écran de projection sur le projecteur, les écrans branchés ou débranchés. La console (la
// page de la fenêtre principale) la pilote par le pont ; chaque changement est renvoyé à la
// console et à l'écran de projection.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

#include "commandes/pont.hpp"
#include "commun/resultat.hpp"
#include "modele/ecrans.hpp"
#include "modele/presentation.hpp"
#include "shell/ecran_public.hpp"

namespace orisande::shell {

class Projection {
 public:
  /// `principale` et `console` : la fenêtre principale et sa vue, qui reçoit l'événement
  /// « orisande-presentation » à chaque changement et « orisande-ecrans » quand un écran
  /// apparaît ou disparaît.
  Projection(GtkWindow* principale, WebKitWebView* console, bool automation);
  ~Projection();
  Projection(const Projection&) = delete;
  Projection& operator=(const Projection&) = delete;

  /// Exécute une opération de projection demandée par la page (fil principal). Les refus sont
  /// des textes français ; la réponse est du JSON.
  Resultat<Json> operer(commandes::OperationProjection operation, const Json& arguments);

  /// Applique un mouvement venu d'ailleurs que la console, exactement comme une touche de la console.
  Json bouger(const modele::Mouvement& mouvement);

  /// La fenêtre principale a disparu : l'écran de projection disparaît avec elle.
  void fermer();

  /// La présentation en direct, telle que la console la voit.
  const modele::Presentation& presentation() const { return presentation_; }

  /// `suivre` est appelé après chaque changement envoyé à la console (la télécommande suit).
  void suivre(std::function<void(const modele::Presentation&)> suivre) { suivi_ = std::move(suivre); }

 private:
  std::vector<GdkMonitor*> moniteurs() const;
  std::vector<modele::Ecran> ecrans() const;
  Json ecrans_en_json() const;
  Json ecran_public_en_json() const;
  Resultat<Json> demarrer(const Json& arguments);
  Resultat<Json> changer_ecran(const Json& arguments);
  void montrer_public(GdkMonitor* moniteur);
  void diffuser();
  void annoncer_ecrans(const char* evenement);

  static void moniteur_ajoute(GdkDisplay* affichage, GdkMonitor* moniteur, gpointer projection);
  static void moniteur_retire(GdkDisplay* affichage, GdkMonitor* moniteur, gpointer projection);

  GtkWindow* principale_;
  WebKitWebView* console_;
  bool automation_;
  GdkDisplay* affichage_;
  modele::Presentation presentation_;
  std::unique_ptr<EcranPublic> public_;
  // L'écran qui porte l'écran de projection ; nul quand il n'y en a pas (un seul écran, débranché).
  GdkMonitor* moniteur_public_ = nullptr;
  std::function<void(const modele::Presentation&)> suivi_;
};

}  // namespace orisande::shell
