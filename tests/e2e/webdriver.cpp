/*
 * Drives a browser over the WebDriver HTTP protocol, with libcurl for transport and JSON for
 * bodies. Every exchange ends in requete_webdriver, which reduces a reply to its "value" or to an
 * error text; the session methods add the session path, mostly through commande, then check the
 * JSON type before converting. ouvrir comes first, since the identifier it obtains is what later
 * calls depend on. An empty identifier marks a session that is closed or moved from, and commande
 * then refuses to send anything.
 */
#include "webdriver.hpp"

#include <curl/curl.h>

#include <cmath>
#include <thread>

#include <fmt/format.h>

namespace orisande::e2e {

namespace {

// Décodage Base64 de la capture d'écran.
std::string base64_decode(const std::string& texte) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sortie;
  unsigned valeur = 0;
  int bits = 0;
  for (const char c : texte) {
    const auto p = alphabet.find(c);
    // Characters outside the alphabet, such as "=" padding or line breaks, are skipped; fewer than
    // eight bits left at the end are dropped.
    if (p == std::string::npos) continue;
    // Each character adds six bits, and a byte leaves once eight are pending. For "TW", 19 then 22
    // give 1238 on 12 bits; shifting right by 4 yields 77, "M", and four bits wait for the next
    // character.
    valeur = (valeur << 6) | static_cast<unsigned>(p);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      sortie += static_cast<char>((valeur >> bits) & 0xFF);
    }
  }
  return sortie;
}

// libcurl may deliver one reply in several pieces, hence the append. Returning any count other
// than the one received would make it abort the transfer.
size_t recevoir(char* donnees, size_t taille, size_t nombre, void* sortie) {
  static_cast<std::string*>(sortie)->append(donnees, taille * nombre);
  return taille * nombre;
}

}  // namespace

Resultat<Json> requete_webdriver(const char* methode, const std::string& adresse, const Json* corps,
                                 std::chrono::seconds delai) {
  CURL* curl = curl_easy_init();
  if (!curl) return erreur("curl_easy_init");
  std::string reponse;
  // Must outlive curl_easy_perform: CURLOPT_POSTFIELDS keeps the pointer and does not copy the
  // text.
  const std::string texte = corps ? corps->dump() : std::string();
  curl_slist* entetes = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, adresse.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methode);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Bounds the whole exchange, including the time the driver spends executing the command before
  // it answers.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(delai.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, entetes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, recevoir);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reponse);
  if (corps) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, texte.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(texte.size()));
  }
  const CURLcode code = curl_easy_perform(curl);
  long statut = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &statut);
  // The header list is freed only after the transfer, because the handle merely refers to it.
  curl_slist_free_all(entetes);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) return erreur(fmt::format("{} {} : {}", methode, adresse, curl_easy_strerror(code)));
  Json json;
  try {
    json = Json::parse(reponse);
  } catch (const std::exception& e) {
    return erreur(fmt::format("{} {} : réponse illisible ({}) : {}", methode, adresse, statut, reponse));
  }
  // A JSON reply without "value" becomes null, which still counts as success if the status is 200.
  Json valeur = json.contains("value") ? json["value"] : Json(nullptr);
  if (statut != 200) {
    // A WebDriver error object gives "error : message", and fermer searches that text for "no such
    // window". Any other shape is reported as the raw reply.
    const std::string message =
        valeur.is_object() ? valeur.value("error", "") + " : " + valeur.value("message", "") : reponse;
    return erreur(fmt::format("{} {} ({}) : {}", methode, adresse, statut, message));
  }
  return valeur;
}

Resultat<SessionWebDriver> SessionWebDriver::ouvrir(const std::string& base, const Json& capacites) {
  auto reponse = requete_webdriver("POST", base + "/session", &capacites);
  if (!reponse) return erreur(reponse.error());
  // On a missing key, operator[] inserts null, so an absent identifier fails the string test like
  // a mistyped one.
  if (!reponse->is_object() || !(*reponse)["sessionId"].is_string()) return erreur("session sans identifiant");
  // Built before the timeouts are set, so that if that command fails, the destructor closes the
  // browser session already opened.
  SessionWebDriver session(base, (*reponse)["sessionId"].get<std::string>());
  // In milliseconds. With an implicit wait of 0, an element search fails at once instead of
  // waiting, so callers wait explicitly with attendre.
  const Json delais = {{"script", 60000}, {"pageLoad", 60000}, {"implicit", 0}};
  if (auto d = session.commande("POST", "/timeouts", delais); !d) return erreur(d.error());
  return session;
}

SessionWebDriver::SessionWebDriver(SessionWebDriver&& autre) noexcept
    : base_(std::move(autre.base_)), id_(std::move(autre.id_)) {
  // A moved-from string has unspecified content; without this, the source's destructor could close
  // the session now owned by the new object.
  autre.id_.clear();
}

SessionWebDriver::~SessionWebDriver() {
  // Un destructeur ne lève pas : une session qui ne se ferme pas (pilote déjà arrêté, mémoire)
  // est laissée au pilote, qui la ferme en s'arrêtant.
  try {
    (void)fermer();
  } catch (...) {
    // Volontairement ignoré : voir plus haut.
  }
}

Resultat<Json> SessionWebDriver::commande(const char* methode, const std::string& chemin, const Json& corps) {
  if (id_.empty()) return erreur("session fermée");
  // Only POST carries a body; for GET and DELETE, corps is ignored.
  const bool avec_corps = std::string_view(methode) == "POST";
  return requete_webdriver(methode, base_ + "/session/" + id_ + chemin, avec_corps ? &corps : nullptr);
}

// The script is a function body: it needs its own "return" to give a value, and reads the
// parameters as arguments[0] and so on.
Resultat<Json> SessionWebDriver::executer(const std::string& script, const Json& arguments) {
  return commande("POST", "/execute/sync", {{"script", script}, {"args", arguments}});
}

// Here the driver appends a callback as last argument, and the result is whatever the script
// passes to it, within the script timeout set by ouvrir.
Resultat<Json> SessionWebDriver::executer_async(const std::string& script, const Json& arguments) {
  return commande("POST", "/execute/async", {{"script", script}, {"args", arguments}});
}

// Evaluates the expression about every 100 ms. A failed call counts as "not yet", so a page being
// reloaded does not end the wait. The deadline is checked only between attempts: a slow call can
// overrun it, and a zero delay returns false without evaluating anything.
bool SessionWebDriver::attendre(const std::string& expression, std::chrono::milliseconds delai) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  while (std::chrono::steady_clock::now() < fin) {
    auto r = executer("return Boolean(" + expression + ");");
    if (r && *r == true) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

Resultat<std::string> SessionWebDriver::adresse() {
  auto r = commande("GET", "/url");
  if (!r) return erreur(r.error());
  if (!r->is_string()) return erreur("adresse illisible");
  return r->get<std::string>();
}

Resultat<std::string> SessionWebDriver::capture_png() {
  // En dessin direct (sans processeur graphique, comme sous Xvfb), le pilote attend, pour une
  // capture, la prochaine image que la vue peint : une page au repos n'en peint aucune et la
  // capture ne revient jamais. Un point transparent, repeint à chaque image pendant une seconde
  // puis retiré, en fait peindre sans rien changer à ce que la capture montre.
  auto peindre = executer(R"js(
    const point = document.createElement("div");
    point.style = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;background:rgb(0 0 0 / 0)";
    document.documentElement.append(point);
    const fin = performance.now() + 1000;
    const image = () => {
      point.style.backgroundColor = point.style.backgroundColor === "rgba(0, 0, 0, 0)" ? "rgba(0, 0, 1, 0)" : "rgba(0, 0, 0, 0)";
      if (performance.now() < fin) requestAnimationFrame(image); else point.remove();
    };
    requestAnimationFrame(image);)js");
  if (!peindre) return erreur(peindre.error());
  // The script returns once its first frame is requested, so this goes out while the point is
  // still being repainted.
  auto r = commande("GET", "/screenshot");
  if (!r) return erreur(r.error());
  if (!r->is_string()) return erreur("capture illisible");
  return base64_decode(r->get<std::string>());
}

Resultat<void> SessionWebDriver::cliquer(const std::string& selecteur) {
  auto element = commande("POST", "/element", {{"using", "css selector"}, {"value", selecteur}});
  if (!element) return erreur(element.error());
  if (!element->is_object() || element->empty()) return erreur("élément illisible");
  // The reply holds the element reference under a fixed protocol key; taking the first entry
  // avoids spelling that key out.
  const std::string id = element->begin().value().get<std::string>();
  auto clic = commande("POST", "/element/" + id + "/click");
  if (!clic) return erreur(clic.error());
  return {};
}

// Presses the keys in order and releases them in reverse: Ctrl then "a" gives Ctrl down, a down, a
// up, Ctrl up. The closing DELETE resets the input state, and its failure is ignored.
Resultat<void> SessionWebDriver::appuyer(const std::vector<std::string>& accord) {
  Json gestes = Json::array();
  for (const auto& t : accord) gestes.push_back({{"type", "keyDown"}, {"value", t}});
  for (auto t = accord.rbegin(); t != accord.rend(); ++t) gestes.push_back({{"type", "keyUp"}, {"value", *t}});
  const Json corps = {{"actions", Json::array({{{"type", "key"}, {"id", "clavier"}, {"actions", gestes}}})}};
  auto r = commande("POST", "/actions", corps);
  if (!r) return erreur(r.error());
  (void)commande("DELETE", "/actions");
  return {};
}

Resultat<std::string> SessionWebDriver::texte_dialogue() {
  auto r = commande("GET", "/alert/text");
  if (!r) return erreur(r.error());
  if (!r->is_string()) return erreur("texte de dialogue illisible");
  return r->get<std::string>();
}

Resultat<void> SessionWebDriver::accepter_dialogue() {
  auto r = commande("POST", "/alert/accept");
  if (!r) return erreur(r.error());
  return {};
}

// The protocol guarantees no order for the handles, so a new window is found by comparing with
// fenetre_courante, not by position.
Resultat<std::vector<std::string>> SessionWebDriver::fenetres() {
  auto r = commande("GET", "/window/handles");
  if (!r) return erreur(r.error());
  if (!r->is_array()) return erreur("poignées de fenêtre illisibles");
  std::vector<std::string> poignees;
  for (const auto& p : *r) {
    if (!p.is_string()) return erreur("poignée de fenêtre illisible");
    poignees.push_back(p.get<std::string>());
  }
  return poignees;
}

Resultat<std::string> SessionWebDriver::fenetre_courante() {
  auto r = commande("GET", "/window");
  if (!r) return erreur(r.error());
  if (!r->is_string()) return erreur("poignée de fenêtre illisible");
  return r->get<std::string>();
}

// Later commands of the session address this window until the next switch.
Resultat<void> SessionWebDriver::changer_de_fenetre(const std::string& poignee) {
  auto r = commande("POST", "/window", {{"handle", poignee}});
  if (!r) return erreur(r.error());
  return {};
}

Resultat<void> SessionWebDriver::redimensionner_fenetre(int largeur, int hauteur) {
  auto r = commande("POST", "/window/rect", Json{{"width", largeur}, {"height", hauteur}});
  if (!r) return erreur(r.error());
  return {};
}

Resultat<RectangleFenetre> SessionWebDriver::rectangle_fenetre() {
  auto r = commande("GET", "/window/rect");
  if (!r) return erreur(r.error());
  RectangleFenetre rectangle;
  // Le pilote donne des nombres JSON, parfois à virgule : on les arrondit au pixel.
  const auto lire = [&](const char* nom, int& sortie) {
    if (!r->is_object() || !r->contains(nom) || !(*r)[nom].is_number()) return false;
    // 1279.6 becomes 1280, where a plain cast would give 1279.
    sortie = static_cast<int>(std::lround((*r)[nom].get<double>()));
    return true;
  };
  if (!lire("x", rectangle.x) || !lire("y", rectangle.y) || !lire("width", rectangle.largeur) ||
      !lire("height", rectangle.hauteur)) {
    return erreur("rectangle de fenêtre illisible : " + r->dump());
  }
  return rectangle;
}

Resultat<void> SessionWebDriver::fermer() {
  if (id_.empty()) return {};
  auto r = requete_webdriver("DELETE", base_ + "/session/" + id_, nullptr);
  // Cleared before the result is examined, so a failed close is not attempted again by the
  // destructor.
  id_.clear();
  // Le pilote ferme la fenêtre, puis répond : la fenêtre déjà partie, il répond parfois
  // « no such window », qui dit justement qu'elle est fermée.
  if (!r && r.error().find("no such window") == std::string::npos) return erreur(r.error());
  return {};
}

}  // namespace orisande::e2e
