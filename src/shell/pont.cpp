/*
 * Receives the page's messages, runs what they ask for and answers each through WebKit's reply
 * object. message_recu turns the message into text and traiter sorts it: window, projection and
 * remote-control operations and sync commands are answered at once, on the main thread. An async
 * command becomes a Tache owned by a GTask: executer_tache fills in its result on a worker thread,
 * then tache_finie replies back on the main thread. The differe flag tells message_recu which of
 * the two paths owes the reply, so that it is sent once.
 */
#include "shell/pont.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "commandes/commandes.hpp"
#include "commandes/pont.hpp"
#include "shell/evenements.hpp"
#include "shell/fenetre.hpp"
#include "shell/page_embarquee.hpp"

namespace orisande::shell {

namespace {

constexpr const char* nom_canal = "orisande";

void repondre(JSCContext* js, WebKitScriptMessageReply* reponse, const Resultat<Json>& resultat) {
  JSCValue* texte = jsc_value_new_string(js, commandes::reponse_pont(resultat).c_str());
  webkit_script_message_reply_return_value(reponse, texte);
  g_object_unref(texte);
}

// L'avancement d'une construction, porté d'un fil de travail au fil principal.
struct Avancement {
  // Counted reference, taken when the report is created and released once it has been delivered,
  // so the view outlives a report still waiting in the main loop.
  WebKitWebView* vue;
  std::size_t faits;
  std::size_t total;
};

// Sur le fil principal : la page reçoit l'événement « orisande-progression » sur `window`.
gboolean annoncer_avancement(gpointer donnees) {
  std::unique_ptr<Avancement> a(static_cast<Avancement*>(donnees));
  envoyer_evenement(a->vue, evenement::progression, Json{{"faits", a->faits}, {"total", a->total}});
  g_object_unref(a->vue);
  return G_SOURCE_REMOVE;
}

// Une commande async en cours : exécutée sur un fil de travail, répondue sur le fil principal.
struct Tache {
  // Owned by the GTask as its task data, and deleted with it. The worker writes resultat and the
  // main thread reads it only after the task has returned, so no lock is needed.
  commandes::Appel appel;
  commandes::Contexte* contexte;
  JSCContext* js;
  WebKitScriptMessageReply* reponse;
  Resultat<Json> resultat = erreur("Commande interrompue");
  // Pour une construction : la vue qui reçoit l'avancement, et l'état qui le lui envoie.
  WebKitWebView* vue = nullptr;
  // « {} » : lancer_tache crée la tâche par Tache{…} sans ces champs, et GCC
  // (-Wmissing-field-initializers) veut alors un initialiseur explicite.
  std::unique_ptr<commandes::Etat> etat_suivi{};          // NOLINT(readability-redundant-member-init)
  // Built from etat_suivi and declared after it, so it is destroyed first.
  std::unique_ptr<commandes::Contexte> contexte_suivi{};  // NOLINT(readability-redundant-member-init)

  // Gives back the references taken in lancer_tache; vue is set only for a command whose progress
  // is followed.
  ~Tache() {
    g_object_unref(js);
    webkit_script_message_reply_unref(reponse);
    if (vue) g_object_unref(vue);
  }
};

// Runs on a worker thread, so it leaves js and reponse alone: JavaScript values and the reply
// belong to the main thread. The result must be stored before the task returns, since that return
// is what triggers tache_finie. The boolean only signals the end; success or failure is inside
// resultat.
void executer_tache(GTask* tache, gpointer /*source*/, gpointer donnees, GCancellable* /*annulation*/) {
  auto* t = static_cast<Tache*>(donnees);
  t->resultat = commandes::executer_appel(t->appel, *t->contexte);
  g_task_return_boolean(tache, TRUE);
}

void tache_finie(GObject* /*source*/, GAsyncResult* resultat, gpointer /*donnees*/) {
  auto* t = static_cast<Tache*>(g_task_get_task_data(G_TASK(resultat)));
  repondre(t->js, t->reponse, t->resultat);
}

// `vue_suivie` (ou nullptr) reçoit l'avancement des téléchargements de la commande.
void lancer_tache(commandes::Appel appel, commandes::Contexte& contexte, JSCContext* js,
                  WebKitScriptMessageReply* reponse, WebKitWebView* vue_suivie) {
  // The reply comes after message_recu has returned, so the JavaScript context and the reply
  // object are both kept alive by references of their own.
  auto* t =
      new Tache{std::move(appel), &contexte, JSC_CONTEXT(g_object_ref(js)), webkit_script_message_reply_ref(reponse)};
  if (vue_suivie) {
    t->vue = WEBKIT_WEB_VIEW(g_object_ref(vue_suivie));
    // The callback is set on a private copy of the state, so only this command reports to this
    // view and the shared state used by other commands stays unchanged.
    t->etat_suivi = std::make_unique<commandes::Etat>(contexte.etat);
    t->etat_suivi->progression = [vue = t->vue](std::size_t faits, std::size_t total) {
      // Called from the worker, this queues the report on the default main context. Each report
      // takes its own reference to the view, because the task may be finished and deleted before
      // the report is delivered.
      g_main_context_invoke(nullptr, annoncer_avancement,
                            new Avancement{WEBKIT_WEB_VIEW(g_object_ref(vue)), faits, total});
    };
    t->contexte_suivi = std::make_unique<commandes::Contexte>(
        commandes::Contexte{*t->etat_suivi, contexte.dialogues, contexte.lanceur});
    t->contexte = t->contexte_suivi.get();
  }
  GTask* tache = g_task_new(nullptr, nullptr, tache_finie, nullptr);
  g_task_set_task_data(tache, t, [](gpointer d) { delete static_cast<Tache*>(d); });
  g_task_run_in_thread(tache, executer_tache);
  // Drops only the creator's reference; GLib holds its own until the callback has run.
  g_object_unref(tache);
}

// Returns the answer to send at once, or sets differe to true when a worker will send it later;
// the returned value is then ignored.
Resultat<Json> traiter(Fenetre& fenetre, const std::string& texte, JSCContext* js, WebKitScriptMessageReply* reponse,
                       bool& differe) {
  // The address of the current page goes with the message to the reader. It is empty when the view
  // is gone or has loaded nothing yet.
  const char* adresse = fenetre.vue() ? webkit_web_view_get_uri(fenetre.vue()) : nullptr;
  auto message = commandes::lire_message_pont(texte, adresse ? adresse : "");
  if (!message) return erreur(message.error());
  if (const auto* operation = std::get_if<commandes::OperationFenetre>(&*message)) return fenetre.operer(*operation);
  if (const auto* projection = std::get_if<commandes::MessageProjection>(&*message)) {
    return fenetre.projection().operer(projection->operation, projection->arguments);
  }
  if (const auto* t = std::get_if<commandes::MessageTelecommande>(&*message)) {
    return fenetre.telecommande().operer(t->operation, t->arguments);
  }
  const auto& appel = std::get<commandes::MessageCommande>(*message);
  auto pret = commandes::preparer_appel(appel.commande, appel.arguments);
  if (!pret) return erreur(pret.error());
  if (pret->commande->execution == commandes::Execution::sync)
    return commandes::executer_appel(pret->appel, fenetre.contexte());
  const bool annoncee = pret->commande->progression == commandes::Progression::annoncee;
  lancer_tache(std::move(pret->appel), fenetre.contexte(), js, reponse, annoncee ? fenetre.vue() : nullptr);
  differe = true;
  return Json(nullptr);
}

// Called from WebKit's C code, which C++ exceptions must not cross, so each one is caught here and
// becomes an error reply. When traiter throws, differe is still false and the page gets its
// answer.
gboolean message_recu(WebKitUserContentManager* /*gestionnaire*/, JSCValue* valeur, WebKitScriptMessageReply* reponse,
                      gpointer donnees) {
  auto& fenetre = *static_cast<Fenetre*>(donnees);
  JSCContext* js = jsc_value_get_context(valeur);
  Resultat<Json> resultat = erreur("Erreur interne");
  bool differe = false;
  try {
    gchar* brut = jsc_value_to_string(valeur);
    const std::string texte = brut ? brut : "";
    g_free(brut);
    resultat = traiter(fenetre, texte, js, reponse, differe);
  } catch (const std::exception& e) {
    resultat = erreur(std::string("Erreur interne : ") + e.what());
  } catch (...) {
    resultat = erreur("Erreur interne");
  }
  if (!differe) repondre(js, reponse, resultat);
  // TRUE tells WebKit that the message is handled, including when the reply comes later.
  return TRUE;
}

}  // namespace

void installer_pont(WebKitUserContentManager* contenu, Fenetre& fenetre) {
  std::string script = ressource_embarquee("/org/orisande/shell/pont.js");
  // Une chaîne JSON ne contient ni guillemet ni barre oblique inverse non échappés.
  const std::string hote = Json(hote_api(fenetre.contexte().etat.acces.base_api)).dump();
  // The search includes the quotes, so the whole JavaScript literal is replaced by the quoted text
  // from dump(): the host "api.example" arrives with one pair of quotes, not two. An empty host
  // gives an empty string literal.
  if (const auto p = script.find("\"@HOTE_API@\""); p != std::string::npos) {
    script.replace(p, std::string_view("\"@HOTE_API@\"").size(), hote);
  }
  // Injected at document start, the bridge exists before the page's own scripts run. Frames inside
  // the page do not get it.
  WebKitUserScript* s = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu, s);
  webkit_user_script_unref(s);
  // The part after "::" must equal nom_canal, or message_recu is not called. The signal is
  // connected before the handler is registered so that no early message is lost. The window is
  // passed as a bare pointer and must outlive this connection.
  g_signal_connect(contenu, "script-message-with-reply-received::orisande", G_CALLBACK(message_recu), &fenetre);
  webkit_user_content_manager_register_script_message_handler_with_reply(contenu, nom_canal, nullptr);
}

}  // namespace orisande::shell
