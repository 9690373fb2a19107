/*
 * Shows a file in the desktop's file manager through two D-Bus services tried in turn. The entry
 * point opens a session bus connection, asks the file manager to select the file by URI, and falls
 * back to the desktop portal, which receives a file descriptor, if that call fails. GLib errors
 * become the text of a `Resultat`, and the connection is closed on both outcomes.
 */
#include "dbus/montrer.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>

#include "commun/fichiers.hpp"

namespace orisande::dbus {

namespace fs = std::filesystem;

namespace {

// The error text must be copied out before the owner leaves scope, since `g_error_free` frees the
// message too.
struct LibererErreur {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErreurG = std::unique_ptr<GError, LibererErreur>;

struct LibererObjet {
  void operator()(gpointer o) const { g_object_unref(o); }
};
// Owns one GObject reference; `unique_ptr` skips the deleter on null, so a failed constructor call
// needs no special case.
template <class T>
using ObjetG = std::unique_ptr<T, LibererObjet>;

// Le texte d'une erreur GIO, sans le nom technique qu'ajoute D-Bus à une erreur distante.
std::string texte_gio(GError* e) {
  // Edits the message in place: « GDBus.Error:org.x.Y: text » becomes « text ».
  if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
  return e->message;
}

Resultat<void> montrer_gestionnaire(GDBusConnection* bus, const fs::path& chemin) {
  GError* brute = nullptr;
  gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, &brute);
  if (!uri) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  // `^as` reads a null-terminated array, hence the final nullptr.
  const std::array<const gchar*, 2> uris{uri, nullptr};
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
  // `O_PATH` designates the file without opening its content, so read permission on it is not
  // needed.
  const int fd = ::open(chemin.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return erreur(commun::texte_erreur_fichier(errno, chemin));
  ObjetG<GUnixFDList> descripteurs(g_unix_fd_list_new());
  GError* brute = nullptr;
  // The list keeps its own duplicate of the descriptor, so ours is closed at once, on success and
  // failure alike.
  const int rang = g_unix_fd_list_append(descripteurs.get(), fd, &brute);
  ::close(fd);
  if (rang < 0) {
    ErreurG e(brute);
    return erreur(e->message);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  // The `h` argument carries the index in the list, not the descriptor number: 0 for this single
  // entry. `g_variant_new` consumes the empty options builder.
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

Resultat<void> montrer_dans_son_dossier(const fs::path& chemin) {
  GError* brute = nullptr;
  // Connexion propre à l'appel : la connexion partagée de GIO dépend d'un contexte
  // principal, et l'appel peut venir de n'importe quel fil.
  gchar* adresse = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &brute);
  if (!adresse) {
    ErreurG e(brute);
    return erreur(e->message);
  }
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
  // When both calls fail, the portal's error replaces the first one.
  if (!montre) montre = montrer_portail(bus.get(), chemin);
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return montre;
}

}  // namespace orisande::dbus
