// La vraie fenêtre, pilotée par WebKitWebDriver sous Xvfb : page, pont, refus, plein écran.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "bureau_virtuel.hpp"
#include "webdriver.hpp"

namespace orisande::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Appelle une commande par le pont de la page ; {"ok": valeur} ou {"erreur": texte}, en texte
// JSON pour garder l'ordre des membres (le pilote ne le garde pas).
constexpr const char* script_appel = R"(
  const fin = arguments[arguments.length - 1];
  window.orisande.appeler(arguments[0], arguments[1]).then(
    (v) => fin(JSON.stringify({ ok: v })), (e) => fin(JSON.stringify({ erreur: String(e) })));
)";

// Envoie un message brut sur le canal du pont ; la réponse texte telle quelle.
constexpr const char* script_message_brut = R"(
  const fin = arguments[arguments.length - 1];
  window.webkit.messageHandlers.orisande.postMessage(arguments[0]).then(
    (v) => fin({ reponse: v }), (e) => fin({ rejet: String(e) }));
)";

class Fenetre : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto b = BureauVirtuel::demarrer();
    if (b) {
      bureau_ = std::move(*b);
    } else {
      probleme_ = b.error();
    }
  }
  static void TearDownTestSuite() { bureau_.reset(); }

  void SetUp() override { ASSERT_TRUE(bureau_) << probleme_; }

  /// Ouvre une fenêtre et attend que la page ait fini de se charger.
  SessionWebDriver& ouvrir(const std::vector<std::string>& arguments = {}) {
    auto s = SessionWebDriver::ouvrir(bureau_->pilote(), bureau_->capacites(arguments));
    if (!s) {
      ADD_FAILURE() << "session : " << s.error();
      throw std::runtime_error(s.error());
    }
    session_.emplace(std::move(*s));
    EXPECT_TRUE(session_->attendre("document.readyState === 'complete' && window.orisande"));
    return *session_;
  }

  Json appeler(const std::string& commande, const Json& arguments = Json::object()) {
    auto r = session_->executer_async(script_appel, Json::array({commande, arguments}));
    EXPECT_TRUE(r && r->is_string()) << (r ? r->dump() : r.error());
    return r && r->is_string() ? Json::parse(r->get<std::string>()) : Json();
  }

  static inline std::unique_ptr<BureauVirtuel> bureau_;
  static inline std::string probleme_;
  std::optional<SessionWebDriver> session_;
};

// La fin d'une session ferme la fenêtre : le programme s'arrête normalement, sans signal.
// Le programme est lancé par un petit script qui note son code de sortie.
TEST_F(Fenetre, LaFinDeSessionArreteLeProgrammeNormalement) {
  const fs::path sortie = fs::temp_directory_path() / ("orisande-sortie-" + std::to_string(::getpid()));
  fs::remove(sortie);
  const Json capacites = {
      {"capabilities",
       {{"alwaysMatch",
         {{"webkitgtk:browserOptions",
           {{"binary", "/bin/sh"},
            {"args", Json::array({"-c", "\"$0\" \"$@\"; echo $? > '" + sortie.string() + "'", ORISANDE_BINAIRE,
                                  "--automation"})}}}}}}}};
  {
    auto s = SessionWebDriver::ouvrir(bureau_->pilote(), capacites);
    ASSERT_TRUE(s) << s.error();
    ASSERT_TRUE(s->attendre("document.readyState === 'complete' && window.orisande"));
    // Le pilote répond parfois « no such window » : la fenêtre a déjà disparu quand il finit de
    // fermer la session. Ce qui compte ici est la sortie du programme.
    (void)s->fermer();
  }
  std::string code;
  for (int i = 0; i < 200 && code.empty(); ++i) {
    std::this_thread::sleep_for(50ms);
    std::ifstream f(sortie);
    std::getline(f, code);
  }
  fs::remove(sortie);
  // Le pilote met parfois fin lui-même au processus qu'il a lancé (le petit script compris) :
  // aucun code n'est alors noté et ce passage ne dit rien de la fermeture du programme.
  if (code.empty()) GTEST_SKIP() << "le pilote a terminé le processus avant qu'il ne sorte";
  EXPECT_EQ(code, "0");  // un accès mémoire fautif à la fermeture donnerait 139
}

TEST_F(Fenetre, LaPageSeChargeEtMontreLaConfigurationParDefaut) {
  auto& s = ouvrir();
  auto adresse = s.adresse();
  ASSERT_TRUE(adresse) << adresse.error();
  EXPECT_EQ(*adresse, "orisande://app/index.html");
  EXPECT_EQ(*s.executer("return document.title;"), "Orisande — Culte bilingue");
  // La page affiche ce que le pont lui a répondu.
  ASSERT_TRUE(s.attendre("document.getElementById('config_defaut').getAttribute('aria-busy') === 'false'"));
  EXPECT_EQ(*s.executer("return document.getElementById('version').textContent;"), "v0.3.0");
  const Json affichee =
      Json::parse(s.executer("return document.getElementById('config_defaut').textContent;")->get<std::string>());
  const Json attendue = appeler("config_defaut");
  ASSERT_TRUE(attendue.contains("ok")) << attendue.dump();
  EXPECT_EQ(affichee, attendue["ok"]);
  EXPECT_EQ(affichee["deroulement"], "sans_pasteur");
  EXPECT_EQ(*s.executer("return document.querySelectorAll('.message').length;"), 0);

  // Deux images plus tard, l'affichage montre ce que la page contient.
  ASSERT_TRUE(s.executer_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0](true)));"));
  auto png = s.capture_png();
  ASSERT_TRUE(png) << png.error();
  ASSERT_GT(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  if (const char* captures = std::getenv("ORISANDE_CAPTURES")) {
    std::ofstream(fs::path(captures) / "page_accueil.png", std::ios::binary) << *png;
  }
}

TEST_F(Fenetre, UneCommandeParLePontRepondSaValeurJson) {
  ouvrir();
  EXPECT_EQ(appeler("infos_app").dump(), R"({"ok":{"nom":"Orisande","version":"0.3.0"}})");
  EXPECT_EQ(appeler("infos_app", Json::object({{"inutile", 1}})).dump(),
            R"({"ok":{"nom":"Orisande","version":"0.3.0"}})");
}

TEST_F(Fenetre, LesAppelsIncorrectsSontRefusesAvecLeurMessage) {
  ouvrir();
  struct Cas {
    std::string commande;
    Json arguments;
    std::string erreur;
  };
  const std::vector<Cas> cas = {
      {"infos_ap", Json::object(), "Commande inconnue : « infos_ap »"},
      {"ouvrir_url", Json::object(), "Argument manquant pour la commande ouvrir_url : « url »"},
      {"ouvrir_url", {{"url", 5}}, "Argument « url » de la commande ouvrir_url : texte attendu"},
      {"infos_app", nullptr, "Arguments de la commande infos_app : objet JSON attendu"},
      {"ouvrir_url", {{"url", "http://exemple.org"}}, "Lien refusé : http://exemple.org"},
      {"ouvrir_url", {{"url", "HTTPS://exemple.org"}}, "Lien refusé : HTTPS://exemple.org"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.commande + " " + c.arguments.dump());
    EXPECT_EQ(appeler(c.commande, c.arguments), Json({{"erreur", c.erreur}}));
  }
  EXPECT_EQ(bureau_->trace_lanceur(), "");
}

TEST_F(Fenetre, LesMessagesMalFormesSontRefusesSansArreterLeProgramme) {
  auto& s = ouvrir();
  struct Cas {
    std::string message;
    std::string erreur;
  };
  const std::vector<Cas> cas = {
      {"pas du json", "Message du pont illisible : "},
      {"[\"infos_app\"]", "Message du pont sans commande"},
      {R"({"arguments":{}})", "Message du pont sans commande"},
      {R"({"commande":42})", "Message du pont sans commande"},
      {R"({"fenetre":"voler"})", "Opération de fenêtre inconnue : « voler »"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.message);
    auto r = s.executer_async(script_message_brut, Json::array({c.message}));
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE((*r)["reponse"].is_string()) << r->dump();
    const Json reponse = Json::parse((*r)["reponse"].get<std::string>());
    ASSERT_TRUE(reponse.contains("erreur")) << reponse.dump();
    EXPECT_THAT(reponse["erreur"].get<std::string>(), StartsWith(c.erreur));
  }
  EXPECT_EQ(appeler("infos_app")["ok"]["version"], "0.3.0");
}

TEST_F(Fenetre, DeuxCommandesAsyncEnCoursEnsembleRepondentToutesDeux) {
  const fs::path fichier = bureau_->dossier() / "culte.json";
  auto& s = ouvrir({"--choix", fichier.string()});
  Json config = appeler("config_defaut")["ok"];
  config["paroisse"] = "Fiangonana Loterana — Paris";
  EXPECT_EQ(appeler("sauver_config", {{"config", config}}), Json({{"ok", fichier.string()}}));

  auto r = s.executer_async(R"(
    const fin = arguments[arguments.length - 1];
    const a = window.orisande.appeler("charger_config");
    const b = window.orisande.appeler("charger_config");
    const c = window.orisande.appeler("infos_app");
    Promise.all([a, b, c]).then((v) => fin(JSON.stringify(v)), (e) => fin(String(e)));
  )");
  ASSERT_TRUE(r && r->is_string()) << (r ? r->dump() : r.error());
  const Json reponses = Json::parse(r->get<std::string>());
  EXPECT_EQ(reponses[0], config);
  EXPECT_EQ(reponses[1], config);
  EXPECT_EQ(reponses[2]["nom"], "Orisande");
}

TEST_F(Fenetre, UnDialogueOuvertNeFigePasLaFenetre) {
  auto& s = ouvrir();
  // Sans --choix, charger_config ouvre le vrai dialogue et attend l'utilisateur.
  ASSERT_TRUE(s.executer(R"(
    window.etatDialogue = "attente";
    window.orisande.appeler("charger_config").then(() => { window.etatDialogue = "fini"; },
                                                  () => { window.etatDialogue = "rejet"; });
    return true;)"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(appeler("infos_app")["ok"]["nom"], "Orisande");
  EXPECT_EQ(*s.executer("return window.etatDialogue;"), "attente");
}

TEST_F(Fenetre, LaNavigationHorsDeLaPageEstRefusee) {
  auto& s = ouvrir();
  ASSERT_TRUE(s.executer("window.marque = 'toujours là'; window.location.href = 'https://exemple.org/'; return true;"));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(*s.adresse(), "orisande://app/index.html");
  EXPECT_EQ(*s.executer("return window.marque;"), "toujours là");
}

TEST_F(Fenetre, UnLienVersUneNouvelleFenetrePartAuNavigateurDuBureau) {
  auto& s = ouvrir();
  ASSERT_TRUE(s.executer(R"(
    for (const [id, adresse] of [["refuse", "http://exemple.org/"], ["accepte", "https://exemple.org/aide"]]) {
      const a = document.createElement("a");
      a.id = id; a.href = adresse; a.target = "_blank"; a.textContent = id;
      a.style = "display:block;font-size:40px";
      document.body.prepend(a);
    }
    return true;)"));
  ASSERT_TRUE(s.cliquer("#refuse"));
  ASSERT_TRUE(s.cliquer("#accepte"));
  const auto fin = std::chrono::steady_clock::now() + 30s;
  while (bureau_->trace_lanceur().empty() && std::chrono::steady_clock::now() < fin) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(bureau_->trace_lanceur(), "https://exemple.org/aide\n");
  EXPECT_EQ(*s.adresse(), "orisande://app/index.html");
}

TEST_F(Fenetre, PleinEcranParLePont) {
  auto& s = ouvrir();
  EXPECT_EQ(appeler("infos_app")["ok"]["nom"], "Orisande");
  auto etat = [&] {
    return s.executer_async(
        "const fin = arguments[0]; window.orisande.estPleinEcran().then(fin, (e) => fin(String(e)));");
  };
  EXPECT_EQ(*etat(), false);
  ASSERT_TRUE(s.executer_async("const fin = arguments[0]; window.orisande.pleinEcran(true).then(() => fin(true));"));
  EXPECT_TRUE(s.attendre("window.innerWidth === 1600 && window.innerHeight === 1000"));
  EXPECT_EQ(*etat(), true);
  ASSERT_TRUE(s.executer_async("const fin = arguments[0]; window.orisande.pleinEcran(false).then(() => fin(true));"));
  EXPECT_TRUE(s.attendre("window.innerWidth < 1600"));
  EXPECT_EQ(*etat(), false);
}

TEST_F(Fenetre, LeStockageLocalSeGardeDUnLancementALAutre) {
  const std::string valeur = "essai-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  {
    auto& s = ouvrir();
    ASSERT_TRUE(s.executer("localStorage.setItem('orisande.essai', arguments[0]); return true;", {valeur}));
    ASSERT_TRUE(s.fermer());
    session_.reset();
  }
  auto& s = ouvrir();
  EXPECT_EQ(*s.executer("return localStorage.getItem('orisande.essai');"), valeur);
}

TEST_F(Fenetre, SousPilotageConfirmResteAuPilote) {
  auto& s = ouvrir();
  ASSERT_TRUE(s.executer("setTimeout(() => { window.reponse = confirm('Continuer ?'); }, 0); return true;"));
  std::optional<std::string> texte;
  for (int i = 0; i < 100 && !texte; ++i) {
    if (auto t = s.texte_dialogue()) texte = *t;
    else std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(texte);
  EXPECT_EQ(*texte, "Continuer ?");
  ASSERT_TRUE(s.accepter_dialogue());
  EXPECT_TRUE(s.attendre("window.reponse === true"));
}

TEST(Lancement, SansEcranLeProgrammeSArreteAvecSonMessage) {
  // Ni X11 ni Wayland : GTK ne peut pas démarrer.
  const std::string ligne = "env -u DISPLAY -u WAYLAND_DISPLAY " ORISANDE_BINAIRE " 2>&1";
  FILE* p = ::popen(ligne.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string sortie;
  char tampon[512];
  while (const auto n = std::fread(tampon, 1, sizeof tampon, p)) sortie.append(tampon, n);
  const int statut = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(statut), 1);
  EXPECT_EQ(sortie, "erreur au lancement de Orisande\n");
}

}  // namespace
}  // namespace orisande::e2e
