// Le serveur de la télécommande, pour de vrai : libsoup sur la boucle de GLib du test, à
// 127.0.0.1 sur un port libre, et de vrais clients (curl, et des téléphones simulés par node et
// sa bibliothèque ws). Arrêté, rien ne répond ; les pages ne portent aucune donnée ; sans la
// bonne clé, depuis une autre origine ou vers un autre hôte, la liaison est refusée avant la
// poignée de main ; cinq clés fausses bloquent l'adresse ; les ordres font bouger la présentation,
// les autres ferment la liaison sans rien changer ; « Révoquer » coupe tout et change la clé.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modele/presentation.hpp"
#include "serveur/serveur_telecommande.hpp"
#include "telecommande/etat_distance.hpp"
#include "telecommande/ordres.hpp"

namespace orisande {
namespace {

using serveur::ServeurTelecommande;

// ORISANDE_FIXTURES names the fixtures folder, so the script is found in its sibling folder, node.
const std::string script_telephone = std::string(ORISANDE_FIXTURES) + "/../node/client_ws.mjs";
// RefuseLaLiaison and CinqClesFausses count on this value differing from the key the server draws.
const std::string cle_fausse = "ffffffffffffffffffffffffffffffff";

// A code of -1 means that the process did not start or did not exit by itself, for example because
// a signal ended it.
struct Sortie {
  int code = -1;
  std::string texte;
};

// Lance `argv` et fait tourner la boucle de GLib (donc le serveur) jusqu'à sa fin.
Sortie executer(const std::vector<std::string>& argv) {
  // The pointers borrow the strings of `argv`, and the closing null tells GLib where the list
  // ends.
  std::vector<const char*> a;
  for (const auto& m : argv) a.push_back(m.c_str());
  a.push_back(nullptr);
  GError* e = nullptr;
  // Only standard output is captured. Standard error stays that of the test, so a message from
  // node or curl shows up in the test log.
  GSubprocess* p = g_subprocess_newv(a.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &e);
  if (!p) {
    ADD_FAILURE() << argv[0] << " : " << e->message;
    g_error_free(e);
    return {};
  }
  // The callback writes here through the address of `attente`, so this function must not return
  // before `fini` is true.
  struct Attente {
    bool fini = false;
    std::string sortie;
  } attente;
  g_subprocess_communicate_utf8_async(
      p, nullptr, nullptr,
      [](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        auto* at = static_cast<Attente*>(donnees);
        gchar* sortie = nullptr;
        // The text is handed over to the caller, hence g_free below. If the read fails, the
        // pointer stays null and the output counts as empty.
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), resultat, &sortie, nullptr, nullptr);
        at->sortie = sortie ? sortie : "";
        g_free(sortie);
        at->fini = true;
      },
      &attente);
  while (!attente.fini) g_main_context_iteration(nullptr, TRUE);
  // The communication ends only once the process has terminated, so its exit status can be read
  // here without another wait.
  Sortie s{g_subprocess_get_if_exited(p) ? g_subprocess_get_exit_status(p) : -1, attente.sortie};
  g_object_unref(p);
  return s;
}

// Un deck de 10 slides en deux étapes.
Json deck_de_test() {
  // Slides 0 to 4 are "Chant" and 5 to 9 "Prière". Slide 7, for example, holds "Ligne 7" and
  // "Andalana 7", which the tests look for by number.
  Json slides = Json::array();
  for (int i = 0; i < 10; ++i) {
    slides.push_back({{"section_fr", i < 5 ? "Chant" : "Prière"},
                      {"contenu",
                       {{"type", "bilingue"},
                        {"fr", Json::array({{{"texte", "Ligne " + std::to_string(i)}}})},
                        {"mg", Json::array({{{"texte", "Andalana " + std::to_string(i)}}})}}}});
  }
  // The two `index` values must match the split made in the loop above, at 0 and 5.
  return {{"slides", slides},
          {"plan", Json::array({{{"fr", "Chant"}, {"mg", "Hira"}, {"index", 0}},
                                {{"fr", "Prière"}, {"mg", "Vavaka"}, {"index", 5}}})}};
}

// Each test gets its own presentation at slide 0 and its own running server, so blocked addresses,
// keys and devices do not pass from one test to the next.
class ServeurTelecommandeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(presentation_.demarrer(deck_de_test(), 0, 0));
    // Both callbacks go through `serveur_`, which is filled only when make_unique returns, so they
    // must not run during construction.
    serveur_ = std::make_unique<ServeurTelecommande>(
        [this](const modele::Mouvement& m) {
          // Comme la fenêtre : le mouvement de la présentation, puis le nouvel état pour tous.
          if (presentation_.bouger(m)) serveur_->diffuser(telecommande::etat_distance(presentation_));
        },
        [this] {
          // One snapshot is kept per change, before the test's own hook runs. The tests read
          // arrivals and departures from this list, in order.
          appareils_vus_.push_back(serveur_->appareils_en_json());
          if (quand_change_) quand_change_();
        });
    // Port 0 lets the system choose a free port. The real one is known only afterwards, which is
    // why `hote()` asks the server each time.
    ASSERT_TRUE(serveur_->demarrer("127.0.0.1", 0));
    // A state is published before any phone connects. The tests rely on it: an accepted link gets
    // one state at once, without any order.
    serveur_->diffuser(telecommande::etat_distance(presentation_));
  }

  std::string hote() const { return serveur_->adresse_serveur(); }
  std::string origine() const { return "http://" + hote(); }
  // The key is what follows "#k=" in the URL. Call this only while the server runs: once stopped,
  // `url()` is empty and substr would throw.
  std::string cle() const { return serveur_->url().substr(serveur_->url().find("#k=") + 3); }
  // `suite` goes after the key as it stands, so it must bring its own separator, as in
  // "&vue=scene".
  std::string ws(const std::string& cle, const std::string& suite = "") const {
    return "ws://" + hote() + "/ws?k=" + cle + suite;
  }

  /// Un téléphone (node) qui vit `scenario`, ou des téléphones l'un après l'autre pour une liste
  /// de scénarios ; leur rapport, ou la liste de leurs rapports.
  Json telephone(Json scenario) {
    // Without an origin of its own, a scenario takes the server's, which the server accepts. A
    // test can still impose another one.
    const auto completer = [this](Json& un) {
      if (!un.contains("origine")) un["origine"] = origine();
    };
    // The two forms must be told apart, because looping over a single scenario would visit its
    // values instead of the scenario itself.
    if (scenario.is_array()) {
      for (auto& un : scenario) completer(un);
    } else {
      completer(scenario);
    }
    // The scenario travels as a single argument without a shell, so its quotes and spaces need no
    // escaping.
    const auto s = executer({"node", script_telephone, scenario.dump()});
    EXPECT_EQ(s.code, 0) << s.texte;
    try {
      return Json::parse(s.texte);
    } catch (const std::exception& e) {
      // The test is already marked as failed here; the empty object only lets the function return
      // a value.
      ADD_FAILURE() << "sortie du téléphone illisible : " << s.texte;
      return Json::object();
    }
  }

  /// Une demande de liaison WebSocket par curl ; « statut » puis le corps de la réponse.
  Sortie curl_liaison(const std::string& url, const std::vector<std::string>& entetes) {
    // The handshake is written by hand so that the body of a refusal can be read. The -w format
    // adds a line break and the status after that body, hence expected texts ending in "\n403".
    // The time limit matters if the link is accepted, since curl would otherwise wait on an open
    // connection.
    std::vector<std::string> argv = {"curl",       "-s",
                                     "--max-time", "20",
                                     "-w",         "\n%{http_code}",
                                     "-H",         "Connection: Upgrade",
                                     "-H",         "Upgrade: websocket",
                                     "-H",         "Sec-WebSocket-Version: 13",
                                     "-H",         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="};
    for (const auto& e : entetes) {
      // A Host header given here replaces the one curl would send, which lets a case claim another
      // host while still connecting to this server.
      argv.emplace_back("-H");
      argv.push_back(e);
    }
    argv.push_back(url);
    return executer(argv);
  }

  modele::Presentation presentation_;
  std::unique_ptr<ServeurTelecommande> serveur_;
  std::vector<Json> appareils_vus_;
  // Empty by default. A test sets it to act at the moment the list of devices changes.
  std::function<void()> quand_change_;
};

TEST_F(ServeurTelecommandeTest, ArreteRienNeRepondEtChaqueMiseEnMarcheTireUneCleNeuve) {
  // The page address and the URL are saved while the server runs, because both are needed after it
  // has stopped.
  const std::string page = origine() + "/";
  const std::string premiere = serveur_->url();
  EXPECT_EQ(executer({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", page}).texte, "200");
  serveur_->arreter();
  EXPECT_FALSE(serveur_->en_marche());
  EXPECT_EQ(serveur_->url(), "");
  // Code 7 de curl : connexion refusée.
  EXPECT_EQ(executer({"curl", "-s", "-o", "/dev/null", page}).code, 7);

  ASSERT_TRUE(serveur_->demarrer("127.0.0.1", 0));
  EXPECT_NE(serveur_->url(), premiere);
  EXPECT_TRUE(serveur_->url().starts_with("http://127.0.0.1:")) << serveur_->url();
  // The server was running just before this call. A refused address leaves it stopped rather than
  // still listening on the old one.
  const auto adresse = serveur_->demarrer("8.8.8.8", 0);
  ASSERT_FALSE(adresse);
  EXPECT_EQ(adresse.error(), "Adresse refusée : « 8.8.8.8 » n'est pas une adresse du réseau local");
  EXPECT_FALSE(serveur_->en_marche());
}

TEST_F(ServeurTelecommandeTest, LesPagesNePortentNiCleNiDonnee) {
  for (const std::string chemin : {"/", "/scene", "/telecommande.js", "/scene.js", "/liaison.js", "/distance.css"}) {
    SCOPED_TRACE(chemin);
    // With "-D -" the headers are written to the same output as the body, so the searches below
    // cover both.
    const auto s = executer({"curl", "-s", "-D", "-", origine() + chemin});
    EXPECT_NE(s.texte.find("HTTP/1.1 200"), std::string::npos) << s.texte.substr(0, 200);
    EXPECT_NE(s.texte.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
    EXPECT_EQ(s.texte.find(cle()), std::string::npos);
    // "Ligne 0" is the text of the slide being shown, so finding it would mean that the page
    // carries content of the presentation.
    EXPECT_EQ(s.texte.find("Ligne 0"), std::string::npos);
  }
  struct Cas {
    std::vector<std::string> argv;
    std::string statut;
  };
  // The option --path-as-is keeps curl from simplifying "/../" before sending it. The Host case
  // keeps the right port and changes only the name, so the name alone causes the 403.
  const std::vector<Cas> cas = {
      {{origine() + "/inconnue"}, "404"},
      {{origine() + "/../etc/passwd", "--path-as-is"}, "404"},
      {{"-H", "Host: eglise.example:" + hote().substr(hote().find(':') + 1), origine() + "/"}, "403"},
      {{"-X", "POST", origine() + "/"}, "405"},
  };
  for (const auto& c : cas) {
    std::vector<std::string> argv = {"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    EXPECT_EQ(executer(argv).texte, c.statut) << c.argv.back();
  }
}

TEST_F(ServeurTelecommandeTest, RefuseLaLiaisonAvantLaPoigneeDeMain) {
  struct Cas {
    std::string nom;
    std::string url;
    std::vector<std::string> entetes;
    std::string reponse;
  };
  const std::string cle_refusee = "Clé d'accès absente ou périmée : scannez le code affiché sur l'ordinateur.\n403";
  // Each case departs from a good request in one point only, so the expected text shows which
  // check refused it. Be sparing when adding wrong keys here: five from one address turn the
  // answer into a 429, as the next test shows.
  const std::vector<Cas> cas = {
      {"sans clé", "http://" + hote() + "/ws", {"Origin: " + origine()}, cle_refusee},
      {"clé fausse", "http://" + hote() + "/ws?k=" + cle_fausse, {"Origin: " + origine()}, cle_refusee},
      {"autre origine",
       "http://" + hote() + "/ws?k=" + cle(),
       {"Origin: http://eglise.example"},
       "Page d'origine refusée.\n403"},
      {"sans origine", "http://" + hote() + "/ws?k=" + cle(), {}, "Page d'origine refusée.\n403"},
      {"autre hôte (rebinding DNS)",
       "http://" + hote() + "/ws?k=" + cle(),
       {"Origin: " + origine(), "Host: eglise.example:" + hote().substr(hote().find(':') + 1)},
       "Adresse du serveur inattendue.\n403"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(curl_liaison(c.url, c.entetes).texte, c.reponse);
  }
  // Le même refus pour un vrai client WebSocket : aucune liaison, aucun état reçu.
  const Json refus = telephone({{"url", ws(cle_fausse)}});
  EXPECT_EQ(refus["statut"], 403);
  EXPECT_EQ(refus["etats"], Json::array());
  // A refused link must not even be announced to the panel as a device.
  EXPECT_TRUE(appareils_vus_.empty());
}

TEST_F(ServeurTelecommandeTest, CinqClesFaussesEnUneMinuteBloquentLAdresse) {
  // The fifth wrong key still gets the ordinary 403. The block shows from the sixth request on,
  // even when that one carries the right key.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(curl_liaison("http://" + hote() + "/ws?k=" + cle_fausse, {"Origin: " + origine()}).texte,
              "Clé d'accès absente ou périmée : scannez le code affiché sur l'ordinateur.\n403")
        << i;
  }
  // La bonne clé ne passe plus depuis cette adresse…
  EXPECT_EQ(curl_liaison("http://" + hote() + "/ws?k=" + cle(), {"Origin: " + origine()}).texte,
            "Trop d'essais manqués : réessayez dans une minute.\n429");
  // … mais depuis une autre adresse, si.
  const Json r = telephone(Json::array({{{"url", ws(cle())}}, {{"url", ws(cle())}, {"adresse_locale", "127.0.0.2"}}}));
  // Both phones present the same valid key. Only the address they come from differs, which shows
  // that the block is counted per address.
  EXPECT_EQ(r[0]["statut"], 429);
  EXPECT_EQ(r[1]["statut"], 101);
  EXPECT_EQ(r[1]["etats"].size(), 1U);
}

TEST_F(ServeurTelecommandeTest, LaBonneCleDonneLEtatPuisLesOrdresBougentLaPresentation) {
  const Json r = telephone({{"url", ws(cle())}, {"ordres", {"suivant", "aller 7", "noir", "precedent"}}});
  EXPECT_EQ(r["statut"], 101);
  // One state on connection plus one for each of the four orders makes five. The assertion stops
  // the test before the indexed reads below.
  ASSERT_EQ(r["etats"].size(), 5U) << r.dump();
  // The expected state comes from a second presentation started the same way, because
  // `presentation_` has already moved by now.
  EXPECT_EQ(r["etats"][0].dump(), telecommande::etat_distance([] {
                                    modele::Presentation p;
                                    (void)p.demarrer(deck_de_test(), 0, 0);
                                    return p;
                                  }())
                                      .dump());
  std::vector<std::pair<int, bool>> vus;
  for (const auto& e : r["etats"]) vus.emplace_back(e["index"], e["noir"]);
  // Traced from slide 0: "suivant" gives 1, "aller 7" gives 7, "noir" stays on 7 and turns the
  // screen black, "precedent" gives 6 and leaves it black.
  EXPECT_EQ(vus, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {7, false}, {7, true}, {6, true}}));
  // State 2 is the one after "aller 7". Ranks start at 0, so the current slide reads "Ligne 7" and
  // the next one "Andalana 8".
  EXPECT_EQ(r["etats"][2]["actuel"]["fr"], Json::array({"Ligne 7"}));
  EXPECT_EQ(r["etats"][2]["suivant"]["mg"], Json::array({"Andalana 8"}));
  // 1000 is the WebSocket code for a normal closure: none of the orders made the server cut the
  // link.
  EXPECT_EQ(r["fermeture"]["code"], 1000);
  EXPECT_EQ(presentation_.index(), 6U);
  EXPECT_TRUE(presentation_.noir());
  // Le panneau a vu l'appareil arriver, puis partir.
  ASSERT_EQ(appareils_vus_.size(), 2U);
  ASSERT_EQ(appareils_vus_[0].size(), 1U);
  EXPECT_EQ(appareils_vus_[0][0]["adresse"], "127.0.0.1");
  EXPECT_EQ(appareils_vus_[0][0]["vue"], "telecommande");
  EXPECT_EQ(appareils_vus_[1], Json::array());
}

TEST_F(ServeurTelecommandeTest, UnOrdreRefuseFermeLaLiaisonEn1008SansRienChanger) {
  struct Cas {
    std::string nom;
    Json scenario;
    std::string raison;
  };
  // Ten slides give the ranks 0 to 9, so 10 is the first one outside. A negative rank is not read
  // as a rank at all, hence "Ordre inconnu". Case counts, as "Suivant" shows. The long order
  // starts with a valid word but is refused for its length, and the last two cases send a valid
  // order in a binary frame or from the scene view.
  const std::vector<Cas> cas = {
      {"rang hors du culte", {{"ordres", {"aller 999"}}}, "Slide hors du culte"},
      {"rang égal au total", {{"ordres", {"aller 10"}}}, "Slide hors du culte"},
      {"rang négatif", {{"ordres", {"aller -1"}}}, "Ordre inconnu"},
      {"ordre inconnu", {{"ordres", {"Suivant"}}}, "Ordre inconnu"},
      {"geste de la console", {{"ordres", {"{\"geste\":\"suivante\"}"}}}, "Ordre inconnu"},
      {"trop long", {{"ordres", {"suivant" + std::string(200, ' ')}}}, "Ordre trop long"},
      {"énorme", {{"ordres", {{{"repete", "x"}, {"fois", 200'000}}}}}, "Ordre trop long"},
      {"binaire", {{"ordres", {"suivant"}}, {"binaire", true}}, "Ordre inconnu"},
      {"écran de scène", {{"ordres", {"suivant"}}, {"vue", "scene"}}, "Écran de scène en lecture seule"},
  };
  Json scenarios = Json::array();
  for (const auto& c : cas) {
    Json scenario = c.scenario;
    // The server learns the view from the address, so the scene case needs the suffix in its URL
    // as well as the field in its scenario.
    scenario["url"] = ws(cle(), scenario.value("vue", "") == "scene" ? "&vue=scene" : "");
    scenario["attendre_fermeture"] = true;
    scenarios.push_back(scenario);
  }
  const Json r = telephone(scenarios);
  // The reports come back in the order of the cases. Their number must match before the loop pairs
  // them by index.
  ASSERT_EQ(r.size(), cas.size()) << r.dump();
  for (std::size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(cas[i].nom);
    // The single state is the one received on connection; a second would mean that the refused
    // order had been carried out and broadcast.
    EXPECT_EQ(r[i]["etats"].size(), 1U);
    EXPECT_EQ(r[i]["fermeture"]["code"], telecommande::fermeture_ordre_refuse) << r[i].dump().substr(0, 300);
    EXPECT_EQ(r[i]["fermeture"]["raison"], cas[i].raison);
  }
  // Rien n'a bougé, et la liaison suivante voit toujours la première slide.
  EXPECT_EQ(presentation_.index(), 0U);
  EXPECT_FALSE(presentation_.noir());
  EXPECT_EQ(telephone({{"url", ws(cle())}})["etats"][0]["index"], 0);
}

TEST_F(ServeurTelecommandeTest, RevoquerCoupeChaqueLiaisonEtPerimeLAncienneCle) {
  // Kept before the revocation, since `cle()` reads the current URL and will then return the new
  // key.
  const std::string ancienne = cle();
  quand_change_ = [this] {
    // The hook also runs when a device leaves. Acting only on a list of one ties the revocation to
    // the arrival of the phone.
    if (serveur_->appareils_en_json().size() != 1) return;
    quand_change_ = nullptr;
    // Hors du signal de libsoup qui annonce la liaison.
    g_idle_add(
        [](gpointer s) -> gboolean {
          // This runs on a later turn of the loop, which `executer` keeps turning while the phone
          // is connected.
          EXPECT_TRUE(static_cast<ServeurTelecommande*>(s)->revoquer());
          return G_SOURCE_REMOVE;
        },
        serveur_.get());
  };
  const Json coupe = telephone({{"url", ws(ancienne)}, {"attendre_fermeture", true}});
  EXPECT_EQ(coupe["statut"], 101);
  EXPECT_EQ(coupe["fermeture"]["code"], serveur::fermeture_revocation);
  EXPECT_EQ(coupe["fermeture"]["raison"], "Accès révoqué");
  EXPECT_EQ(serveur_->appareils_en_json(), Json::array());

  EXPECT_NE(cle(), ancienne);
  // The server keeps running after a revocation: the old key gets 403, while the new one opens a
  // link and receives two states, on connection and after "suivant".
  const Json apres = telephone(Json::array({{{"url", ws(ancienne)}}, {{"url", ws(cle())}, {"ordres", {"suivant"}}}}));
  EXPECT_EQ(apres[0]["statut"], 403);
  EXPECT_EQ(apres[1]["statut"], 101);
  EXPECT_EQ(apres[1]["etats"].size(), 2U);
  EXPECT_EQ(presentation_.index(), 1U);
}

}  // namespace
}  // namespace orisande
