#include "shell/fenetre.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "commandes/bureau.hpp"
#include "commandes/etat.hpp"
#include "modele/rendu.hpp"
#include "shell/page_embarquee.hpp"
#include "shell/pont.hpp"

namespace orisande::shell {

namespace {

constexpr const char* titre = "Orisande — Culte bilingue";
constexpr int largeur_initiale = 1360;
constexpr int hauteur_initiale = 860;
constexpr int largeur_minimale = 960;
constexpr int hauteur_minimale = 640;

// Le stockage de la page (stockage local) et son cache, dans les dossiers de l'utilisateur.
// Le dossier ui/ d'une copie de travail que le développeur a demandé par ORISANDE_UI ; jamais
// sous pilotage (les tests voient la page embarquée, celle du paquet).
std::string dossier_ui_du_developpeur(bool automation) {
  const char* dossier = g_getenv("ORISANDE_UI");
  if (automation || !dossier || !*dossier) return {};
  return dossier;
}

// Ctrl+R recharge la page servie depuis le dossier du développeur.
gboolean touche_developpeur(GtkWidget* /*fenetre*/, GdkEventKey* evenement, gpointer vue) {
  const bool ctrl = (evenement->state & GDK_CONTROL_MASK) != 0;
  if (!ctrl || (evenement->keyval != GDK_KEY_r && evenement->keyval != GDK_KEY_R)) return FALSE;
  webkit_web_view_reload_bypass_cache(WEBKIT_WEB_VIEW(vue));
  return TRUE;
}

WebKitWebContext* creer_contexte_web(bool automation) {
  gchar* donnees = g_build_filename(g_get_user_data_dir(), commandes::id_application, nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), commandes::id_application, "webkit", nullptr);
  WebKitWebsiteDataManager* gestionnaire =
      webkit_website_data_manager_new("base-data-directory", donnees, "base-cache-directory", cache, nullptr);
  g_free(donnees);
  g_free(cache);
  WebKitWebContext* contexte = webkit_web_context_new_with_website_data_manager(gestionnaire);
  g_object_unref(gestionnaire);
  enregistrer_schema_page(contexte, dossier_ui_du_developpeur(automation));
  // La page est en français quelle que soit la langue du système : dates en jj/mm/aaaa.
  const std::array<const gchar*, 2> langues = {"fr", nullptr};
  webkit_web_context_set_preferred_languages(contexte, langues.data());
  return contexte;
}

// Les réglages des vues de la page, console et écran de projection. Sans processeur graphique,
// le dessin direct remplace la composition que Mesa imiterait avec le processeur ; avec lui, la
// composition reste : c'est elle qui fait passer les slides sans à-coup sur le projecteur.
WebKitSettings* creer_reglages() {
  WebKitSettings* reglages = webkit_settings_new();
  if (modele::choisir_rendu(modele::machine_courante()) == modele::Rendu::direct) {
    webkit_settings_set_hardware_acceleration_policy(reglages, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return reglages;
}

// Seule la page embarquée s'affiche ; un lien vers une nouvelle fenêtre part dans le
// navigateur du bureau, aux mêmes conditions que `ouvrir_url`.
gboolean decider(WebKitWebView* /*vue*/, WebKitPolicyDecision* decision, WebKitPolicyDecisionType genre,
                 gpointer donnees) {
  if (genre != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      genre != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* brute = webkit_uri_request_get_uri(webkit_navigation_action_get_request(navigation));
  const std::string adresse = brute ? brute : "";
  if (genre == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    auto* fenetre = static_cast<Fenetre*>(donnees);
    // Un lien refusé ou un lanceur introuvable : rien ne s'ouvre, la page reste telle quelle.
    (void)commandes::commande_ouvrir_url(fenetre->contexte().lanceur, adresse);
    return TRUE;
  }
  if (std::string_view(adresse).starts_with(commandes::adresse_page)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void boite_fermee(GtkDialog* boite, gint reponse, gpointer donnees) {
  auto* dialogue = static_cast<WebKitScriptDialog*>(donnees);
  if (webkit_script_dialog_get_dialog_type(dialogue) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialogue, reponse == GTK_RESPONSE_OK);
  }
  webkit_script_dialog_close(dialogue);
  webkit_script_dialog_unref(dialogue);
  gtk_widget_destroy(GTK_WIDGET(boite));
}

// `alert` et `confirm` de la page : des boîtes de message natives, sans bloquer la fenêtre.
// Sous pilotage, WebKit les garde pour lui : le pilote peut alors les lire et y répondre.
gboolean dialogue_script(WebKitWebView* vue, WebKitScriptDialog* dialogue, gpointer donnees) {
  const auto genre = webkit_script_dialog_get_dialog_type(dialogue);
  if (genre != WEBKIT_SCRIPT_DIALOG_ALERT && genre != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  if (webkit_web_view_is_controlled_by_automation(vue)) return FALSE;
  auto* fenetre = static_cast<Fenetre*>(donnees);
  const bool alerte = genre == WEBKIT_SCRIPT_DIALOG_ALERT;
  GtkWidget* boite = gtk_message_dialog_new(
      fenetre->fenetre(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      alerte ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, alerte ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
      webkit_script_dialog_get_message(dialogue));
  gtk_window_set_title(GTK_WINDOW(boite), titre);
  g_signal_connect(boite, "response", G_CALLBACK(boite_fermee), webkit_script_dialog_ref(dialogue));
  gtk_widget_show(boite);
  return TRUE;
}

// La page demande à fermer la fenêtre (fin d'une session de pilotage, window.close()).
// La vue est détruite hors du signal : WebKit (le pilote en particulier) s'en sert encore au retour.
void fermeture_demandee(WebKitWebView* /*vue*/, gpointer donnees) {
  GtkWindow* fenetre = static_cast<Fenetre*>(donnees)->fenetre();
  if (!fenetre) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer f) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(f));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(fenetre), g_object_unref);
}

WebKitWebView* vue_pour_pilote(WebKitAutomationSession* /*session*/, gpointer donnees) {
  return static_cast<Fenetre*>(donnees)->vue();
}

void pilotage_demarre(WebKitWebContext* /*contexte*/, WebKitAutomationSession* session, gpointer donnees) {
  WebKitApplicationInfo* infos = webkit_application_info_new();
  webkit_application_info_set_name(infos, commandes::nom_produit);
  unsigned majeure = 0, mineure = 0, correctif = 0;
  std::sscanf(commandes::version_application, "%u.%u.%u", &majeure, &mineure, &correctif);
  webkit_application_info_set_version(infos, majeure, mineure, correctif);
  webkit_automation_session_set_application_info(session, infos);
  webkit_application_info_unref(infos);
  g_signal_connect(session, "create-web-view", G_CALLBACK(vue_pour_pilote), donnees);
}

}  // namespace

Fenetre::Fenetre(GtkApplication* application, const commandes::Etat& etat, const OptionsFenetre& options) {
  WebKitWebContext* contexte_web = creer_contexte_web(options.automation);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(contexte_web, TRUE);
    g_signal_connect(contexte_web, "automation-started", G_CALLBACK(pilotage_demarre), this);
  }
  WebKitUserContentManager* contenu = webkit_user_content_manager_new();
  WebKitSettings* reglages = creer_reglages();
  vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte_web, "settings", reglages,
                                      "user-content-manager", contenu, "is-controlled-by-automation",
                                      options.automation, nullptr));
  g_object_unref(reglages);
  g_object_unref(contexte_web);

  fenetre_ = GTK_WINDOW(gtk_application_window_new(application));
  gtk_window_set_title(fenetre_, titre);
  gtk_window_set_role(fenetre_, "main");
  gtk_widget_set_name(GTK_WIDGET(fenetre_), "main");
  gtk_window_set_default_size(fenetre_, largeur_initiale, hauteur_initiale);
  GdkGeometry minimum{};
  minimum.min_width = largeur_minimale;
  minimum.min_height = hauteur_minimale;
  gtk_window_set_geometry_hints(fenetre_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));

  // Les réponses préparées d'avance ne valent que pour une fenêtre pilotée par un test.
  dialogues_ = std::make_unique<DialoguesGtk>(fenetre_, options.automation ? options.choix : std::nullopt,
                                              options.automation ? options.reponses_dialogues : std::nullopt);
  contexte_ =
      std::make_unique<commandes::Contexte>(commandes::Contexte{etat, *dialogues_, commandes::lanceur_bureau()});
  projection_ = std::make_unique<Projection>(fenetre_, vue_, options.automation);
  telecommande_ = std::make_unique<Telecommande>(vue_, *projection_);
  projection_->suivre([t = telecommande_.get()](const modele::Presentation& p) { t->presentation_changee(p); });
  installer_pont(contenu, *this);
  g_object_unref(contenu);

  g_signal_connect(fenetre_, "window-state-event", G_CALLBACK(etat_change), this);
  g_signal_connect(fenetre_, "destroy", G_CALLBACK(detruite), this);
  g_signal_connect(vue_, "decide-policy", G_CALLBACK(decider), this);
  if (!dossier_ui_du_developpeur(options.automation).empty()) {
    g_signal_connect(fenetre_, "key-press-event", G_CALLBACK(touche_developpeur), vue_);
  }
  g_signal_connect(vue_, "script-dialog", G_CALLBACK(dialogue_script), this);
  g_signal_connect(vue_, "close", G_CALLBACK(fermeture_demandee), this);

  webkit_web_view_load_uri(vue_, (std::string(commandes::adresse_page) + "index.html").c_str());
  gtk_widget_show_all(GTK_WIDGET(fenetre_));
}

gboolean Fenetre::etat_change(GtkWidget* /*widget*/, GdkEventWindowState* evenement, gpointer fenetre) {
  static_cast<Fenetre*>(fenetre)->plein_ecran_ = (evenement->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void Fenetre::detruite(GtkWidget* /*widget*/, gpointer fenetre) {
  auto* f = static_cast<Fenetre*>(fenetre);
  // La télécommande s'arrête avec la fenêtre : plus rien n'écoute sur le réseau.
  f->telecommande_->fermer();
  f->projection_->fermer();
  f->fenetre_ = nullptr;
  f->vue_ = nullptr;
}

Resultat<Json> Fenetre::operer(commandes::OperationFenetre operation) {
  if (!fenetre_) return erreur("La fenêtre est fermée");
  switch (operation) {
    case commandes::OperationFenetre::entrer_plein_ecran: gtk_window_fullscreen(fenetre_); return Json(nullptr);
    case commandes::OperationFenetre::quitter_plein_ecran: gtk_window_unfullscreen(fenetre_); return Json(nullptr);
    case commandes::OperationFenetre::est_plein_ecran: return Json(plein_ecran_);
  }
  return erreur("Opération de fenêtre inconnue");
}

}  // namespace orisande::shell
