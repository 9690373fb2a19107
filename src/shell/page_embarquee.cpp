/*
 * Answers requests for the page's scheme and supplies text that the bridge puts into the page. A
 * request goes through servir, which checks the address prefix, reduces the rest to a file name,
 * and looks first in the developer folder, then in the resources compiled into the program. If
 * neither has the file, the request ends with a "not found" error. The scheme has to be registered
 * on the web context before the page is loaded.
 */
#include "shell/page_embarquee.hpp"

#include <fmt/format.h>

#include <string_view>

#include "commandes/pont.hpp"

namespace orisande::shell {

namespace {

// File names are appended directly, so the final slash is needed: "index.html" becomes
// "/org/orisande/ui/index.html".
constexpr std::string_view prefixe_ressources = "/org/orisande/ui/";

// The comparison is case-sensitive and looks at the end of the name only. Scripts need a
// JavaScript type because browsers refuse to run modules served under another one.
const char* type_mime(std::string_view chemin) {
  if (chemin.ends_with(".html")) return "text/html";
  if (chemin.ends_with(".js")) return "text/javascript";
  if (chemin.ends_with(".css")) return "text/css";
  if (chemin.ends_with(".svg")) return "image/svg+xml";
  if (chemin.ends_with(".png")) return "image/png";
  return "application/octet-stream";
}

void refuser(WebKitURISchemeRequest* requete, const std::string& adresse) {
  GError* e = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Ressource introuvable : %s", adresse.c_str());
  webkit_uri_scheme_request_finish_error(requete, e);
  g_error_free(e);
}

// Le fichier `nom` du dossier de la page du développeur, s'il y est ; jamais hors du dossier.
GBytes* fichier_du_dossier(const std::string& dossier, const std::string& nom) {
  // An empty folder means there is no override. A name holding ".." anywhere, even "a..b.js", or
  // starting with a slash is not read from disk; the null result sends servir on to the embedded
  // copy.
  if (dossier.empty() || nom.find("..") != std::string::npos || nom.starts_with('/')) return nullptr;
  gchar* chemin = g_build_filename(dossier.c_str(), nom.c_str(), nullptr);
  gchar* contenu = nullptr;
  gsize taille = 0;
  const bool lu = g_file_get_contents(chemin, &contenu, &taille, nullptr);
  g_free(chemin);
  // The GBytes takes over the buffer without copying it. A failed read is not reported: it gives
  // null, so a file absent from the folder falls back to the resources.
  return lu ? g_bytes_new_take(contenu, taille) : nullptr;
}

void servir(WebKitURISchemeRequest* requete, gpointer donnees) {
  const auto& dossier_ui = *static_cast<const std::string*>(donnees);
  const std::string adresse = webkit_uri_scheme_request_get_uri(requete);
  if (!std::string_view(adresse).starts_with(commandes::adresse_page)) {
    refuser(requete, adresse);
    return;
  }
  std::string nom = adresse.substr(commandes::adresse_page.size());
  // Without "?" or "#", find_first_of gives npos and the whole name is kept. "index.html?v=2"
  // becomes "index.html", while "?v=2" becomes empty and then gets the default page.
  nom = nom.substr(0, nom.find_first_of("?#"));
  if (nom.empty()) nom = "index.html";
  const std::string chemin = std::string(prefixe_ressources) + nom;
  GBytes* octets = fichier_du_dossier(dossier_ui, nom);
  if (!octets) octets = g_resources_lookup_data(chemin.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!octets) {
    refuser(requete, adresse);
    return;
  }
  // The stream and the request hold their own references, so the two unrefs below release only the
  // ones taken here.
  GInputStream* flux = g_memory_input_stream_new_from_bytes(octets);
  webkit_uri_scheme_request_finish(requete, flux, static_cast<gint64>(g_bytes_get_size(octets)), type_mime(nom));
  g_object_unref(flux);
  g_bytes_unref(octets);
}

}  // namespace

void enregistrer_schema_page(WebKitWebContext* contexte, const std::string& dossier_ui) {
  // The handler runs long after this call returns, so it gets its own heap copy of the folder
  // path, deleted by the notify function along with the registration.
  webkit_web_context_register_uri_scheme(contexte, schema_page, servir, new std::string(dossier_ui),
                                         [](gpointer d) { delete static_cast<std::string*>(d); });
  // Contexte sûr : la page a les mêmes droits qu'une page https (stockage local compris).
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
  webkit_security_manager_register_uri_scheme_as_secure(securite, schema_page);
  // Les scripts de la page sont des modules : ils se chargent en mode CORS.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema_page);
}

std::string hote_api(const std::string& base) {
  std::string hote;
  GUri* uri = g_uri_parse(base.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return hote;
  const char* schema = g_uri_get_scheme(uri);
  const char* nom = g_uri_get_host(uri);
  if (schema && nom && *nom && (g_ascii_strcasecmp(schema, "http") == 0 || g_ascii_strcasecmp(schema, "https") == 0)) {
    hote = std::string_view(nom).find(':') != std::string_view::npos ? fmt::format("[{}]", nom) : std::string(nom);
    if (g_uri_get_port(uri) > 0) hote += fmt::format(":{}", g_uri_get_port(uri));
  }
  g_uri_unref(uri);
  // Le texte va dans la page : seul un texte UTF-8 valide y a sa place.
  return g_utf8_validate(hote.data(), static_cast<gssize>(hote.size()), nullptr) ? hote : std::string();
}

std::string ressource_embarquee(const char* chemin) {
  GBytes* octets = g_resources_lookup_data(chemin, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!octets) return {};
  gsize taille = 0;
  const auto* donnees = static_cast<const char*>(g_bytes_get_data(octets, &taille));
  std::string texte(donnees, taille);
  g_bytes_unref(octets);
  return texte;
}

}  // namespace orisande::shell
