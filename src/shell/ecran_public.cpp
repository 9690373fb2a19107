#include "shell/ecran_public.hpp"

#include <string_view>
#include <utility>

#include "commandes/pont.hpp"
#include "shell/evenements.hpp"

namespace orisande::shell {

namespace {

// Rien d'autre que la page de l'écran ne s'y affiche, et aucun lien n'y ouvre quoi que ce soit.
gboolean decider(WebKitWebView* /*vue*/, WebKitPolicyDecision* decision, WebKitPolicyDecisionType genre,
                 gpointer /*donnees*/) {
  if (genre != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      genre != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* adresse = webkit_uri_request_get_uri(webkit_navigation_action_get_request(navigation));
  if (genre == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && adresse &&
      std::string_view(adresse).starts_with(commandes::adresse_page)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Pas de menu contextuel sur l'écran de l'assemblée.
gboolean sans_menu(WebKitWebView* /*vue*/, WebKitContextMenu* /*menu*/, GdkEvent* /*evenement*/,
                   WebKitHitTestResult* /*cible*/, gpointer /*donnees*/) {
  return TRUE;
}

// Fermer l'écran à la main (Alt+F4 sur le projecteur) ne fait que le cacher : la console reste maître.
gboolean fermeture(GtkWidget* fenetre, GdkEvent* /*evenement*/, gpointer /*donnees*/) {
  gtk_widget_hide(fenetre);
  return TRUE;
}

}  // namespace

EcranPublic::EcranPublic(WebKitWebView* vue_liee, bool automation) {
  WebKitUserContentManager* contenu = webkit_user_content_manager_new();
  // Les réglages de la console (le même rendu) : une vue liée ne les reçoit pas d'elle-même.
  vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", vue_liee, "settings",
                                      webkit_web_view_get_settings(vue_liee), "user-content-manager", contenu,
                                      "is-controlled-by-automation", automation, nullptr));
  g_object_unref(contenu);
  GdkRGBA noir{0, 0, 0, 1};
  webkit_web_view_set_background_color(vue_, &noir);

  fenetre_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(fenetre_);
  gtk_window_set_title(fenetre_, "Orisande — Écran de projection");
  gtk_window_set_role(fenetre_, "projection");
  gtk_widget_set_name(GTK_WIDGET(fenetre_), "projection");
  gtk_window_set_decorated(fenetre_, FALSE);
  // Le clavier reste à la console : l'écran de l'assemblée ne le prend ni à l'ouverture ni au clic.
  gtk_window_set_accept_focus(fenetre_, FALSE);
  gtk_window_set_focus_on_map(fenetre_, FALSE);
  gtk_window_set_skip_taskbar_hint(fenetre_, TRUE);
  gtk_window_set_skip_pager_hint(fenetre_, TRUE);
  GtkCssProvider* style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(style, "window { background: #000; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(fenetre_)), GTK_STYLE_PROVIDER(style),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(style);
  gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));
  gtk_widget_show(GTK_WIDGET(vue_));

  g_signal_connect(fenetre_, "delete-event", G_CALLBACK(fermeture), nullptr);
  g_signal_connect(vue_, "decide-policy", G_CALLBACK(decider), nullptr);
  g_signal_connect(vue_, "context-menu", G_CALLBACK(sans_menu), nullptr);
  g_signal_connect(vue_, "load-changed", G_CALLBACK(chargement), this);
  webkit_web_view_load_uri(vue_, (std::string(commandes::adresse_page) + "public.html").c_str());
}

EcranPublic::~EcranPublic() {
  g_signal_handlers_disconnect_by_data(vue_, this);
  gtk_widget_destroy(GTK_WIDGET(fenetre_));
  g_object_unref(fenetre_);
}

void EcranPublic::montrer(GdkMonitor* moniteur, int numero) {
  GdkRectangle place{};
  gdk_monitor_get_geometry(moniteur, &place);
  // À sa place et à sa taille avant d'apparaître : la fenêtre ne passe jamais par l'écran de la console.
  gtk_window_move(fenetre_, place.x, place.y);
  gtk_window_set_default_size(fenetre_, place.width, place.height);
  gtk_window_resize(fenetre_, place.width, place.height);
  gtk_window_fullscreen_on_monitor(fenetre_, gtk_window_get_screen(fenetre_), numero);
  gtk_widget_show(GTK_WIDGET(fenetre_));
}

void EcranPublic::cacher() {
  gtk_widget_hide(GTK_WIDGET(fenetre_));
  poser_laser(Json(nullptr));
}

bool EcranPublic::visible() const { return gtk_widget_get_visible(GTK_WIDGET(fenetre_)); }

void EcranPublic::poser_deck(std::shared_ptr<const Json> deck) {
  deck_ = std::move(deck);
  if (pret_ && deck_) envoyer_evenement(vue_, evenement::deck_public, *deck_);
}

void EcranPublic::poser_etat(Json etat) {
  etat_ = std::move(etat);
  if (pret_) envoyer_evenement(vue_, evenement::presentation, etat_);
}

void EcranPublic::poser_laser(const Json& position) {
  if (pret_) envoyer_evenement(vue_, evenement::laser, position);
}

void EcranPublic::envoyer_tout() {
  if (deck_) envoyer_evenement(vue_, evenement::deck_public, *deck_);
  if (!etat_.is_null()) envoyer_evenement(vue_, evenement::presentation, etat_);
}

void EcranPublic::chargement(WebKitWebView* /*vue*/, WebKitLoadEvent evenement, gpointer ecran) {
  auto* e = static_cast<EcranPublic*>(ecran);
  if (evenement == WEBKIT_LOAD_STARTED) e->pret_ = false;
  if (evenement != WEBKIT_LOAD_FINISHED) return;
  e->pret_ = true;
  e->envoyer_tout();
}

}  // namespace orisande::shell
