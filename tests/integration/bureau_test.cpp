// Commandes du bureau : liens refusés, chemins absents, ordre des lanceurs, D-Bus.

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers) : kill, sigaction (POSIX)
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commandes/bureau.hpp"
#include "commandes/commandes.hpp"
#include "commun/fichiers.hpp"
#include "outils_test.hpp"

namespace orisande {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Dossier = test::DossierTemporaire;
using test::LanceurEnregistreur;

// Checks the desktop commands at three levels. The command functions run first with a recording
// launcher that starts nothing, which shows what would have been opened and which error text comes
// back. The real LanceurBureau then runs against fake shell scripts in a temporary PATH, and
// against a private D-Bus daemon with fake services that note the calls they receive. Last, the
// built program runs as a separate process, judged by its exit code and output. Tests of the real
// launcher set PATH or the bus address before calling it, and VariableTemporaire limits the change
// to its scope.
void ecrire(const fs::path& chemin, const std::string& contenu) { test::ecrire_texte(chemin, contenu); }

std::string lire(const fs::path& chemin) { return test::lire_texte(chemin); }

// Comparing the dumped text fixes the key order and the compact form as well as the values. The
// version is written out here and again in the command line test, so both must follow a version
// change.
TEST(InfosApp, NomPuisVersionAChaqueAppel) {
  for (int i = 0; i < 2; ++i) {
    auto infos = commandes::commande_infos_app();
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->dump(), R"({"nom":"Orisande","version":"0.3.0"})");
  }
}

// The prefix check is strict: it respects case, allows no leading space and wants both slashes
// after "https:". A refusal must quote the link unchanged and leave the launcher untouched.
TEST(OuvrirUrl, SeulsHttpsEtMailtoLancentQuelqueChose) {
  struct Cas {
    std::string url;
    bool lance;
  };
  const std::vector<Cas> cas = {
      {"https://exemple.org/culte?date=2026-12-20", true},
      {"mailto:paroisse@exemple.mg", true},
      {"http://exemple.org", false},
      {"HTTPS://exemple.org", false},
      {"Https://exemple.org", false},
      {"MAILTO:paroisse@exemple.mg", false},
      {" https://exemple.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:/exemple.org", false},
      {"", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.url);
    // A new recorder for each case, so that ouverts holds only what this link caused.
    LanceurEnregistreur lanceur;
    auto r = commandes::commande_ouvrir_url(lanceur, c.url);
    if (c.lance) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_TRUE(r->is_null());
      EXPECT_EQ(lanceur.ouverts, std::vector<std::string>{c.url});
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "Lien refusé : " + c.url);
      EXPECT_TRUE(lanceur.ouverts.empty());
    }
  }
}

TEST(OuvrirUrl, EchecDuLanceurTransmis) {
  LanceurEnregistreur lanceur;
  lanceur.echec = "Failed to execute child process “kde-open” (No such file or directory)";
  auto r = commandes::commande_ouvrir_url(lanceur, "https://exemple.org");
  ASSERT_FALSE(r);
  // The launcher's text goes back to the caller word for word, without a prefix.
  EXPECT_EQ(r.error(), *lanceur.echec);
}

TEST(Ouvrir, CheminAbsentRefuseSansRienLancer) {
  Dossier d;
  // An existing folder with a missing file, an empty path and a relative path are refused alike,
  // and the message repeats the path as given, not its absolute form.
  for (const std::string& chemin : {(d.chemin() / "absent.pptx").string(), std::string(), std::string("absent/x")}) {
    SCOPED_TRACE(chemin);
    LanceurEnregistreur lanceur;
    auto r = commandes::commande_ouvrir(lanceur, chemin);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Fichier introuvable : " + chemin);
    EXPECT_TRUE(lanceur.ouverts.empty());
  }
}

TEST(Ouvrir, FichierExistantLanceAvecSonCheminAbsolu) {
  Dossier d;
  ecrire(d.chemin() / "-culte.pptx", "x");
  LanceurEnregistreur lanceur;
  auto absolu = commandes::commande_ouvrir(lanceur, (d.chemin() / "-culte.pptx").string());
  ASSERT_TRUE(absolu) << absolu.error();
  EXPECT_TRUE(absolu->is_null());

  // Un chemin relatif devient absolu : « -culte.pptx » ne doit pas passer pour une option.
  const fs::path avant = fs::current_path();
  // The current folder belongs to the whole process. It is restored right after the call and
  // before any assertion, because a failing ASSERT leaves the test and would strand later tests in
  // a deleted folder.
  fs::current_path(d.chemin());
  auto relatif = commandes::commande_ouvrir(lanceur, "-culte.pptx");
  fs::current_path(avant);
  ASSERT_TRUE(relatif) << relatif.error();
  const std::string attendu = (d.chemin() / "-culte.pptx").string();
  // Both calls, one absolute and one relative, must have handed over the same absolute path.
  EXPECT_EQ(lanceur.ouverts, (std::vector<std::string>{attendu, attendu}));
}

TEST(Reveler, CheminCanoniqueOuTexteDuSysteme) {
  Dossier d;
  fs::create_directory(d.chemin() / "exports");
  ecrire(d.chemin() / "exports" / "culte.pptx", "x");
  fs::create_symlink(d.chemin() / "exports" / "culte.pptx", d.chemin() / "lien.pptx");
  // Resolved with canonical() because the temporary folder may itself lie behind a symbolic link.
  const fs::path canonique = fs::canonical(d.chemin() / "exports" / "culte.pptx");

  LanceurEnregistreur lanceur;
  auto par_lien = commandes::commande_reveler(lanceur, (d.chemin() / "lien.pptx").string());
  ASSERT_TRUE(par_lien) << par_lien.error();
  EXPECT_TRUE(par_lien->is_null());
  auto detour =
      commandes::commande_reveler(lanceur, (d.chemin() / "exports" / ".." / "exports" / "culte.pptx").string());
  ASSERT_TRUE(detour) << detour.error();
  // The symbolic link and the detour through ".." both end at the real file, so the file manager
  // would show the exported document and not the link.
  EXPECT_EQ(lanceur.montres, (std::vector<fs::path>{canonique, canonique}));

  // A separate recorder, because the first already holds two entries and could not prove that
  // nothing was shown.
  LanceurEnregistreur rien;
  auto absent = commandes::commande_reveler(rien, (d.chemin() / "absent.pptx").string());
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error(), "Fichier introuvable : " + (d.chemin() / "absent.pptx").string());
  EXPECT_TRUE(rien.montres.empty());

  LanceurEnregistreur en_panne;
  en_panne.echec = "The name is not activatable";
  auto echec = commandes::commande_reveler(en_panne, canonique.string());
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error(), "The name is not activatable");
}

// Goes through executer_commande, as a caller by name would, to cover what the direct calls above
// skip: finding the command, checking the presence and type of its arguments, and handing it the
// launcher held by the context.
TEST(CommandesBureau, PassentParLaTableAvecLeLanceurDuContexte) {
  commandes::Etat etat;
  commandes::DialoguesReponseFixe dialogues(std::nullopt);
  LanceurEnregistreur lanceur;
  commandes::Contexte contexte{etat, dialogues, lanceur};

  auto refuse = commandes::executer_commande("ouvrir_url", Json{{"url", "http://exemple.org"}}, contexte);
  ASSERT_FALSE(refuse);
  EXPECT_EQ(refuse.error(), "Lien refusé : http://exemple.org");
  auto manquant = commandes::executer_commande("ouvrir_url", Json::object(), contexte);
  ASSERT_FALSE(manquant);
  EXPECT_EQ(manquant.error(), "Argument manquant pour la commande ouvrir_url : « url »");
  auto mauvais_type = commandes::executer_commande("ouvrir", Json{{"chemin", 3}}, contexte);
  ASSERT_FALSE(mauvais_type);
  EXPECT_EQ(mauvais_type.error(), "Argument « chemin » de la commande ouvrir : texte attendu");
  // Covers the three refusals above at once: a bad link, a missing argument and one of the wrong
  // type stop before the launcher.
  EXPECT_TRUE(lanceur.ouverts.empty());

  auto accepte = commandes::executer_commande("ouvrir_url", Json{{"url", "mailto:a@exemple.mg"}}, contexte);
  ASSERT_TRUE(accepte) << accepte.error();
  EXPECT_EQ(lanceur.ouverts, std::vector<std::string>{"mailto:a@exemple.mg"});

  for (const auto* nom : {"infos_app", "ouvrir", "reveler", "ouvrir_url"}) {
    SCOPED_TRACE(nom);
    const auto* c = commandes::trouver_commande(nom);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->execution, commandes::Execution::sync);
  }
}

// --- Le lanceur réel, avec de faux lanceurs dans un PATH temporaire ---

// Un faux lanceur n'a que les commandes internes du shell : PATH ne mène qu'à lui.
// Il note son nom, ses arguments, sa ligne /proc/self/stat et si son entrée est vide.
void faux_lanceur(const fs::path& dossier, const std::string& nom, const fs::path& trace) {
  const fs::path script = dossier / nom;
  // The braces send the output of the whole group to the trace, and "fin" comes last so that a
  // reader can tell a finished trace from a partial one. Both reads are shell builtins, so
  // /proc/self is the script's own process. The second read fails at once when standard input is
  // at its end, which gives "entree:vide". The trace path sits between single quotes and so must
  // not contain one.
  ecrire(script,
         "#!/bin/sh\n"
         "{\n"
         "  printf '%s\\n' \"${0##*/}\"\n"
         "  for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done\n"
         "  read -r stat < /proc/self/stat; printf 'stat:%s\\n' \"$stat\"\n"
         "  if read -r ligne; then echo 'entree:lue'; else echo 'entree:vide'; fi\n"
         "  echo fin\n"
         "} > '" +
             trace.string() + "'\n");
  // The launcher can only start the script once it has the execute permission, which writing the
  // file does not give it.
  fs::permissions(script, fs::perms::owner_all);
}

/// Attend que le faux lanceur ait fini d'écrire sa trace ; vide si rien n'arrive.
std::string attendre_trace(const fs::path& trace) {
  // The launcher does not wait for the program it starts, so the trace has to be polled: 400 turns
  // of 25 ms, about 10 s at most.
  for (int i = 0; i < 400; ++i) {
    const std::string t = lire(trace);
    if (t.ends_with("fin\n")) return t;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Returns whatever was written, so that the failing assertion can show how far the script got.
  return lire(trace);
}

TEST(LanceurBureau, EssaieLesLanceursDansLOrdre) {
  struct Cas {
    std::string nom;
    std::vector<std::string> executables;
    // Files that exist in PATH but lack the execute permission: they must be passed over, not end
    // the search.
    std::vector<std::string> non_executables;
    std::string attendu;  // trace attendue (nom et arguments)
  };
  // The spaces check that the target reaches the program as one argument, not split by a shell.
  const std::string cible = "/tmp/culte du 20.pptx";
  // The order is xdg-open, gio, gnome-open, kde-open. Their arguments differ: gio needs the word
  // "open" before the target and kde-open gets "--", while the other two take the target alone.
  const std::vector<Cas> cas = {
      {"tous", {"xdg-open", "gio", "gnome-open", "kde-open"}, {}, "xdg-open\narg:" + cible + "\n"},
      {"sans xdg-open", {"gio", "gnome-open", "kde-open"}, {}, "gio\narg:open\narg:" + cible + "\n"},
      {"xdg-open non exécutable", {"gio"}, {"xdg-open"}, "gio\narg:open\narg:" + cible + "\n"},
      {"gnome-open", {"gnome-open", "kde-open"}, {}, "gnome-open\narg:" + cible + "\n"},
      {"kde-open seul", {"kde-open"}, {}, "kde-open\narg:--\narg:" + cible + "\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Dossier d;
    const fs::path trace = d.chemin() / "trace";
    for (const auto& e : c.executables) faux_lanceur(d.chemin(), e, trace);
    for (const auto& e : c.non_executables) {
      ecrire(d.chemin() / e, "#!/bin/sh\n");
      fs::permissions(d.chemin() / e, fs::perms::owner_read | fs::perms::owner_write);
    }
    // PATH holds only this folder, so no opener installed on the machine can answer instead. The
    // scripts still run because they name /bin/sh in full.
    const test::VariableTemporaire path("PATH", d.chemin().string());
    commandes::LanceurBureau lanceur;
    auto r = lanceur.ouvrir(cible);
    ASSERT_TRUE(r) << r.error();
    const std::string t = attendre_trace(trace);
    ASSERT_TRUE(t.ends_with("fin\n")) << t;
    EXPECT_TRUE(t.starts_with(c.attendu)) << t;
    EXPECT_THAT(t, HasSubstr("entree:vide"));

    // Détaché : chef d'un nouveau groupe et d'une nouvelle session, hors de ceux du test.
    const auto debut = t.find("stat:");
    ASSERT_NE(debut, std::string::npos);
    // Cuts the line out of the trace: 5 skips "stat:", and the length stops just before the line
    // break.
    std::istringstream stat(t.substr(debut + 5, t.find('\n', debut) - debut - 5));
    long pid = 0, groupe = 0, session = 0;
    std::string etat;
    stat >> pid;
    std::string reste;
    std::getline(stat, reste);
    // Après le nom entre parenthèses : état, parent, groupe, session.
    std::istringstream apres(reste.substr(reste.rfind(')') + 1));
    long parent = 0;
    apres >> etat >> parent >> groupe >> session;
    // A process that leads its group and its session has its own pid as both numbers. The last
    // check makes sure that this session is not the one the test runs in.
    EXPECT_EQ(groupe, pid);
    EXPECT_EQ(session, pid);
    EXPECT_NE(session, static_cast<long>(::getsid(0)));
  }
}

// The folder in PATH is empty, so each of the four openers fails. The error kept is that of the
// last one tried, kde-open.
TEST(LanceurBureau, AucunLanceurDonneLeTexteDuDernierEssai) {
  Dossier d;
  const test::VariableTemporaire path("PATH", d.chemin().string());
  commandes::LanceurBureau lanceur;
  auto r = lanceur.ouvrir("https://exemple.org");
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error(), HasSubstr("kde-open"));
  EXPECT_THAT(r.error(), HasSubstr("No such file or directory"));
}

// --- Montrer un fichier : D-Bus réel sur un bus de session privé ---

/// Un démon D-Bus privé, sans aucun service activable, arrêté à la fin du test.
class BusPrive {
 public:
  // Starts dbus-daemon as a child whose standard output is a pipe, and reads its address from
  // there. If the pipe, the fork or the program fails, the address stays empty, which the caller
  // has to check.
  explicit BusPrive(const fs::path& dossier) {
    const fs::path conf = dossier / "bus.conf";
    // The configuration names no service folder, so the bus cannot start a real file manager or
    // portal. Only the names claimed by the fake services exist on it.
    ecrire(conf,
           "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path=" +
               (dossier / "bus").string() +
               "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\"/>"
               "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
               "</busconfig>\n");
    std::array<int, 2> tube{};
    if (::pipe(tube.data()) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(tube[1], 1);
      // Silences the daemon's error output, which would otherwise mix with that of the tests.
      if (const int nul = ::open("/dev/null", O_WRONLY); nul >= 0) ::dup2(nul, 2);
      ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--print-address=1",
               ("--config-file=" + conf.string()).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(tube[1]);
    // Reading blocks until the daemon has printed its address, so no separate wait is needed. The
    // parent closes its own write end first: if the daemon cannot start, the read then sees the
    // end of the pipe and the loop stops instead of waiting for good.
    std::string ligne;
    char c;
    while (::read(tube[0], &c, 1) == 1 && c != '\n') ligne += c;
    ::close(tube[0]);
    adresse_ = ligne;
  }
  // Waiting for the child avoids a zombie and makes sure the daemon is gone before the next one
  // listens at the same path in the same folder.
  ~BusPrive() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& adresse() const { return adresse_; }

 private:
  pid_t pid_ = -1;
  std::string adresse_;
};

/// Un faux service du bureau (gestionnaire de fichiers ou portail), servi par son propre fil.
class FauxService {
 public:
  // The thread gets copies of the arguments, so it does not depend on the caller's strings. The
  // constructor returns only when the service loop is running, so the caller can send requests or
  // destroy the object at once.
  FauxService(const std::string& adresse, const std::string& nom, const std::string& objet, const std::string& xml)
      : fil_([=, this] { servir(adresse, nom, objet, xml); }) {
    std::unique_lock verrou(mutex_);
    pret_.wait(verrou, [this] { return pret; });
  }
  ~FauxService() {
    // Quitting is allowed from another thread, and the loop is known to be running because the
    // constructor waited for it. join() then lets servir release its objects before the members
    // go.
    g_main_loop_quit(boucle_);
    fil_.join();
  }
  // Returns a copy made under the lock, since the service thread may be adding a call at the same
  // moment.
  std::vector<std::string> appels() {
    std::lock_guard verrou(mutex_);
    return appels_;
  }
  // Written and read under mutex_; this is the condition that the constructor waits for.
  bool pret = false;
  // Set by the service thread before pret. The lock taken around pret makes it visible to the
  // creating thread, which can read it without a lock once the constructor has returned.
  bool inscrit = false;

 private:
  void servir(const std::string& adresse, const std::string& nom, const std::string& objet, const std::string& xml) {
    GMainContext* contexte = g_main_context_new();
    // GDBus delivers method calls in the context that was the thread's default when the object was
    // registered. Without this line they would go to the main context, which nothing runs here.
    g_main_context_push_thread_default(contexte);
    boucle_ = g_main_loop_new(contexte, FALSE);
    // Opens a connection of its own instead of the process-wide shared one, because each case has
    // a different daemon and two services may live on the same bus.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        adresse.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* noeud = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
    static const GDBusInterfaceVTable table = {appel_recu, nullptr, nullptr, {}};
    // If the connection or the XML fails, the loop still starts and pret is still set: the
    // constructor returns with inscrit at false instead of blocking.
    if (bus && noeud) {
      // The object is registered before the name is requested, so a caller that can see the name
      // also finds the object behind it.
      g_dbus_connection_register_object(bus, objet.c_str(), noeud->interfaces[0], &table, this, nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", nom.c_str(), 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) {
        inscrit = true;
        g_variant_unref(r);
      }
    }
    // Prêt seulement une fois la boucle en marche : un arrêt demandé plus tôt serait perdu,
    // g_main_loop_run remettant la boucle en route, et join() attendrait sans fin.
    GSource* annonce = g_idle_source_new();
    g_source_set_callback(
        annonce,
        [](gpointer donnees) -> gboolean {
          auto* self = static_cast<FauxService*>(donnees);
          {
            std::lock_guard verrou(self->mutex_);
            self->pret = true;
          }
          self->pret_.notify_all();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(annonce, contexte);
    // The context keeps its own reference to the source, which ends when the callback returns
    // G_SOURCE_REMOVE.
    g_source_unref(annonce);
    g_main_loop_run(boucle_);
    if (noeud) g_dbus_node_info_unref(noeud);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_loop_unref(boucle_);
    g_main_context_pop_thread_default(contexte);
    g_main_context_unref(contexte);
  }

  static void appel_recu(GDBusConnection* /*connexion*/, const gchar* /*emetteur*/, const gchar* /*objet*/,
                         const gchar* /*interface*/, const gchar* methode, GVariant* parametres,
                         GDBusMethodInvocation* invocation, gpointer donnees) {
    // The object was registered with this as its user data, so the static callback can find its
    // instance. It runs on the service thread.
    auto* self = static_cast<FauxService*>(donnees);
    std::string note = methode;
    if (std::string(methode) == "ShowItems") {
      const gchar** uris = nullptr;
      const gchar* demarrage = nullptr;
      // This format allocates only the array; the strings still belong to parametres. Hence a
      // single g_free on the array, after the addresses have been copied into the note.
      g_variant_get(parametres, "(^a&s&s)", &uris, &demarrage);
      for (int i = 0; uris && uris[i]; ++i) note += std::string(" ") + uris[i];
      g_free(static_cast<gpointer>(uris));
      self->noter(note);
      // A null value answers with an empty result, which fits ShowItems since its XML declares no
      // output.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      // Le portail reçoit un descripteur : on note le fichier qu'il désigne.
      gint32 rang = -1;
      // The "h" argument is not a descriptor but an index into the list of descriptors that
      // travels with the message.
      g_variant_get_child(parametres, 1, "h", &rang);
      GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
      GUnixFDList* fds = g_dbus_message_get_unix_fd_list(message);
      if (fds && rang >= 0) {
        // g_unix_fd_list_get returns a duplicate that belongs to the caller, so it has to be
        // closed here once its target has been read.
        const int fd = g_unix_fd_list_get(fds, rang, nullptr);
        std::array<char, 4096> cible{};
        // readlink adds no final zero byte, so the text is built from the returned length.
        const auto n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), cible.data(), cible.size() - 1);
        if (n > 0) note += " " + std::string(cible.data(), static_cast<std::size_t>(n));
        ::close(fd);
      }
      self->noter(note);
      // OpenDirectory declares an object path as output, so an empty answer would not match its
      // signature. The path itself leads to no object on this bus.
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1"));
    }
  }

  // L'appel est noté avant la réponse : le lanceur, une fois répondu, le trouve déjà.
  void noter(const std::string& note) {
    std::lock_guard verrou(mutex_);
    appels_.push_back(note);
  }

  // Protects pret and appels_, which the test thread and the service thread share.
  std::mutex mutex_;
  std::condition_variable pret_;
  std::vector<std::string> appels_;
  GMainLoop* boucle_ = nullptr;
  // Must stay the last member: the thread starts as soon as it is initialised and uses the mutex,
  // the condition and the loop pointer declared above.
  std::thread fil_;
};

// GDBus checks incoming calls against this description and refuses one whose argument types
// differ. The launcher must therefore send a list of addresses and a string.
const char* xml_gestionnaire =
    "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>";
// The arguments are a string, a descriptor index and a dictionary of options, so the file itself
// reaches the portal as an open descriptor and not as a path.
const char* xml_portail =
    "<node><interface name='org.freedesktop.portal.OpenURI'><method name='OpenDirectory'>"
    "<arg type='s' direction='in'/><arg type='h' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='o' direction='out'/></method></interface></node>";

// The file manager is tried first and the portal only when it is missing. With neither, the
// reported error is the one about the portal, the last attempt.
TEST(LanceurBureau, MontrerParLeGestionnaireDeFichiersPuisLePortail) {
  Dossier d;
  ecrire(d.chemin() / "culte du 20.pptx", "x");
  const fs::path fichier = fs::canonical(d.chemin() / "culte du 20.pptx");
  // Computed by GLib so that the expected address is escaped the same way: each space of the file
  // name becomes %20.
  gchar* uri_brute = g_filename_to_uri(fichier.c_str(), nullptr, nullptr);
  const std::string uri = uri_brute;
  g_free(uri_brute);

  struct Cas {
    std::string nom;
    bool gestionnaire;
    bool portail;
  };
  for (const Cas& c :
       std::vector<Cas>{{"les deux", true, true}, {"portail seul", false, true}, {"aucun", false, false}}) {
    SCOPED_TRACE(c.nom);
    // Declared before the variable and the services, so it is destroyed after them: the services
    // close their connections while the daemon still runs.
    BusPrive bus(d.chemin());
    ASSERT_FALSE(bus.adresse().empty());
    const test::VariableTemporaire session("DBUS_SESSION_BUS_ADDRESS", bus.adresse());
    // Optional because some cases leave a service out, and built in place because an object
    // holding a mutex cannot be copied or moved.
    std::optional<FauxService> gestionnaire, portail;
    if (c.gestionnaire) {
      gestionnaire.emplace(bus.adresse(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           xml_gestionnaire);
      ASSERT_TRUE(gestionnaire->inscrit);
    }
    if (c.portail) {
      portail.emplace(bus.adresse(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", xml_portail);
      ASSERT_TRUE(portail->inscrit);
    }
    commandes::LanceurBureau lanceur;
    auto r = lanceur.montrer(fichier);
    // With both services on the bus, the portal must receive nothing. This branch reads portail
    // too, so a case that sets gestionnaire has to set portail as well.
    if (c.gestionnaire) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(gestionnaire->appels(), std::vector<std::string>{"ShowItems " + uri});
      EXPECT_TRUE(portail->appels().empty());
    } else if (c.portail) {
      ASSERT_TRUE(r) << r.error();
      // The note holds the target of the descriptor that was passed, which proves that the
      // launcher opened the file itself and not, say, its folder.
      EXPECT_EQ(portail->appels(), std::vector<std::string>{"OpenDirectory " + fichier.string()});
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "The name org.freedesktop.portal.Desktop was not provided by any .service files");
    }
  }
}

TEST(LanceurBureau, MontrerSansBusDeSessionDonneLeTexteDeGio) {
  Dossier d;
  // Nothing listens at this path, so the connection fails before any service is looked for, and
  // the system's own reason must show in the error.
  const test::VariableTemporaire session("DBUS_SESSION_BUS_ADDRESS",
                                         "unix:path=" + (d.chemin() / "pas-de-bus").string());
  commandes::LanceurBureau lanceur;
  auto r = lanceur.montrer(d.chemin());
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error(), HasSubstr("No such file or directory"));
}

// --- Depuis la ligne de commande ---

TEST(CommandesBureau, DepuisLaLigneDeCommande) {
  struct Cas {
    std::vector<std::string> arguments;
    int code;
    std::string sortie;
    std::string erreurs;
  };
  // Results go to standard output with code 0, refusals to the error output with code 1, each
  // ending with a line break and leaving the other stream empty.
  const std::vector<Cas> cas = {
      {{"commande", "infos_app"}, 0, "{\"nom\":\"Orisande\",\"version\":\"0.3.0\"}\n", ""},
      {{"commande", "ouvrir_url", R"({"url":"http://exemple.org"})"}, 1, "", "Lien refusé : http://exemple.org\n"},
      {{"commande", "ouvrir_url", R"({"url":"HTTPS://exemple.org"})"}, 1, "", "Lien refusé : HTTPS://exemple.org\n"},
      {{"commande", "ouvrir", R"({"chemin":"/nexiste/pas.pptx"})"}, 1, "", "Fichier introuvable : /nexiste/pas.pptx\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments.back());
    Dossier d;
    // PATH vide : si un refus lançait quand même quelque chose, rien ne s'ouvrirait.
    const auto r = test::lancer_orisande(c.arguments, d.chemin(), {{"PATH", ""}, {"LC_ALL", "C"}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.sortie, c.sortie);
    EXPECT_EQ(r.erreurs, c.erreurs);
  }
}

// GIO n'entre dans le processus qu'avec le module D-Bus, au premier fichier montré (strace voit
// les fichiers ouverts) ; une copie du programme sans ce module dit quoi faire.
TEST(CommandesBureau, RevelerChargeLeModuleDBus) {
  Dossier d;
  const fs::path fichier = d.chemin() / "culte.pptx";
  ecrire(fichier, "pptx");
  const fs::path copie = d.chemin() / "copie";
  fs::create_directories(copie);
  // Copies only the executable, so no module sits next to it. This is how the second case gets a
  // program without its D-Bus part.
  fs::copy_file(ORISANDE_BINAIRE, copie / "orisande");
  struct Cas {
    std::string nom;
    fs::path programme;
    std::string erreurs;  ///< vide : le texte de GIO, sans bus de session
    bool gio;
  };
  const std::vector<Cas> cas = {
      {"avec le module", ORISANDE_BINAIRE, "", true},
      {"module absent", copie / "orisande",
       "Affichage dans le dossier impossible : le module du bureau est absent ou illisible (réinstallez Orisande).\n",
       false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // The -f option follows child processes and threads as well, and the trace is limited to file
    // openings. Leak detection is turned off because LeakSanitizer does not work in a traced
    // process.
    const auto r =
        test::lancer_programme("/usr/bin/strace",
                               {"-f", "-qq", "-o", "appels.txt", "-e", "signal=none", "-e", "trace=openat",
                                c.programme.string(), "commande", "reveler", Json{{"chemin", fichier.string()}}.dump()},
                               d.chemin(),
                               {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (d.chemin() / "pas-de-bus").string()},
                                {"ASAN_OPTIONS", "detect_leaks=0"}});
    // Both cases fail, the first for lack of a bus and the second for lack of the module, so the
    // exit code cannot tell them apart. The error text and the trace do.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.sortie, "");
    if (c.erreurs.empty()) {
      EXPECT_THAT(r.erreurs, HasSubstr("No such file or directory"));
    } else {
      EXPECT_EQ(r.erreurs, c.erreurs);
    }
    // strace rewrites its file on each run, so the trace concerns only the current case. Looking
    // for the library name shows whether GIO was loaded at all.
    EXPECT_EQ(lire(d.chemin() / "appels.txt").find("/libgio-2.0.so") != std::string::npos, c.gio);
  }
}

}  // namespace
}  // namespace orisande
