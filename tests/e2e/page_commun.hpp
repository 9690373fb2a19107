#pragma once
// Ce que partagent les tests de la page : un bureau virtuel pour la suite, une API de test sur
// 127.0.0.1 qui sert les données de démonstration, et une fenêtre d'Orisande par test, avec ses
// propres dossiers (stockage local, cache, configuration) et son fichier de réponses aux dialogues.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bureau_virtuel.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"
#include "webdriver.hpp"

namespace orisande::e2e {

namespace fs = std::filesystem;

/// Dossier des données de démonstration livrées avec le programme.
inline fs::path dossier_demo() { return fs::path(ORISANDE_FIXTURES) / ".." / ".." / "donnees" / "demo"; }

/// Copie les documents de démonstration (sans extension) dans `cible` sous les noms que sert
/// l'API de test (chemin + « .json »).
inline void copier_demo_pour_serveur(const fs::path& cible) {
  for (const auto& e : fs::recursive_directory_iterator(dossier_demo())) {
    if (!e.is_regular_file() || e.path().extension() == ".md") continue;
    const fs::path relatif = fs::relative(e.path(), dossier_demo());
    fs::create_directories((cible / relatif).parent_path());
    fs::copy_file(e.path(), cible / (relatif.string() + ".json"), fs::copy_options::overwrite_existing);
  }
}

/// Le culte d'exemple livré avec le programme (un cantique à chaque moment).
inline Json culte_exemple() {
  return Json::parse(test::lire_texte(fs::path(ORISANDE_FIXTURES) / ".." / ".." / "exemples" / "culte.json"));
}

/// Une fenêtre d'Orisande ouverte par un test.
struct OptionsPage {
  /// Dossier des données de la fenêtre (stockage local) ; vide : un dossier neuf du test.
  fs::path donnees{};
  /// Sans cache disque : chaque vérification atteint l'API de test.
  bool sans_cache = false;
  /// Arguments ajoutés après ceux du pilotage (un culte à ouvrir, par exemple).
  std::vector<std::string> arguments{};
};

class PageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparer_bureau(Ecrans::un); }

  /// Les données de démonstration pour l'API de test, et le bureau (un écran ou deux).
  static void preparer_bureau(Ecrans ecrans) {
    demo_ = std::make_unique<test::DossierTemporaire>();
    copier_demo_pour_serveur(demo_->chemin());
    auto b = BureauVirtuel::demarrer(ecrans);
    if (b) {
      bureau_ = std::move(*b);
    } else {
      probleme_ = b.error();
    }
  }
  static void TearDownTestSuite() {
    bureau_.reset();
    demo_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(bureau_) << probleme_;
    serveur_ = std::make_unique<test::ServeurApi>(demo_->chemin());
    dossier_ = std::make_unique<test::DossierTemporaire>();
    reponses_ = dossier_->chemin() / "reponses-dialogues";
    test::ecrire_texte(reponses_, "");
  }

  void TearDown() override {
    if (session_) (void)session_->fermer();
    session_.reset();
  }

  /// Ouvre une fenêtre sur l'API de test et attend que la page ait démarré.
  SessionWebDriver& ouvrir(const OptionsPage& options = {}) {
    if (session_) (void)session_->fermer();
    session_.reset();
    const fs::path racine = dossier_->chemin();
    const fs::path donnees = options.donnees.empty() ? racine / "donnees" : options.donnees;
    fs::create_directories(donnees);
    fs::create_directories(racine / "config");
    fs::path cache = racine / "cache";
    if (options.sans_cache) {
      // Un fichier à la place du dossier : aucun document ne peut être gardé.
      cache = racine / "pas-de-cache";
      test::ecrire_texte(cache, "");
    } else {
      fs::create_directories(cache);
    }
    Json args = Json::array({"ORISANDE_API=" + serveur_->base(), "XDG_DATA_HOME=" + donnees.string(),
                             "XDG_CACHE_HOME=" + cache.string(), "XDG_CONFIG_HOME=" + (racine / "config").string(),
                             ORISANDE_BINAIRE, "--automation", "--reponses-dialogues", reponses_.string()});
    for (const auto& a : options.arguments) args.push_back(a);
    const Json capacites = {
        {"capabilities",
         {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", "/usr/bin/env"}, {"args", args}}}}}}}};
    auto s = SessionWebDriver::ouvrir(bureau_->pilote(), capacites);
    if (!s) throw std::runtime_error("session : " + s.error());
    session_.emplace(std::move(*s));
    if (!session_->attendre("document.body && document.body.dataset.pret === '1'", std::chrono::seconds(120))) {
      throw std::runtime_error("la page n'a pas démarré");
    }
    // Les lignes de vérification passent à la ligne : tant que leurs réponses arrivent, le
    // panneau bouge encore, et un clic pourrait tomber à côté de sa cible.
    (void)session_->attendre(
        "!document.getElementById('pericope').textContent.startsWith('Chargement') && "
        "!document.querySelector('.verif.attente')",
        std::chrono::seconds(60));
    return *session_;
  }

  /// Exécute `script` dans la page ; sa valeur, ou un échec du test avec l'erreur du pilote.
  Json js(const std::string& script, const Json& arguments = Json::array()) {
    return valeur_du_script(session_->executer(script, arguments), script);
  }

  /// Comme `js`, pour un script qui appelle `arguments[arguments.length - 1]` avec sa valeur.
  Json js_async(const std::string& script, const Json& arguments = Json::array()) {
    return valeur_du_script(session_->executer_async(script, arguments), script);
  }

  static Json valeur_du_script(const Resultat<Json>& r, const std::string& script) {
    if (r) return *r;
    ADD_FAILURE() << "script : " << r.error() << "\n" << script;
    return Json();
  }

  /// Attend qu'une expression devienne vraie ; échec du test sinon. Le délai est large : sur une
  /// machine très chargée, WebKit peut mettre des dizaines de secondes à peindre et répondre.
  bool attendre(const std::string& expression, std::chrono::milliseconds delai = std::chrono::seconds(120)) {
    const bool ok = session_->attendre(expression, delai);
    EXPECT_TRUE(ok) << "attendu : " << expression;
    return ok;
  }

  /// Un vrai clic sur l'élément `selecteur`.
  void cliquer(const std::string& selecteur) {
    auto r = session_->cliquer(selecteur);
    EXPECT_TRUE(r) << selecteur << " : " << (r ? "" : r.error());
  }

  /// Texte visible de l'élément `selecteur`.
  std::string texte(const std::string& selecteur) {
    const Json v = js("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;",
                      Json::array({selecteur}));
    return v.is_string() ? v.get<std::string>() : std::string("<absent: " + selecteur + ">");
  }

  /// Saisit `valeur` dans le champ `id` comme au clavier : un événement « input » par caractère.
  void saisir(const std::string& id, const std::string& valeur) {
    js(R"(
      const champ = document.getElementById(arguments[0]);
      champ.focus();
      champ.value = "";
      for (const c of arguments[1]) {
        champ.value += c;
        champ.dispatchEvent(new Event("input", { bubbles: true }));
      }
    )",
       Json::array({id, valeur}));
  }

  /// Une touche reçue par l'élément qui a le focus (ou le document).
  void touche(const std::string& nom) {
    js("(document.activeElement || document.body).dispatchEvent("
       "new KeyboardEvent('keydown', { key: arguments[0], bubbles: true, cancelable: true }));",
       Json::array({nom}));
  }

  /// De vraies touches du clavier, ensemble (un accord), vers l'élément qui a le focus.
  void appuyer(const std::vector<std::string>& accord) {
    auto r = session_->appuyer(accord);
    EXPECT_TRUE(r) << (r ? "" : r.error());
  }

  /// Les prochaines réponses des dialogues de fichier, une par dialogue (vide : annulé).
  void repondre_dialogues(const std::vector<std::string>& reponses) {
    std::string texte;
    for (const auto& r : reponses) texte += r + "\n";
    test::ecrire_texte(reponses_, texte);
  }

  /// Remplit le formulaire avec la configuration `config` comme un chargement de fichier, puis
  /// attend la fin des vérifications (péricope, cantiques, lectures) : un clic ne doit pas tomber
  /// pendant que le panneau change encore.
  void remplir(const Json& config) {
    js_async(R"(
      const fin = arguments[arguments.length - 1];
      import("./js/vues/formulaire.js").then((m) => { m.remplirFormulaire(arguments[0]); m.garderConfig(m.lireFormulaire()); fin(true); });
    )",
             Json::array({config}));
    attendre(
        "!document.getElementById('pericope').textContent.startsWith('Chargement') && "
        "!document.querySelector('.verif.attente')");
  }

  /// Construit l'aperçu par le bouton et attend son message.
  void construire() {
    cliquer("#btn_construire");
    attendre("!document.getElementById('btn_construire').disabled && document.querySelector('#messages .message')",
             std::chrono::seconds(180));
  }

  /// Ouvre une fenêtre et construit le culte d'exemple (122 slides sur les données de démonstration).
  void construire_exemple() {
    ouvrir();
    remplir(culte_exemple());
    construire();
    ASSERT_TRUE(attendre("document.getElementById('compteur').textContent === '1 / 122'"));
  }

  static inline std::unique_ptr<BureauVirtuel> bureau_;
  static inline std::unique_ptr<test::DossierTemporaire> demo_;
  static inline std::string probleme_;
  std::unique_ptr<test::ServeurApi> serveur_;
  std::unique_ptr<test::DossierTemporaire> dossier_;
  fs::path reponses_;
  std::optional<SessionWebDriver> session_;
};

}  // namespace orisande::e2e
