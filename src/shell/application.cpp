#include "shell/application.hpp"

#include <gtk/gtk.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commandes/commandes_config.hpp"
#include "commandes/dialogues.hpp"
#include "commandes/etat.hpp"
#include "shell/evenements.hpp"
#include "shell/fenetre.hpp"

namespace orisande::shell {

namespace {

// Tout ce que l'application garde pendant le lancement. Jamais détruit : au moment où la
// boucle s'arrête, des commandes async peuvent encore tourner sur les fils de travail.
struct Application {
  OptionsFenetre options;
  std::optional<commandes::Etat> etat;
  std::unique_ptr<Fenetre> fenetre;
  GtkApplication* gtk = nullptr;
  // Les cultes ouverts avant la fin du chargement de la page, envoyés dès qu'elle est prête.
  bool page_chargee = false;
  std::vector<std::string> scripts_en_attente;
};

// Retire de argv les options de l'application, que GTK ne connaît pas.
OptionsFenetre retirer_options(int& argc, char** argv) {
  OptionsFenetre options;
  int garde = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      options.automation = true;
    } else if (std::strcmp(argv[i], "--choix") == 0 && i + 1 < argc) {
      options.choix = argv[++i];
    } else if (std::strncmp(argv[i], "--choix=", 8) == 0) {
      options.choix = argv[i] + 8;
    } else if (std::strcmp(argv[i], "--reponses-dialogues") == 0 && i + 1 < argc) {
      options.reponses_dialogues = argv[++i];
    } else {
      argv[garde++] = argv[i];
    }
  }
  argv[garde] = nullptr;
  argc = garde;
  return options;
}

// L'icône de toutes les fenêtres, dans les tailles embarquées avec la page.
void poser_icone() {
  GList* icones = nullptr;
  for (const char* taille : {"48", "128", "256"}) {
    const std::string chemin = std::string("/org/orisande/icones/") + taille + ".png";
    if (GdkPixbuf* image = gdk_pixbuf_new_from_resource(chemin.c_str(), nullptr)) {
      icones = g_list_append(icones, image);
    }
  }
  gtk_window_set_default_icon_list(icones);
  g_list_free_full(icones, g_object_unref);
}

// Le script qui remet un culte ouvert à la page : l'événement « orisande-ouvrir-culte ».
std::string script_culte_ouvert(const Json& detail) { return script_evenement(evenement::ouvrir_culte, detail); }

// Lit le culte enregistré dans `fichier` exactement comme la commande `charger_config`.
Json lire_culte_ouvert(GFile* fichier) {
  Json detail = Json::object();
  gchar* chemin = g_file_get_path(fichier);
  if (!chemin) {
    gchar* uri = g_file_get_uri(fichier);
    detail["erreur"] = std::string("Seul un fichier local peut s'ouvrir : « ") + uri + " »";
    detail["chemin"] = uri;
    g_free(uri);
    return detail;
  }
  commandes::DialoguesReponseFixe dialogue{std::string(chemin)};
  const auto config = commandes::commande_charger_config(dialogue);
  if (config) {
    detail["config"] = *config;
  } else {
    detail["erreur"] = config.error();
  }
  detail["chemin"] = chemin;
  g_free(chemin);
  return detail;
}

void envoyer_a_la_page(Application& app, std::string script) {
  WebKitWebView* vue = app.fenetre ? app.fenetre->vue() : nullptr;
  if (!vue || !app.page_chargee) {
    app.scripts_en_attente.push_back(std::move(script));
    return;
  }
  webkit_web_view_evaluate_javascript(vue, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void chargement_change(WebKitWebView* /*vue*/, WebKitLoadEvent evenement, gpointer donnees) {
  auto* app = static_cast<Application*>(donnees);
  if (evenement == WEBKIT_LOAD_STARTED) app->page_chargee = false;
  if (evenement != WEBKIT_LOAD_FINISHED) return;
  app->page_chargee = true;
  std::vector<std::string> scripts;
  scripts.swap(app->scripts_en_attente);
  for (auto& s : scripts) envoyer_a_la_page(*app, std::move(s));
}

// Mise en place, une fois, sur le fil principal, avant que la page ne puisse appeler quoi que ce soit.
void demarrer(GApplication* /*application*/, gpointer donnees) {
  static_cast<Application*>(donnees)->etat = commandes::preparer_etat();
  poser_icone();
}

// La fenêtre unique : créée au premier appel, montrée aux suivants (deuxième lancement).
void montrer_fenetre(GApplication* application, Application& app) {
  if (app.fenetre) {
    if (GtkWindow* fenetre = app.fenetre->fenetre()) gtk_window_present(fenetre);
    return;
  }
  app.fenetre = std::make_unique<Fenetre>(GTK_APPLICATION(application), *app.etat, app.options);
  g_signal_connect(app.fenetre->vue(), "load-changed", G_CALLBACK(chargement_change), &app);
}

void activer(GApplication* application, gpointer donnees) {
  montrer_fenetre(application, *static_cast<Application*>(donnees));
}

// « orisande CULTE.json », au lancement ou depuis une deuxième copie qui confie son fichier à
// celle-ci : la fenêtre s'ouvre (ou se montre) et la page reçoit le culte lu.
void ouvrir(GApplication* application, GFile** fichiers, gint nombre, const gchar* /*indice*/, gpointer donnees) {
  auto* app = static_cast<Application*>(donnees);
  montrer_fenetre(application, *app);
  for (gint i = 0; i < nombre; ++i) envoyer_a_la_page(*app, script_culte_ouvert(lire_culte_ouvert(fichiers[i])));
}

}  // namespace

int lancer_application(int argc, char** argv) {
  static auto* app = new Application;
  app->options = retirer_options(argc, argv);
  // Le gestionnaire de fenêtres voit l'identifiant de l'application (WM_CLASS), le même que
  // celui de l'entrée de menu : il relie ainsi la fenêtre à son entrée et à son icône.
  g_set_prgname(commandes::id_application);
  g_set_application_name(commandes::nom_produit);
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "erreur au lancement de Orisande\n";
    return 1;
  }
  gdk_set_program_class(commandes::id_application);
  // Une seule fenêtre : un deuxième lancement confie ses fichiers à la copie déjà ouverte.
  // Piloté par un test, le programme ne confie jamais la main à une copie déjà lancée.
  const auto drapeaux = static_cast<GApplicationFlags>(
      G_APPLICATION_HANDLES_OPEN | (app->options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS));
  app->gtk = gtk_application_new(commandes::id_application, drapeaux);
  g_signal_connect(app->gtk, "startup", G_CALLBACK(demarrer), app);
  g_signal_connect(app->gtk, "activate", G_CALLBACK(activer), app);
  g_signal_connect(app->gtk, "open", G_CALLBACK(ouvrir), app);
  return g_application_run(G_APPLICATION(app->gtk), argc, argv);
}

}  // namespace orisande::shell

/// Point d'entrée du module de la fenêtre, cherché par nom par le programme.
extern "C" __attribute__((visibility("default"))) int orisande_lancer_application(int argc, char** argv) {
  return orisande::shell::lancer_application(argc, argv);
}
