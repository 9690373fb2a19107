// La vraie fenêtre, pilotée par WebKitWebDriver sous Xvfb : page, pont, refus, plein écran.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers) : kill, sigaction (POSIX)
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "bureau_virtuel.hpp"
#include "image.hpp"
#include "outils_test.hpp"
#include "valeurs.hpp"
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

// La fin d'une session ferme la fenêtre : le programme s'arrête de lui-même, normalement.
// Un petit script lance le programme, note son numéro de processus puis son code de sortie.
// Le pilote met parfois fin au script lui-même : le programme, orphelin, revient alors au test
// (PR_SET_CHILD_SUBREAPER), qui l'attend. Dans tous les cas le test observe le processus : il
// échoue s'il tourne encore, s'il est mort d'un signal ou s'il sort avec un code non nul.
TEST_F(Fenetre, LaFinDeSessionArreteLeProgrammeNormalement) {
  const fs::path fichier_pid = bureau_->dossier() / "fin-session.pid";
  const fs::path fichier_code = bureau_->dossier() / "fin-session.code";
  fs::remove(fichier_pid);
  fs::remove(fichier_code);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct RendreLesOrphelins {
    ~RendreLesOrphelins() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  } rendre;
  const std::string script = "\"$0\" \"$@\" & p=$!; echo $p > '" + fichier_pid.string() + "'; wait $p; echo $? > '" +
                             fichier_code.string() + "'";
  pid_t pid = -1;
  {
    auto s = SessionWebDriver::ouvrir(
        bureau_->pilote(), bureau_->capacites_programme("/bin/sh", {"-c", script, ORISANDE_BINAIRE, "--automation"}));
    ASSERT_TRUE(s) << s.error();
    ASSERT_TRUE(s->attendre("document.readyState === 'complete' && window.orisande"));
    std::ifstream f(fichier_pid);
    f >> pid;
    ASSERT_GT(pid, 1) << "le script n'a pas noté le numéro du programme";
    // Le pilote répond parfois « no such window » : la fenêtre a déjà disparu quand il finit de
    // fermer la session. Ce qui compte ici est la sortie du programme.
    (void)s->fermer();
  }
  std::string code;
  std::optional<int> statut;  // statut d'attente, quand le programme est revenu au test
  const auto fin = std::chrono::steady_clock::now() + 30s;
  while (code.empty() && !statut && std::chrono::steady_clock::now() < fin) {
    std::ifstream f(fichier_code);
    std::getline(f, code);
    int st = 0;
    if (code.empty() && ::waitpid(pid, &st, WNOHANG) == pid) statut = st;
    if (code.empty() && !statut) std::this_thread::sleep_for(50ms);
  }
  if (code.empty() && !statut) {
    const bool encore = ::kill(pid, 0) == 0;
    if (encore) {
      ::kill(pid, SIGKILL);
      int st = 0;
      (void)::waitpid(pid, &st, 0);
    }
    FAIL() << (encore ? "le programme tourne encore 30 s après la fin de la session"
                      : "le programme a disparu sans que sa sortie puisse être observée");
  }
  if (statut) {
    EXPECT_FALSE(WIFSIGNALED(*statut)) << "programme tué par le signal " << WTERMSIG(*statut);
    ASSERT_TRUE(WIFEXITED(*statut));
    EXPECT_EQ(WEXITSTATUS(*statut), 0);
  } else {
    // Le shell note 128 + n pour un programme tué par le signal n (139 : accès mémoire fautif).
    EXPECT_EQ(code, "0");
  }
}

TEST_F(Fenetre, LaPageSeChargeEtMontreLaConfigurationParDefaut) {
  auto& s = ouvrir();
  auto adresse = s.adresse();
  ASSERT_TRUE(adresse) << adresse.error();
  EXPECT_EQ(*adresse, "orisande://app/index.html");
  EXPECT_EQ(valeur(s.executer("return document.title;")), "Orisande");
  // La page affiche ce que le pont lui a répondu : le formulaire tient la configuration par défaut.
  ASSERT_TRUE(s.attendre("document.body.dataset.pret === '1'"));
  const Json attendue = appeler("config_defaut");
  ASSERT_TRUE(attendue.contains("ok")) << attendue.dump();
  EXPECT_EQ(valeur(s.executer("return document.getElementById('date').value;")), attendue["ok"]["date"]);
  EXPECT_EQ(valeur(s.executer("return document.getElementById('deroulement').value;")), "sans_pasteur");
  EXPECT_EQ(valeur(s.executer("return document.querySelectorAll('.message').length;")), 0);

  // Un repère de couleur connue, à une place connue, et le fond de la page : deux images plus
  // tard, la capture doit montrer l'un et l'autre (une fenêtre vide ou pas encore peinte échoue).
  const Json fond = valeur(s.executer(R"(
    const repere = document.createElement("div");
    repere.style = "position:fixed;left:20px;top:30px;width:40px;height:40px;background:rgb(18,52,86);z-index:99999";
    document.body.append(repere);
    // Fond peint en bas à gauche : celui du premier élément non transparent sous ce point.
    for (let e = document.elementFromPoint(3, 856); e; e = e.parentElement) {
      const c = getComputedStyle(e).backgroundColor.match(/[\d.]+/g).map(Number);
      if (c.length < 4 || c[3] === 1) return c;
    }
    return null;)"));
  ASSERT_TRUE(s.executer_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0](true)));"));
  auto png = s.capture_png();
  ASSERT_TRUE(png) << png.error();
  ASSERT_GT(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto image = Image::depuis_png(*png);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->largeur, 1360);
  EXPECT_EQ(image->hauteur, 860);
  for (const auto& [x, y] : {std::pair{20, 30}, {40, 50}, {59, 69}}) {
    SCOPED_TRACE(fmt::format("repère ({}, {})", x, y));
    EXPECT_EQ(image->pixel(x, y), "#123456");
  }
  EXPECT_EQ(image->pixel(61, 71), image->pixel(62, 72)) << "le repère déborde de sa place";
  // Le fond de la page en bas à gauche : sa couleur, qui n'est pas le blanc d'une vue vide.
  ASSERT_TRUE(fond.is_array() && fond.size() >= 3) << fond.dump();
  const std::string couleur_fond =
      fmt::format("#{:02X}{:02X}{:02X}", fond[0].get<int>(), fond[1].get<int>(), fond[2].get<int>());
  EXPECT_NE(couleur_fond, "#FFFFFF");
  EXPECT_EQ(image->pixel(3, 856), couleur_fond);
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
  EXPECT_EQ(valeur(s.executer("return window.etatDialogue;")), "attente");
}

TEST_F(Fenetre, LaNavigationHorsDeLaPageEstRefusee) {
  auto& s = ouvrir();
  ASSERT_TRUE(s.executer("window.marque = 'toujours là'; window.location.href = 'https://exemple.org/'; return true;"));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(valeur(s.adresse()), "orisande://app/index.html");
  EXPECT_EQ(valeur(s.executer("return window.marque;")), "toujours là");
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
  EXPECT_EQ(valeur(s.adresse()), "orisande://app/index.html");
}

TEST_F(Fenetre, PleinEcranParLePont) {
  auto& s = ouvrir();
  EXPECT_EQ(appeler("infos_app")["ok"]["nom"], "Orisande");
  auto etat = [&] {
    return s.executer_async(
        "const fin = arguments[0]; window.orisande.estPleinEcran().then(fin, (e) => fin(String(e)));");
  };
  EXPECT_EQ(valeur(etat()), false);
  ASSERT_TRUE(s.executer_async("const fin = arguments[0]; window.orisande.pleinEcran(true).then(() => fin(true));"));
  EXPECT_TRUE(s.attendre("window.innerWidth === 1600 && window.innerHeight === 1000"));
  EXPECT_EQ(valeur(etat()), true);
  ASSERT_TRUE(s.executer_async("const fin = arguments[0]; window.orisande.pleinEcran(false).then(() => fin(true));"));
  EXPECT_TRUE(s.attendre("window.innerWidth < 1600"));
  EXPECT_EQ(valeur(etat()), false);
}

TEST_F(Fenetre, LeStockageLocalSeGardeDUnLancementALAutre) {
  const std::string essai = "essai-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  {
    auto& s = ouvrir();
    ASSERT_TRUE(s.executer("localStorage.setItem('orisande.essai', arguments[0]); return true;", {essai}));
    const auto fermee = s.fermer();
    ASSERT_TRUE(fermee) << fermee.error();
    session_.reset();
  }
  // Comme quand on rouvre Orisande : la copie fermée a fini d'écrire avant que la nouvelle lise.
  ASSERT_TRUE(bureau_->attendre_fin_des_fenetres(30s));
  auto& s = ouvrir();
  EXPECT_EQ(valeur(s.executer("return localStorage.getItem('orisande.essai');")), essai);
}

TEST_F(Fenetre, SousPilotageConfirmResteAuPilote) {
  auto& s = ouvrir();
  ASSERT_TRUE(s.executer("setTimeout(() => { window.reponse = confirm('Continuer ?'); }, 0); return true;"));
  std::optional<std::string> texte;
  for (int i = 0; i < 100 && !texte; ++i) {
    if (auto t = s.texte_dialogue())
      texte = *t;
    else
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(texte);
  EXPECT_EQ(*texte, "Continuer ?");
  ASSERT_TRUE(s.accepter_dialogue());
  EXPECT_TRUE(s.attendre("window.reponse === true"));
}

TEST(Lancement, SansEcranLeProgrammeSArreteAvecSonMessage) {
  // Ni X11 ni Wayland : GTK ne peut pas démarrer.
  test::DossierTemporaire d;
  const auto r = test::lancer_orisande({}, d.chemin(), {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreurs, "erreur au lancement de Orisande\naucun affichage (DISPLAY et WAYLAND_DISPLAY absents)\n");
}

}  // namespace
}  // namespace orisande::e2e
