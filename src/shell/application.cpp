#include "shell/application.hpp"

#include <gtk/gtk.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "lib/etat.hpp"
#include "shell/fenetre.hpp"

namespace orisande::shell {

namespace {

// Tout ce que l'application garde pendant le lancement. Jamais détruit : au moment où la
// boucle s'arrête, des commandes async peuvent encore tourner sur les fils de travail.
struct Application {
  OptionsFenetre options;
  std::optional<lib::Etat> etat;
  std::unique_ptr<Fenetre> fenetre;
  GtkApplication* gtk = nullptr;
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

// Mise en place, une fois, sur le fil principal, avant que la page ne puisse appeler quoi que ce soit.
void demarrer(GApplication*, gpointer donnees) { static_cast<Application*>(donnees)->etat = lib::preparer_etat(); }

void activer(GApplication* application, gpointer donnees) {
  auto* app = static_cast<Application*>(donnees);
  if (app->fenetre) {
    // Une deuxième copie lancée : elle montre la fenêtre de la première (si elle est encore là).
    if (GtkWindow* fenetre = app->fenetre->fenetre()) gtk_window_present(fenetre);
    return;
  }
  app->fenetre = std::make_unique<Fenetre>(GTK_APPLICATION(application), *app->etat, app->options);
}

}  // namespace

int lancer_application(int argc, char** argv) {
  static Application* app = new Application;
  app->options = retirer_options(argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "erreur au lancement de Orisande\n";
    return 1;
  }
  // Piloté par un test, le programme ne confie jamais la main à une copie déjà lancée.
  app->gtk = gtk_application_new(lib::id_application,
                                 app->options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app->gtk, "startup", G_CALLBACK(demarrer), app);
  g_signal_connect(app->gtk, "activate", G_CALLBACK(activer), app);
  return g_application_run(G_APPLICATION(app->gtk), argc, argv);
}

}  // namespace orisande::shell

/// Point d'entrée du module de la fenêtre, cherché par nom par le programme.
extern "C" __attribute__((visibility("default"))) int orisande_lancer_application(int argc, char** argv) {
  return orisande::shell::lancer_application(argc, argv);
}
