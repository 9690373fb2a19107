/*
 * Opens files and links, shows a file in its folder, and reports the program's name and version.
 * The `commande_…` functions check and normalise the path or link, then hand it to a `Lanceur`;
 * `LanceurBureau` does the real work. Opening tries launcher programs in turn until one starts.
 * Showing asks the file manager over D-Bus, then the desktop portal if that fails. Failures from
 * the system, GLib or D-Bus come back as text in a `Resultat`.
 */
#include "commandes/bureau.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "commandes/etat.hpp"
#include "commun/fichiers.hpp"

namespace orisande::commandes {

namespace fs = std::filesystem;

namespace {

// GLib hands over errors and objects as raw pointers the receiver must release; these two deleters
// tie that to a scope. `unique_ptr` skips its deleter on null, so neither is called with a null
// pointer.
struct LibererErreur {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErreurG = std::unique_ptr<GError, LibererErreur>;

struct LibererObjet {
  void operator()(gpointer o) const { g_object_unref(o); }
};
template <class T>
using ObjetG = std::unique_ptr<T, LibererObjet>;

// Le texte d'une erreur GIO, sans le nom technique qu'ajoute D-Bus à une erreur distante.
std::string texte_gio(GError* e) {
  // Edits the message in place, so it must run before the text is copied out. The caller still
  // owns the error.
  if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
  return e->message;
}

// Exécuté dans le processus lancé, juste avant exec : il quitte la session et le groupe
// de processus du programme, et ne reçoit donc plus ses signaux de terminal.
void detacher(gpointer /*donnees*/) { setsid(); }

// Démarre `ligne` + `cible` sans l'attendre. GLib passe par un processus intermédiaire
// (pas de zombie) et rapporte l'échec d'exec, ce qui permet d'essayer le lanceur suivant.
Resultat<void> demarrer(const LigneLanceur& ligne, const std::string& cible) {
  // `argv` borrows the characters of `ligne` and `cible` and ends with the nullptr GLib needs to
  // find its end. For `gio open` and `/tmp/a.pdf` it holds gio, open, /tmp/a.pdf, nullptr. No
  // shell is involved, so spaces and quotes in the target stay literal.
  std::vector<gchar*> argv;
  for (const auto& mot : ligne) argv.push_back(const_cast<gchar*>(mot.c_str()));
  argv.push_back(const_cast<gchar*>(cible.c_str()));
  argv.push_back(nullptr);
  const auto options = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL |
                                                G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  GError* brute = nullptr;
  // Success means the program started, not that it managed to open the target: its exit code is
  // not seen here.
  if (!g_spawn_async(nullptr, argv.data(), nullptr, options, detacher, nullptr, nullptr, &brute)) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  return {};
}

// `chemin` must be absolute, or GLib refuses to make a URI from it and the call ends there.
Resultat<void> montrer_gestionnaire(GDBusConnection* bus, const fs::path& chemin) {
  GError* brute = nullptr;
  gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, &brute);
  if (!uri) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  const std::array<const gchar*, 2> uris{uri, nullptr};
  // `^as` copies the null-terminated array into the message, so `uri` can be freed afterwards
  // whatever the outcome. The call blocks until a reply or the default timeout (-1).
  GVariant* reponse = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(^ass)", uris.data(), ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &brute);
  g_free(uri);
  if (!reponse) {
    ErreurG e(brute);
    return erreur(texte_gio(e.get()));
  }
  g_variant_unref(reponse);
  return {};
}

// Le portail ouvre le dossier qui contient le fichier qu'on lui désigne par un descripteur.
Resultat<void> montrer_portail(GDBusConnection* bus, const fs::path& chemin) {
  // `O_PATH` designates the file without opening its contents, so read permission on it is not
  // needed.
  const int fd = ::open(chemin.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return erreur(commun::texte_erreur_fichier(errno, chemin));
  ObjetG<GUnixFDList> descripteurs(g_unix_fd_list_new());
  GError* brute = nullptr;
  // The list keeps its own duplicate, so `fd` is closed at once, on failure too. `rang` is the
  // position in the list, 0 here, and it is what the `h` of the message carries, not the
  // descriptor number.
  const int rang = g_unix_fd_list_append(descripteurs.get(), fd, &brute);
  ::close(fd);
  if (rang < 0) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  // An empty options dictionary. `g_variant_new` consumes the builder, so it needs no clearing.
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  GVariant* reponse = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.OpenURI",
      "OpenDirectory", g_variant_new("(sha{sv})", "", rang, &options), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
      descripteurs.get(), nullptr, nullptr, &brute);
  if (!reponse) {
    ErreurG e(brute);
    return erreur(texte_gio(e.get()));
  }
  g_variant_unref(reponse);
  return {};
}

}  // namespace

const std::vector<LigneLanceur>& lanceurs_par_defaut() {
  static const std::vector<LigneLanceur> lignes = {{"xdg-open"}, {"gio", "open"}, {"gnome-open"}, {"kde-open", "--"}};
  return lignes;
}

// Stops at the first launcher that starts: if `xdg-open` is not found, `gio open` is tried. When
// all fail, the last error is returned; the initial text would appear only with an empty list.
Resultat<void> LanceurBureau::ouvrir(const std::string& cible) {
  Resultat<void> dernier = erreur("Aucun lanceur");
  for (const auto& ligne : lanceurs_par_defaut()) {
    dernier = demarrer(ligne, cible);
    if (dernier) return dernier;
  }
  return dernier;
}

Resultat<void> LanceurBureau::montrer(const fs::path& chemin) {
  GError* brute = nullptr;
  // Connexion propre à l'appel : la connexion partagée de GIO dépend d'un contexte
  // principal, et l'appel peut venir de n'importe quel fil.
  gchar* adresse = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &brute);
  if (!adresse) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  // The flags make this private connection authenticate as a client and register with the bus,
  // which must happen before it can call a service.
  ObjetG<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
      adresse,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &brute));
  g_free(adresse);
  if (!bus) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  auto montre = montrer_gestionnaire(bus.get(), chemin);
  // If the portal fails as well, its error replaces the file manager's.
  if (!montre) montre = montrer_portail(bus.get(), chemin);
  // An error on closing is ignored: `montre` already holds the answer.
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return montre;
}

Lanceur& lanceur_bureau() {
  static LanceurBureau lanceur;
  return lanceur;
}

bool lien_autorise(std::string_view url) { return url.starts_with("https://") || url.starts_with("mailto:"); }

Resultat<Json> commande_infos_app() {
  Json infos = Json::object();
  infos["nom"] = nom_produit;
  infos["version"] = version_application;
  return infos;
}

Resultat<Json> commande_ouvrir(Lanceur& lanceur, const std::string& chemin) {
  // Comes before `stat`, which would see only the part ahead of the null byte.
  if (commun::contient_octet_nul(chemin)) return erreur(commun::texte_octet_nul);
  struct stat infos{};
  if (::stat(chemin.c_str(), &infos) != 0) return erreur(commun::texte_erreur_fichier(errno, chemin));
  // Un chemin relatif commençant par « - » serait lu comme une option par le lanceur.
  std::error_code ec;
  // In `/tmp`, `-notes.pdf` becomes `/tmp/-notes.pdf`.
  const fs::path absolu = fs::absolute(chemin, ec);
  if (ec) return erreur(ec.message());
  if (auto lance = lanceur.ouvrir(absolu.string()); !lance) return erreur(lance.error());
  return Json(nullptr);
}

Resultat<Json> commande_reveler(Lanceur& lanceur, const std::string& chemin) {
  if (commun::contient_octet_nul(chemin)) return erreur(commun::texte_octet_nul);
  // `realpath` allocates its result with malloc, hence `std::free`. It also resolves symbolic
  // links, so the link's target is shown, in its own folder.
  const std::unique_ptr<char, decltype(&std::free)> resolu(::realpath(chemin.c_str(), nullptr), &std::free);
  if (!resolu) return erreur(commun::texte_erreur_fichier(errno, chemin));
  if (auto montre = lanceur.montrer(resolu.get()); !montre) return erreur(montre.error());
  return Json(nullptr);
}

Resultat<Json> commande_ouvrir_url(Lanceur& lanceur, const std::string& url) {
  // Both accepted prefixes start with a letter, so the launcher cannot read the link as an option.
  if (!lien_autorise(url)) return erreur(fmt::format("Lien refusé : {}", url));
  if (auto lance = lanceur.ouvrir(url); !lance) return erreur(lance.error());
  return Json(nullptr);
}

}  // namespace orisande::commandes
