#pragma once
// L'écran de projection : une fenêtre sans bordure, plein écran sur le projecteur, qui ne prend
// jamais le clavier, avec sa propre vue sur la page « public.html ». Elle ne montre que ce que
// la présentation lui envoie : le deck, la slide et l'écran noir, le pointeur laser.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "commun/resultat.hpp"

namespace orisande::shell {

class EcranPublic {
 public:
  /// Crée la fenêtre, cachée ; sa vue partage le contexte web (et le processus) de `vue_liee`.
  EcranPublic(WebKitWebView* vue_liee, bool automation);
  ~EcranPublic();
  EcranPublic(const EcranPublic&) = delete;
  EcranPublic& operator=(const EcranPublic&) = delete;

  /// Montre la fenêtre en plein écran sur l'écran `numero` de l'affichage, sans lui donner le focus.
  void montrer(GdkMonitor* moniteur, int numero);
  /// Cache la fenêtre (projection finie, projecteur débranché).
  void cacher();
  bool visible() const;

  /// Le deck à projeter, gardé pour une page qui (re)charge.
  void poser_deck(std::shared_ptr<const Json> deck);
  /// L'état de la présentation (`Presentation::en_json`), gardé de même.
  void poser_etat(Json etat);
  /// Le pointeur laser, en fraction de la slide (x, y), ou null pour le cacher.
  void poser_laser(const Json& position);

  WebKitWebView* vue() const { return vue_; }

 private:
  static void chargement(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer ecran);
  void envoyer_tout();

  GtkWindow* fenetre_ = nullptr;
  WebKitWebView* vue_ = nullptr;
  bool pret_ = false;
  std::shared_ptr<const Json> deck_;
  Json etat_;
};

}  // namespace orisande::shell
