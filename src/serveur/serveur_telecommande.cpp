/*
 * Runs a small HTTP and WebSocket server that serves the remote pages, pushes the presentation
 * state to connected devices and passes their orders back. demarrer registers the handlers; a
 * request to /ws goes through garder_liaison, and if accepted nouvelle_liaison creates a Liaison
 * that lives until its "closed" signal. The handlers and the public methods share liaisons_, cle_,
 * gardien_ and etat_ without locks, so they must run on the same main loop. When the server stops
 * or the key is revoked, liaisons are detached first and then finish closing by themselves.
 */
#include "serveur/serveur_telecommande.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "telecommande/acces.hpp"
#include "telecommande/adresses.hpp"
#include "telecommande/cle.hpp"
#include "telecommande/ordres.hpp"

// Les deux pages et leurs fichiers, compilés dans le programme (ui/distance/).
extern "C" GResource* orisande_distance_get_resource(void);

namespace orisande::serveur {

namespace {

struct FichierServi {
  std::string_view chemin;
  std::string_view ressource;
  std::string_view type;
};

// The request path is looked up in this table and is not used to build a resource name, so a new
// page or script must be added here to be reachable.
constexpr std::array<FichierServi, 6> fichiers_servis = {{
    {"/", "telecommande.html", "text/html; charset=utf-8"},
    {"/scene", "scene.html", "text/html; charset=utf-8"},
    {"/distance.css", "distance.css", "text/css; charset=utf-8"},
    {"/liaison.js", "liaison.js", "text/javascript; charset=utf-8"},
    {"/telecommande.js", "telecommande.js", "text/javascript; charset=utf-8"},
    {"/scene.js", "scene.js", "text/javascript; charset=utf-8"},
}};

// A missing header gives nullopt, which stays distinct from a header that is present but empty.
// The value is copied out of libsoup's storage.
std::optional<std::string> entete(SoupServerMessage* message, const char* nom) {
  const char* v = soup_message_headers_get_one(soup_server_message_get_request_headers(message), nom);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void refuser(SoupServerMessage* message, unsigned statut, const std::string& raison) {
  soup_server_message_set_status(message, statut, nullptr);
  // Copied by libsoup because raison is often a temporary that is gone before the response is
  // sent.
  soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, raison.data(),
                                   raison.size());
}

// Monotonic time, unaffected by changes to the system clock. It serves the guard's checks; the
// connection time shown to the user comes from the real-time clock instead.
std::int64_t maintenant_ms() { return g_get_monotonic_time() / 1000; }

}  // namespace

// Allocated in nouvelle_liaison and freed in liaison_fermee; liaisons_ merely points to it.
struct ServeurTelecommande::Liaison {
  // Becomes null once fermer_tout has detached the liaison, after which the signal handlers must
  // not reach the server.
  ServeurTelecommande* serveur;
  SoupWebsocketConnection* connexion;
  std::string adresse;
  std::string nom;
  std::string vue;
  std::int64_t depuis_ms;
};

ServeurTelecommande::ServeurTelecommande(Ordre ordre, Changement changement)
    : ordre_(std::move(ordre)), changement_(std::move(changement)) {}

// Stopping detaches the liaisons, so a late "closed" signal does not touch the destroyed object.
// The change callback can still be called from here if devices are connected.
ServeurTelecommande::~ServeurTelecommande() { arreter(); }

Resultat<void> ServeurTelecommande::demarrer(const std::string& adresse, unsigned port) {
  // Comes before the checks, so a restart that is then refused leaves the server stopped.
  arreter();
  if (!telecommande::adresse_proposable(adresse)) {
    return erreur(fmt::format("Adresse refusée : « {} » n'est pas une adresse du réseau local", adresse));
  }
  // Drawn before anything is allocated, so a failure here has nothing to release.
  auto cle = telecommande::tirer_cle();
  if (!cle) return erreur(cle.error());
  SoupServer* serveur = soup_server_new("server-header", nullptr, nullptr);
  GInetAddress* ip = g_inet_address_new_from_string(adresse.c_str());
  GSocketAddress* prise = g_inet_socket_address_new(ip, static_cast<guint16>(port));
  g_object_unref(ip);
  GError* e = nullptr;
  // The server stays in a local variable until listening has succeeded; on failure the members
  // still describe a stopped server.
  const bool ecoute = soup_server_listen(serveur, prise, static_cast<SoupServerListenOptions>(0), &e);
  g_object_unref(prise);
  if (!ecoute) {
    std::string texte = fmt::format("Télécommande impossible sur {}:{} : {}", adresse, port, e->message);
    g_error_free(e);
    g_object_unref(serveur);
    return erreur(std::move(texte));
  }
  // With port 0 the system picks the port, so the real one is read back from the listening URI.
  // The guard and the displayed addresses need that number, not 0.
  unsigned port_pris = port;
  GSList* uris = soup_server_get_uris(serveur);
  if (uris) port_pris = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  // A null path makes this the default handler, used for paths without a more specific one.
  soup_server_add_handler(serveur, nullptr, servir_page, this, nullptr);
  // Le gardien passe avant la poignée de main : une demande refusée ne devient jamais une liaison.
  soup_server_add_handler(serveur, "/ws", garder_liaison, this, nullptr);
  // No origin or protocol is given to libsoup; the Origin header is handed to the guard by
  // garder_liaison.
  soup_server_add_websocket_handler(serveur, "/ws", nullptr, nullptr, nouvelle_liaison, this, nullptr);
  serveur_ = serveur;
  cle_ = std::move(*cle);
  gardien_.ouvrir(fmt::format("{}:{}", adresse, port_pris), cle_);
  return {};
}

void ServeurTelecommande::fermer_tout(unsigned short code, const char* raison) {
  // The list is emptied before the closing starts, so a callback that runs meanwhile sees no
  // connected device and the loop walks over a private copy.
  auto liaisons = std::exchange(liaisons_, {});
  for (Liaison* l : liaisons) {
    // La liaison finit de se fermer seule (poignée de fermeture) ; elle ne nous rappelle plus.
    l->serveur = nullptr;
    // libsoup does not accept a close on a connection that is already closing or closed. The
    // liaison is not used after the call, since its "closed" handler frees it.
    if (soup_websocket_connection_get_state(l->connexion) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(l->connexion, code, raison);
    }
  }
  // One notification for the whole batch, and none if nobody was connected.
  if (!liaisons.empty() && changement_) changement_();
}

void ServeurTelecommande::arreter() {
  if (!serveur_) return;
  // Done while the server still exists, so that devices receive the close code before listening
  // ends.
  fermer_tout(fermeture_arret, "Télécommande arrêtée");
  soup_server_disconnect(serveur_);
  g_object_unref(serveur_);
  serveur_ = nullptr;
  // La clé ne survit pas à l'arrêt.
  std::fill(cle_.begin(), cle_.end(), '\0');
  cle_.clear();
  gardien_.ouvrir("", "");
}

Resultat<void> ServeurTelecommande::revoquer() {
  if (!serveur_) return erreur("La télécommande n'est pas en marche.");
  // Drawn first: if it fails, the current key and the open liaisons remain as they were.
  auto cle = telecommande::tirer_cle();
  if (!cle) return erreur(cle.error());
  cle_ = std::move(*cle);
  // The new key is in force before the liaisons are closed, so a device that reconnects at once is
  // already checked against it.
  gardien_.changer_cle(cle_);
  fermer_tout(fermeture_revocation, "Accès révoqué");
  return {};
}

void ServeurTelecommande::diffuser(Json etat) {
  // Kept even with nobody connected, because nouvelle_liaison sends it to newcomers. It is not
  // cleared by arreter.
  etat_ = std::move(etat);
  // Serialised once for all the liaisons. Invalid UTF-8 is replaced, since the default mode of
  // dump would throw.
  const std::string texte = etat_.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (Liaison* l : liaisons_) {
    if (soup_websocket_connection_get_state(l->connexion) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_send_text(l->connexion, texte.c_str());
    }
  }
}

std::string ServeurTelecommande::url() const {
  // The key sits in the fragment, which browsers do not send with the page request; it comes back
  // later as the k parameter of the WebSocket request.
  return serveur_ ? fmt::format("http://{}/#k={}", adresse_serveur(), cle_) : std::string();
}

std::string ServeurTelecommande::url_scene() const {
  return serveur_ ? fmt::format("http://{}/scene#k={}", adresse_serveur(), cle_) : std::string();
}

Json ServeurTelecommande::appareils_en_json() const {
  // Created explicitly as an array so that no device gives [] rather than null.
  Json liste = Json::array();
  for (const Liaison* l : liaisons_) {
    liste.push_back(Json{{"adresse", l->adresse}, {"nom", l->nom}, {"vue", l->vue}, {"depuis", l->depuis_ms}});
  }
  return liste;
}

void ServeurTelecommande::servir_page(SoupServer* /*serveur*/, SoupServerMessage* message, const char* chemin,
                                      GHashTable* /*requete*/, gpointer donnees) {
  auto* s = static_cast<ServeurTelecommande*>(donnees);
  const std::string_view methode = soup_server_message_get_method(message);
  if (methode != "GET" && methode != "HEAD") return refuser(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Méthode refusée");
  if (!telecommande::hote_accepte(entete(message, "Host"), s->adresse_serveur())) {
    return refuser(message, SOUP_STATUS_FORBIDDEN, "Adresse du serveur inattendue.");
  }
  // The match is exact: "/scene" is found, "/scene/" gets a 404.
  const auto f = std::ranges::find(fichiers_servis, std::string_view(chemin), &FichierServi::chemin);
  if (f == fichiers_servis.end()) return refuser(message, SOUP_STATUS_NOT_FOUND, "Page introuvable");
  const std::string ressource = fmt::format("/org/orisande/distance/{}", f->ressource);
  GBytes* contenu = g_resource_lookup_data(orisande_distance_get_resource(), ressource.c_str(),
                                           G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!contenu) return refuser(message, SOUP_STATUS_NOT_FOUND, "Page introuvable");
  SoupMessageHeaders* reponse = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(reponse, "Cache-Control", "no-store");
  soup_message_headers_replace(reponse, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(reponse, "Referrer-Policy", "no-referrer");
  const std::string politique = fmt::format(
      "default-src 'none'; script-src 'self'; style-src 'self'; connect-src ws://{}; img-src 'self'; "
      "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
      s->adresse_serveur());
  soup_message_headers_replace(reponse, "Content-Security-Policy", politique.c_str());
  gsize taille = 0;
  const auto* octets = static_cast<const char*>(g_bytes_get_data(contenu, &taille));
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  // The type is copied to a std::string because a string_view does not promise a final null. The
  // bytes are copied as well, since contenu is released just after.
  soup_server_message_set_response(message, std::string(f->type).c_str(), SOUP_MEMORY_COPY, octets, taille);
  g_bytes_unref(contenu);
}

void ServeurTelecommande::garder_liaison(SoupServer* /*serveur*/, SoupServerMessage* message, const char* /*chemin*/,
                                         GHashTable* requete, gpointer donnees) {
  auto* s = static_cast<ServeurTelecommande*>(donnees);
  telecommande::DemandeAcces demande;
  const char* client = soup_server_message_get_remote_host(message);
  demande.adresse_client = client ? client : "";
  demande.hote = entete(message, "Host");
  demande.origine = entete(message, "Origin");
  // The table is null when the URL has no query string. Without k, demande.cle keeps its initial
  // value and the guard decides.
  if (const char* k = requete ? static_cast<const char*>(g_hash_table_lookup(requete, "k")) : nullptr) {
    demande.cle = k;
  }
  const auto decision = s->gardien_.examiner(demande, maintenant_ms());
  if (decision.statut != 0) refuser(message, decision.statut, decision.raison);
  // Sinon, aucun statut : libsoup poursuit la poignée de main WebSocket.
}

void ServeurTelecommande::nouvelle_liaison(SoupServer* /*serveur*/, SoupServerMessage* message, const char* /*chemin*/,
                                           SoupWebsocketConnection* connexion, gpointer donnees) {
  auto* s = static_cast<ServeurTelecommande*>(donnees);
  const char* client = soup_server_message_get_remote_host(message);
  const auto agent = entete(message, "User-Agent");
  GUri* uri = soup_server_message_get_uri(message);
  // The WebSocket callback receives no parameter table, unlike the page handlers, so the query is
  // parsed again here.
  const char* requete = uri ? g_uri_get_query(uri) : nullptr;
  GHashTable* parametres = requete ? g_uri_parse_params(requete, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
  const char* vue = parametres ? static_cast<const char*>(g_hash_table_lookup(parametres, "vue")) : nullptr;
  // Compared before the table is released, because vue points into it. A missing or different
  // value gives the "telecommande" role.
  const bool scene = vue && std::string_view(vue) == "scene";
  if (parametres) g_hash_table_unref(parametres);
  auto* l = new Liaison{s,
                        SOUP_WEBSOCKET_CONNECTION(g_object_ref(connexion)),
                        client ? client : "",
                        telecommande::nom_appareil(agent.value_or("")),
                        scene ? "scene" : "telecommande",
                        g_get_real_time() / 1000};
  soup_websocket_connection_set_max_incoming_payload_size(connexion, taille_maximale_message);
  soup_websocket_connection_set_keepalive_interval(connexion, intervalle_ping_s);
  g_signal_connect(connexion, "message", G_CALLBACK(message_recu), l);
  g_signal_connect(connexion, "closed", G_CALLBACK(liaison_fermee), l);
  s->liaisons_.push_back(l);
  // A newcomer gets the latest state at once instead of waiting for the next change; before the
  // first diffuser there is nothing to send.
  if (!s->etat_.is_null()) {
    const std::string texte = s->etat_.dump(-1, ' ', false, Json::error_handler_t::replace);
    soup_websocket_connection_send_text(connexion, texte.c_str());
  }
  if (s->changement_) s->changement_();
}

void ServeurTelecommande::message_recu(SoupWebsocketConnection* connexion, gint genre, GBytes* contenu,
                                       gpointer donnees) {
  auto* l = static_cast<Liaison*>(donnees);
  ServeurTelecommande* s = l->serveur;
  // Messages that arrive while a detached liaison is finishing its closing handshake are ignored.
  if (!s) return;
  gsize taille = 0;
  const auto* octets = static_cast<const char*>(g_bytes_get_data(contenu, &taille));
  // This default error stands for binary messages, which neither branch below handles.
  Resultat<modele::Mouvement> ordre = erreur("Ordre inconnu");
  if (l->vue == "scene") {
    ordre = erreur("Écran de scène en lecture seule");
  } else if (genre == SOUP_WEBSOCKET_DATA_TEXT) {
    // The total comes from the last state sent out, and is 0 when there is no state or it has no
    // such entry.
    const auto total = s->etat_.is_object() ? s->etat_.value("total", std::size_t{0}) : std::size_t{0};
    ordre = telecommande::lire_ordre(std::string_view(octets ? octets : "", taille), total);
  }
  if (!ordre) {
    // A refused order ends the liaison, with the error text as close reason; a stage screen that
    // sends anything is closed in the same way.
    soup_websocket_connection_close(connexion, telecommande::fermeture_ordre_refuse, ordre.error().c_str());
    return;
  }
  if (s->ordre_) s->ordre_(*ordre);
}

void ServeurTelecommande::liaison_fermee(SoupWebsocketConnection* connexion, gpointer donnees) {
  // Takes ownership, so the liaison is freed on leaving, whether or not the server is still
  // attached.
  std::unique_ptr<Liaison> l(static_cast<Liaison*>(donnees));
  // Both signals carry this pointer as their data, so they are disconnected before it is freed.
  g_signal_handlers_disconnect_by_data(connexion, l.get());
  if (l->serveur) l->serveur->oublier(l.get());
  g_object_unref(connexion);
}

void ServeurTelecommande::oublier(Liaison* liaison) {
  // Removed before the notification, so the list read by the callback no longer shows this device.
  std::erase(liaisons_, liaison);
  if (changement_) changement_();
}

}  // namespace orisande::serveur
