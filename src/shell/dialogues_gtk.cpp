/*
 * Answers a file request with a path, or with an empty optional when nothing was chosen. A fixed
 * answer takes precedence over the answers file, and either one bypasses GTK entirely. Otherwise
 * demander places an Attente on its own stack, montrer builds the native dialog from it on the
 * main thread, and repondu writes the choice back and sets termine, which demander waits for.
 */
#include "shell/dialogues_gtk.hpp"

#include <cctype>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

namespace orisande::shell {

namespace {

// Une demande en cours : remplie sur le fil principal, attendue par le fil appelant.
struct Attente {
  const commandes::DemandeFichier& demande;
  GtkWindow* parent;
  std::mutex mutex;
  std::condition_variable fini;
  // Needed besides choix, which is empty both while the dialog is open and after a cancellation.
  bool termine = false;
  std::optional<std::string> choix;
};

// « json » → « *.[jJ][sS][oO][nN] » : les motifs de GTK distinguent la casse, les noms de
// fichiers venus d'autres systèmes ne la respectent pas toujours.
std::string motif(const std::string& extension) {
  std::string m = "*.";
  for (const char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    // Only letters get a two-case class: "mp3" gives "*.[mM][pP]3". The unsigned char above
    // matters because std::isalpha is undefined for negative values.
    if (std::isalpha(u)) {
      m += '[';
      m += static_cast<char>(std::tolower(u));
      m += static_cast<char>(std::toupper(u));
      m += ']';
    } else {
      m += c;
    }
  }
  return m;
}

void repondu(GtkNativeDialog* dialogue, gint reponse, gpointer donnees) {
  auto* attente = static_cast<Attente*>(donnees);
  std::optional<std::string> choix;
  if (reponse == GTK_RESPONSE_ACCEPT) {
    // A null filename, as for a choice with no local path, leaves choix empty, just like a
    // cancellation.
    if (gchar* fichier = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialogue))) {
      choix = fichier;
      g_free(fichier);
    }
  }
  g_object_unref(dialogue);
  {
    std::lock_guard verrou(attente->mutex);
    attente->choix = std::move(choix);
    attente->termine = true;
  }
  attente->fini.notify_all();
}

// Sur le fil principal : GTK ne se touche que là.
gboolean montrer(gpointer donnees) {
  auto* attente = static_cast<Attente*>(donnees);
  const commandes::DemandeFichier& demande = attente->demande;
  const bool enregistrer = demande.genre == commandes::GenreDialogue::enregistrer;
  GtkFileChooserNative* dialogue = gtk_file_chooser_native_new(
      nullptr, attente->parent, enregistrer ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  GtkFileChooser* choix = GTK_FILE_CHOOSER(dialogue);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogue), TRUE);
  if (!demande.filtre.extensions.empty()) {
    GtkFileFilter* filtre = gtk_file_filter_new();
    gtk_file_filter_set_name(filtre, demande.filtre.nom.c_str());
    for (const auto& e : demande.filtre.extensions) gtk_file_filter_add_pattern(filtre, motif(e).c_str());
    gtk_file_chooser_add_filter(choix, filtre);  // le dialogue prend la référence flottante
  }
  if (enregistrer) {
    gtk_file_chooser_set_do_overwrite_confirmation(choix, TRUE);
    if (!demande.nom_propose.empty()) gtk_file_chooser_set_current_name(choix, demande.nom_propose.c_str());
  }
  if (!demande.dossier_depart.empty()) gtk_file_chooser_set_current_folder(choix, demande.dossier_depart.c_str());
  g_signal_connect(dialogue, "response", G_CALLBACK(repondu), attente);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogue));
  // Runs once per request; returning TRUE would make the main loop call it again and open another
  // dialog.
  return G_SOURCE_REMOVE;
}

}  // namespace

Resultat<std::optional<std::string>> DialoguesGtk::reponse_suivante() {
  // Reading and rewriting form one step under the lock, so two threads cannot take the same line.
  std::lock_guard verrou(mutex_reponses_);
  std::ifstream entree(*fichier_reponses_, std::ios::binary);
  std::stringstream tout;
  tout << entree.rdbuf();
  std::string texte = tout.str();
  const auto fin = texte.find('\n');
  // With "a\nb\n", ligne is "a" and "b\n" is written back; without a newline, the whole text is
  // taken and the file ends up empty.
  std::string ligne = texte.substr(0, fin);
  const std::string reste = fin == std::string::npos ? std::string() : texte.substr(fin + 1);
  std::ofstream sortie(*fichier_reponses_, std::ios::binary | std::ios::trunc);
  sortie << reste;
  if (ligne.empty()) return std::optional<std::string>();
  return std::optional<std::string>(ligne);
}

Resultat<std::optional<std::string>> DialoguesGtk::demander(const commandes::DemandeFichier& demande) {
  if (reponse_fixe_) return reponse_fixe_;
  if (fichier_reponses_) return reponse_suivante();
  Attente attente{demande, parent_, {}, {}, false, {}};
  // Blocking on the condition variable here would stall the very loop that has to deliver the
  // response.
  if (g_main_context_is_owner(g_main_context_default())) {
    // Appelé du fil principal : la boucle continue de tourner pendant l'attente.
    montrer(&attente);
    while (!attente.termine) g_main_context_iteration(nullptr, TRUE);
    return attente.choix;
  }
  g_main_context_invoke(nullptr, montrer, &attente);
  std::unique_lock verrou(attente.mutex);
  // The predicate also covers an answer that arrives before the wait begins.
  attente.fini.wait(verrou, [&] { return attente.termine; });
  return attente.choix;
}

}  // namespace orisande::shell
