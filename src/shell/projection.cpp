/*
 * Drives the live presentation and the window that shows it on a second monitor. The page's
 * requests enter through operer, and moves from elsewhere through bouger; after an accepted
 * change, diffuser sends the new state to the projection window, then to the console, then to the
 * suivi_ callback. Monitors are named by their rank in the list from moniteurs(), which ecrans()
 * follows in the same order, so a rank chosen in one is valid in the other as long as both are
 * read together. Plugging and unplugging arrive as display signals and are announced to the
 * console.
 */
#include "shell/projection.hpp"

#include <algorithm>
#include <utility>

#include "commun/json.hpp"
#include "shell/evenements.hpp"

namespace orisande::shell {

namespace {

// A missing or unreadable value counts as rank 0, the first position, and not as an error.
std::size_t rang_lu(const Json& arguments, const char* nom) {
  const auto v = arguments.find(nom);
  return v == arguments.end() ? 0 : commun::rang_json(*v).value_or(0);
}

}  // namespace

Projection::Projection(GtkWindow* principale, WebKitWebView* console, bool automation)
    : principale_(principale),
      console_(console),
      automation_(automation),
      affichage_(gtk_widget_get_display(GTK_WIDGET(principale))) {
  // The display keeps a bare pointer to this object, so fermer has to disconnect both handlers
  // before the object goes away.
  g_signal_connect(affichage_, "monitor-added", G_CALLBACK(moniteur_ajoute), this);
  g_signal_connect(affichage_, "monitor-removed", G_CALLBACK(moniteur_retire), this);
}

Projection::~Projection() { fermer(); }

// Can be called more than once, since the destructor calls it again after an explicit close. The
// handlers are disconnected first so that no monitor signal reaches a half-closed object. With
// affichage_ null, moniteurs() then gives an empty list.
void Projection::fermer() {
  if (affichage_) g_signal_handlers_disconnect_by_data(affichage_, this);
  affichage_ = nullptr;
  public_.reset();
  moniteur_public_ = nullptr;
  principale_ = nullptr;
  console_ = nullptr;
}

// The pointers belong to the display and no reference is taken, so the list is rebuilt at each use
// and not kept.
std::vector<GdkMonitor*> Projection::moniteurs() const {
  std::vector<GdkMonitor*> liste;
  if (!affichage_) return liste;
  const int n = gdk_display_get_n_monitors(affichage_);
  for (int i = 0; i < n; ++i) {
    if (GdkMonitor* m = gdk_display_get_monitor(affichage_, i)) liste.push_back(m);
  }
  return liste;
}

std::vector<modele::Ecran> Projection::ecrans() const {
  // The GDK window is null until the main window is realized. No screen is marked as the main one
  // in that case.
  GdkWindow* fenetre = principale_ ? gtk_widget_get_window(GTK_WIDGET(principale_)) : nullptr;
  GdkMonitor* principal = fenetre ? gdk_display_get_monitor_at_window(affichage_, fenetre) : nullptr;
  std::vector<modele::Ecran> liste;
  for (GdkMonitor* m : moniteurs()) {
    GdkRectangle place{};
    gdk_monitor_get_geometry(m, &place);
    const char* modele = gdk_monitor_get_model(m);
    liste.push_back({modele ? modele : "", place.x, place.y, place.width, place.height, m == principal});
  }
  return liste;
}

Json Projection::ecrans_en_json() const {
  Json liste = Json::array();
  const auto tous = ecrans();
  for (std::size_t i = 0; i < tous.size(); ++i) liste.push_back(modele::ecran_en_json(tous[i], i));
  return liste;
}

// Gives null when nothing is projected or when the remembered monitor is no longer in the list.
// The pointer is only compared, never read.
Json Projection::ecran_public_en_json() const {
  const auto tous = moniteurs();
  const auto trouve = std::ranges::find(tous, moniteur_public_);
  if (!moniteur_public_ || trouve == tous.end()) return Json(nullptr);
  const auto rang = static_cast<std::size_t>(trouve - tous.begin());
  return modele::ecran_en_json(ecrans()[rang], rang);
}

// A monitor that is no longer listed changes nothing. The projection window is created on first
// use and then reused: later calls only move it or show it again.
void Projection::montrer_public(GdkMonitor* moniteur) {
  const auto tous = moniteurs();
  const auto trouve = std::ranges::find(tous, moniteur);
  if (trouve == tous.end()) return;
  if (!public_) {
    public_ = std::make_unique<EcranPublic>(console_, automation_);
    // A window created in the middle of a presentation has missed the earlier updates, so it gets
    // the deck and then the state before it is shown.
    if (const auto deck = presentation_.deck()) public_->poser_deck(deck);
    public_->poser_etat(presentation_.en_json());
  }
  moniteur_public_ = moniteur;
  public_->montrer(moniteur, static_cast<int>(trouve - tous.begin()));
}

void Projection::diffuser() {
  Json etat = presentation_.en_json();
  if (public_) public_->poser_etat(etat);
  envoyer_evenement(console_, evenement::presentation, etat);
  if (suivi_) suivi_(presentation_);
}

void Projection::annoncer_ecrans(const char* evenement) {
  Json detail = Json::object();
  detail["evenement"] = evenement;
  detail["ecrans"] = ecrans_en_json();
  detail["ecran"] = ecran_public_en_json();
  envoyer_evenement(console_, evenement::ecrans, detail);
}

// A refused deck returns before any screen is touched. Otherwise the reply says "double" when a
// projection screen was found and "simple" when the console works alone.
Resultat<Json> Projection::demarrer(const Json& arguments) {
  const auto deck = arguments.find("deck");
  // GLib gives microseconds and the division makes milliseconds: 2,500,000 becomes 2,500.
  if (auto r = presentation_.demarrer(deck == arguments.end() ? Json::object() : *deck, rang_lu(arguments, "index"),
                                      g_get_real_time() / 1000);
      !r) {
    return erreur(r.error());
  }
  const auto choix = modele::choisir_ecran(ecrans(), modele::lire_ecran(arguments.value("ecran", Json(nullptr))));
  // A window left from an earlier projection gets the new deck here; one not yet created gets it
  // in montrer_public.
  if (public_) public_->poser_deck(presentation_.deck());
  if (choix) {
    montrer_public(moniteurs()[*choix]);
  } else {
    moniteur_public_ = nullptr;
    // Without this, the window of an earlier projection would stay on its screen when the new one
    // has none.
    if (public_) public_->cacher();
  }
  diffuser();
  Json reponse = Json::object();
  reponse["mode"] = choix ? "double" : "simple";
  reponse["ecran"] = ecran_public_en_json();
  reponse["ecrans"] = ecrans_en_json();
  reponse["etat"] = presentation_.en_json();
  return reponse;
}

Resultat<Json> Projection::changer_ecran(const Json& arguments) {
  if (!presentation_.en_cours()) return erreur("Aucune projection en cours.");
  const auto tous = ecrans();
  const auto numero = arguments.find("numero");
  const auto lu = numero == arguments.end() ? std::nullopt : commun::rang_json(*numero);
  // With two screens, ranks 0 and 1 pass and 2 is refused. The page may send a rank from a list
  // read before a screen was unplugged.
  if (!lu || *lu >= tous.size()) return erreur("Cet écran n'est plus branché.");
  const std::size_t rang = *lu;
  // The projection window is full screen and would cover the console.
  if (tous[rang].principal) return erreur("Cet écran porte la console : choisissez un autre écran de projection.");
  montrer_public(moniteurs()[rang]);
  return ecran_public_en_json();
}

// The state is sent out only when the presentation reports a change. The caller gets the current
// state either way.
Json Projection::bouger(const modele::Mouvement& mouvement) {
  if (presentation_.bouger(mouvement)) diffuser();
  return presentation_.en_json();
}

Resultat<Json> Projection::operer(commandes::OperationProjection operation, const Json& arguments) {
  using enum commandes::OperationProjection;
  switch (operation) {
    case ecrans: return Json{{"ecrans", ecrans_en_json()}, {"ecran", ecran_public_en_json()}};
    // The enumerators brought in by "using enum" hide the methods of the same name, hence
    // "this->".
    case demarrer: return this->demarrer(arguments);
    case mouvement: {
      const auto m = modele::lire_mouvement(arguments);
      if (!m) return erreur(m.error());
      return bouger(*m);
    }
    case deck: {
      const auto d = arguments.find("deck");
      if (auto r =
              presentation_.remplacer_deck(d == arguments.end() ? Json::object() : *d, rang_lu(arguments, "index"));
          !r) {
        return erreur(r.error());
      }
      // The new deck goes to the window before diffuser sends the state, so the position it
      // receives refers to the slides it already holds.
      if (public_) public_->poser_deck(presentation_.deck());
      diffuser();
      return presentation_.en_json();
    }
    case ecran: return changer_ecran(arguments);
    case laser: {
      const auto x = arguments.find("x");
      const auto y = arguments.find("y");
      Json position(nullptr);
      // Both coordinates are needed; otherwise the position stays null. Values are fractions of
      // the surface held within 0 to 1: x = 1.2 and y = -0.1 become 1 and 0.
      if (x != arguments.end() && y != arguments.end() && x->is_number() && y->is_number()) {
        position = Json{{"x", std::clamp(x->get<double>(), 0.0, 1.0)}, {"y", std::clamp(y->get<double>(), 0.0, 1.0)}};
      }
      // The window outlives the end of a projection, so its existence is not enough: a monitor
      // must also be assigned.
      if (public_ && moniteur_public_) public_->poser_laser(position);
      return Json(nullptr);
    }
    case terminer:
      presentation_.terminer();
      // The window is hidden and kept for the next start. The monitor is forgotten before diffuser
      // runs.
      moniteur_public_ = nullptr;
      if (public_) public_->cacher();
      diffuser();
      return presentation_.en_json();
    case etat: return presentation_.en_json();
  }
  return erreur("Opération de projection inconnue");
}

void Projection::moniteur_ajoute(GdkDisplay* /*affichage*/, GdkMonitor* /*moniteur*/, gpointer projection) {
  static_cast<Projection*>(projection)->annoncer_ecrans("ajoute");
}

// Removing the projection screen is announced as "debranche", with a null screen since the monitor
// is forgotten first; another screen is announced as "retire". The presentation itself goes on in
// both cases.
void Projection::moniteur_retire(GdkDisplay* /*affichage*/, GdkMonitor* moniteur, gpointer projection) {
  auto* p = static_cast<Projection*>(projection);
  if (moniteur == p->moniteur_public_) {
    // La fenêtre plein écran glisserait sur l'écran qui reste, par-dessus la console : on la cache.
    p->moniteur_public_ = nullptr;
    if (p->public_) p->public_->cacher();
    p->annoncer_ecrans("debranche");
    return;
  }
  p->annoncer_ecrans("retire");
}

}  // namespace orisande::shell
