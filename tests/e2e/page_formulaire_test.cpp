// Le formulaire de préparation dans la vraie fenêtre : démarrage, vérifications pendant la
// frappe, péricope, construction, export, enregistrement, messages, textes hostiles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <fstream>

#include "modele/config.hpp"
#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

using Formulaire = PageTest;

// Le dimanche qui vient (aujourd'hui si c'est dimanche), en heure locale.
std::string dimanche_qui_vient() {
  // Steps forward from today to Sunday, in local time. On a Sunday the offset is 0, so today
  // itself is returned.
  std::time_t t = std::time(nullptr);
  std::tm jour{};
  localtime_r(&t, &jour);
  // tm_wday counts from Sunday = 0; this shift makes Monday 0 and Sunday 6. A Wednesday gives (3 +
  // 6) % 7 = 2, so the next line adds 4 days and lands on Sunday.
  const int depuis_lundi = (jour.tm_wday + 6) % 7;
  jour.tm_mday += 6 - depuis_lundi;
  // Noon keeps the date stable: if the clocks change before that Sunday, mktime may move the time
  // by an hour, which from noon cannot reach another day.
  jour.tm_hour = 12;
  // Called for its side effect: tm_mday may have gone past the end of the month (30 + 4, for
  // instance), and mktime carries the excess into the month and year before the date is formatted.
  std::mktime(&jour);
  std::array<char, 16> texte{};
  std::strftime(texte.data(), texte.size(), "%Y-%m-%d", &jour);
  return texte.data();
}

TEST_F(Formulaire, LesModulesSeChargentEtLePremierLancementMontreLesValeursParDefaut) {
  ouvrir();
  // Les modules de la page sont bien servis par le schéma de l'application.
  EXPECT_EQ(js("return document.querySelector('script[type=module]').getAttribute('src');"), "js/app.js");
  EXPECT_EQ(js("return document.getElementById('date').value;"), dimanche_qui_vient());
  EXPECT_EQ(js("return document.getElementById('deroulement').value;"), "sans_pasteur");
  EXPECT_EQ(js("return document.getElementById('deroulement').selectedOptions[0].textContent;"), "Culte sans pasteur");
  EXPECT_EQ(js("return document.querySelector('[data-cantique=fin_actes]').value;"), "9:1");
  EXPECT_EQ(js("return document.getElementById('confession_de_foi').value;"), "apostolique");
  EXPECT_EQ(js("return document.getElementById('taille_minimale').value;"), "26");
  EXPECT_EQ(js("return document.getElementById('page_titre_cantiques').checked;"), true);
  EXPECT_EQ(js("return document.getElementById('refrain_apres_chaque_strophe').checked;"), true);
  EXPECT_EQ(texte("#logo_nom"), "Aucun logo");
  EXPECT_EQ(texte("#slide"), "L'aperçu apparaîtra ici.");
  // Checks are shown asynchronously. The "9:1" default guarantees that this field ends up with
  // some text, so its line serves as the signal that the results below can be read.
  attendre("document.querySelector('[data-cantique=fin_actes] + .verif').textContent !== ''");
  EXPECT_EQ(texte("[data-cantique=prelude] + .verif"), "— non défini —");
  // An empty offerings field leaves its line blank, unlike the empty prelude just above, which
  // says it is not defined.
  EXPECT_EQ(texte("[data-cantique=offrandes] + .verif"), "");
  EXPECT_EQ(texte("[data-info=lecture_predication]"),
            "Référence libre : Livre chapitre:versets (ex. Jean 5:1-14, 1 Pierre 2:1-5)");
}

TEST_F(Formulaire, UneSaisieRapideNeVerifieQueLaDerniereValeurUneSeuleFois) {
  // Both tests that count server requests open the page with sans_cache.
  ouvrir({.sans_cache = true});
  saisir("cantique_evangile", "515");
  attendre("document.querySelector('[data-cantique=evangile] + .verif').textContent.startsWith('515 · ')");
  // 5 and 51 are the prefixes passed through while typing 515. Zero requests for them shows that
  // the page waits for the typing to settle, and the count of 1 for 515 that it does not ask
  // twice.
  EXPECT_EQ(serveur_->requetes("/v1/hira/mg/5"), 0);
  EXPECT_EQ(serveur_->requetes("/v1/hira/mg/51"), 0);
  EXPECT_EQ(serveur_->requetes("/v1/hira/mg/515"), 1);
  // Une strophe choisie parmi plusieurs s'annonce ; un cantique entier, non.
  EXPECT_EQ(texte("[data-cantique=evangile] + .verif"), "515 · Hira 515 (texte de démonstration)");
  saisir("cantique_evangile", "5:1-2");
  // The space after the 5 matters: the line still reads "515 · ..." from the previous entry, and a
  // bare "5" prefix would match that old text at once.
  attendre("document.querySelector('[data-cantique=evangile] + .verif').textContent.startsWith('5 · ')");
  EXPECT_EQ(texte("[data-cantique=evangile] + .verif"), "5 · Hira 5 (texte de démonstration) (str. 1,2)");
}

TEST_F(Formulaire, LeChampDesOffrandesSeDecoupeEnListe) {
  ouvrir();
  // Mixes both separators, a space and an empty item on purpose: "603; 12,,5" must give three
  // entries, with nothing for the gap between the two commas.
  saisir("cantique_offrandes", "603; 12,,5");
  // Each hymn is shown as "number · title" and the hymns are joined by the same " · ", so three
  // complete results split into 6 pieces. A smaller count means that some are still to come.
  attendre("document.querySelector('[data-cantique=offrandes] + .verif').textContent.split(' · ').length >= 6");
  // The stored configuration holds the split list, as strings, and not the raw text of the field.
  EXPECT_EQ(js("return JSON.parse(localStorage.getItem('orisande.config')).cantiques.offrandes;"),
            Json::array({"603", "12", "5"}));
  EXPECT_EQ(texte("[data-cantique=offrandes] + .verif"),
            "603 · Hira 603 (texte de démonstration) · 12 · Hira 12 (texte de démonstration) · "
            "5 · Hira 5 (texte de démonstration)");
  // Une spécification inconnue marque la ligne en erreur sans effacer les autres.
  saisir("cantique_offrandes", "12, 9999");
  attendre("document.querySelector('[data-cantique=offrandes] + .verif').classList.contains('erreur')");
  // 12 keeps its result and the ✗ part follows in the order typed. StartsWith leaves the wording
  // of the error open.
  EXPECT_THAT(texte("[data-cantique=offrandes] + .verif"),
              ::testing::StartsWith("12 · Hira 12 (texte de démonstration) · ✗ "));
}

TEST_F(Formulaire, UneReponseLenteNEcrasePasUneReponsePlusRecente) {
  // The slow reply carries the real demo content for hymn 13, so it is one the page could display.
  // With an invalid body, the test could pass without proving that late replies are dropped.
  serveur_->repondre("/v1/hira/mg/13",
                     test::ReponseScriptee::lente(2500ms, test::lire_texte(demo_->chemin() / "v1/hira/mg/13.json")));
  ouvrir({.sans_cache = true});
  saisir("cantique_finale", "13");
  // La vérification de 13 est partie (lente) quand on tape 12.
  attendre("document.querySelector('[data-cantique=finale] + .verif').classList.contains('attente')");
  saisir("cantique_finale", "12");
  // 12 must show up while 13 is still pending; the sleep that follows then outlasts the 2.5 s
  // delay, because 13 was requested before it began.
  attendre("document.querySelector('[data-cantique=finale] + .verif').textContent.startsWith('12 · ')");
  // La réponse de 13 arrive ensuite (2,5 s après la demande) : elle ne remplace pas celle de 12.
  std::this_thread::sleep_for(3s);
  // Proves that the race took place: if 13 had never been requested, the final text would be right
  // for the wrong reason.
  EXPECT_EQ(serveur_->requetes("/v1/hira/mg/13"), 1);
  EXPECT_EQ(texte("[data-cantique=finale] + .verif"), "12 · Hira 12 (texte de démonstration)");
}

TEST_F(Formulaire, UneDateSansPericopeProposeLesDatesDuMois) {
  ouvrir();
  // Setting value from a script does not fire change, so the event is dispatched by hand for the
  // page to react.
  js("const d = document.getElementById('date'); d.value = '2025-12-22'; d.dispatchEvent(new Event('change'));");
  attendre("document.getElementById('pericope').classList.contains('erreur')");
  EXPECT_EQ(texte("#pericope"), "Pas de péricope le 2025-12-22. Dates de ce mois : 07, 14, 21, 25, 26, 28");
  // The suggested dates are links. Following one must change the date field as well as the
  // message, which the next checks confirm.
  cliquer("#pericope a[data-date='2025-12-21']");
  // The prefix stops just before the apostrophe of "l'Avent", which would close the single-quoted
  // JavaScript string.
  attendre("document.getElementById('pericope').textContent.startsWith('4e dimanche de l')");
  EXPECT_EQ(js("return document.getElementById('date').value;"), "2025-12-21");
  EXPECT_THAT(texte("#pericope"), HasSubstr("Alahady faha-4 amin'ny Advento"));
  // The appointed reading appears as a placeholder: the field itself stays empty, so a suggestion
  // is not mistaken for a free reading that was typed in.
  EXPECT_EQ(js("return document.getElementById('lecture_epitre').placeholder;"), "péricope : 2 Timothée 3 : 14-17");
  // The computed style is always given in rgb() form, however the stylesheet writes the colour.
  // The value here is a violet.
  EXPECT_EQ(js("return getComputedStyle(document.getElementById('pericope')).borderLeftColor;"), "rgb(91, 42, 134)");
}

TEST_F(Formulaire, UneConstructionMontreSesPointsAVerifierAuDessusDuMessageOk) {
  ouvrir();
  Json config = culte_exemple();
  // Emptying one hymn forces a skipped step, so the build has at least one point to report.
  config["cantiques"]["finale"] = "";
  remplir(config);
  construire();
  attendre("document.querySelectorAll('#messages .message').length === 2");
  // querySelectorAll follows document order, so this array checks the position too: the alert
  // comes before the success message.
  EXPECT_EQ(js("return [...document.querySelectorAll('#messages .message')].map((m) => m.className);"),
            Json::array({"message alerte", "message ok"}));
  EXPECT_EQ(texte("#messages .message.alerte b"), "À vérifier :");
  // Contains allows for other points in the list; the test relies on the one it caused.
  EXPECT_THAT(js("return [...document.querySelectorAll('#messages .alerte li')].map((l) => l.textContent);"),
              ::testing::Contains(Json("Aucun cantique indiqué, étape ignorée : Cantique final.")));
  // MatchesRegex has to match the whole text, hence the escaped parentheses and final dot. The
  // slide count is left open.
  EXPECT_THAT(texte("#messages .message.ok"),
              ::testing::MatchesRegex("[0-9]+ slides — 4e dimanche de l'Avent \\(Dimanche 21 décembre 2025\\)\\."));
  EXPECT_EQ(texte("#btn_construire"), "Construire l'aperçu");
}

TEST_F(Formulaire, LaConstructionMontreLAvancementDesTelechargements) {
  // Slows each reply so that the downloads last long enough for progress to be seen.
  serveur_->retarder_chaque_reponse(150ms);
  ouvrir();
  remplir(culte_exemple());
  // L'avancement arrive par un événement de la fenêtre, pendant que la construction attend.
  js("window.__vus = []; new MutationObserver(() => window.__vus.push(document.getElementById('progression')"
     ".textContent)).observe(document.getElementById('progression'), { childList: true, characterData: true, subtree: true });");
  // The observer must already be in place here, since it records nothing that happened before it
  // was attached.
  construire();
  // Clearing the line is a change too and gets recorded as an empty text, so those entries are
  // dropped before the format check.
  const Json vus = js("return window.__vus.filter((t) => t !== '');");
  // ASSERT rather than EXPECT: back() below must not be called on an empty array.
  ASSERT_TRUE(vus.is_array() && !vus.empty()) << vus.dump();
  for (const auto& t : vus)
    EXPECT_THAT(t.get<std::string>(), ::testing::MatchesRegex("Téléchargement des textes… [0-9]+/[0-9]+"));
  const std::string dernier = vus.back().get<std::string>();
  const auto barre = dernier.rfind('/');
  // Compares the two numbers around the slash: for "… 12/12", the first substr runs from after the
  // last space up to the slash and the second takes the rest. Equal values mean that progress
  // reached its total.
  EXPECT_EQ(dernier.substr(dernier.rfind(' ') + 1, barre - dernier.rfind(' ') - 1), dernier.substr(barre + 1));
  // Une fois la construction finie, la ligne s'efface.
  EXPECT_EQ(texte("#progression"), "");
}

TEST_F(Formulaire, AuDelaDeQuatreMessagesLesPlusAnciensDisparaissent) {
  ouvrir();
  // Each press below reloads the pericope, so the initial load has to finish first.
  attendre("!document.getElementById('pericope').textContent.startsWith('Chargement')");
  for (int i = 1; i <= 6; ++i) {
    // Le bouton du panneau, actionné comme au clavier : chaque pression recharge aussi la péricope.
    js("document.getElementById('btn_cache').click();");
    // From the fifth press on, the count stays at 4 and no longer shows that a message arrived.
    // The first message is therefore also required to lack the mark set at the end of the previous
    // round, which works because new messages are inserted at the top.
    attendre("document.querySelectorAll('#messages .message').length === " + std::to_string(std::min(i, 4)) +
             " && document.querySelector('#messages .message').dataset.vu !== '1'");
    // Marks the current newest message. Once another is placed above it, querySelector returns the
    // new one, which has no mark.
    js("document.querySelector('#messages .message').dataset.vu = '1';");
  }
  EXPECT_EQ(js("return document.querySelectorAll('#messages .message').length;"), 4);
  EXPECT_THAT(texte("#messages .message"),
              ::testing::MatchesRegex("[0-9]+ fichiers? de cache supprimés?\\. Les données seront rechargées .*"));
}

TEST_F(Formulaire, LExportEcritLeFichierEtProposeDeLOuvrir) {
  ouvrir();
  remplir(culte_exemple());
  // Un dialogue annulé ne laisse aucun message.
  repondre_dialogues({""});
  cliquer("#btn_exporter");
  // A cancelled dialog produces no message to wait for, so the button becoming active again is the
  // sign that the export has ended.
  attendre("!document.getElementById('btn_exporter').disabled");
  EXPECT_EQ(js("return document.querySelectorAll('#messages .message').length;"), 0);

  // The spaces in the name also test that the path reaches the launcher in one piece.
  const fs::path sortie = dossier_->chemin() / "culte du 21.pptx";
  repondre_dialogues({sortie.string()});
  cliquer("#btn_exporter");
  attendre("document.querySelector('#messages .message.ok')", 180s);
  ASSERT_TRUE(fs::is_regular_file(sortie));
  // A PPTX is a ZIP archive, and these four bytes are the signature of its first entry.
  EXPECT_EQ(test::lire_texte(sortie).substr(0, 4), std::string("PK\x03\x04"));
  EXPECT_THAT(texte("#messages .message.ok"), HasSubstr("PPTX enregistré ("));
  // A plain value given to EXPECT_THAT means equality: the code element must hold the full path
  // and nothing else.
  EXPECT_THAT(texte("#messages .message.ok code"), sortie.string());
  EXPECT_EQ(js("return [...document.querySelectorAll('#messages .ok button')].map((b) => b.textContent);"),
            Json::array({"Afficher dans le dossier", "Ouvrir"}));
  cliquer("#messages .ok button[data-action=ouvrir]");
  // The launcher runs outside the page, so there is no DOM change to wait for. Its trace is polled
  // for up to 50 × 100 ms, about 5 s, and the check below then prints it if the path is absent.
  for (int i = 0; i < 50 && bureau_->trace_lanceur().find(sortie.string()) == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_THAT(bureau_->trace_lanceur(), HasSubstr(sortie.string()));
}

TEST_F(Formulaire, LesImpressionsEcriventLeurPdfEtProposentDeLOuvrir) {
  ouvrir();
  remplir(culte_exemple());
  // One row per print button: its selector, the file name to answer in the dialog, and the start
  // of the message expected before the path.
  struct Cas {
    const char* bouton;
    const char* fichier;
    const char* annonce;
  };
  for (const Cas& c : {Cas{"#btn_imprimer_programme", "programme du 21.pdf", "Programme enregistré : "},
                       Cas{"#btn_imprimer_livret", "chants du 21.pdf", "Livret des chants enregistré : "}}) {
    SCOPED_TRACE(c.bouton);
    // Without this, the success message of the first round would satisfy the wait of the second
    // before its PDF was written.
    js("document.getElementById('messages').replaceChildren();");
    const fs::path sortie = dossier_->chemin() / c.fichier;
    repondre_dialogues({sortie.string()});
    cliquer(c.bouton);
    attendre("document.querySelector('#messages .message.ok')", 180s);
    ASSERT_TRUE(fs::is_regular_file(sortie));
    EXPECT_EQ(test::lire_texte(sortie).substr(0, 5), "%PDF-");
    EXPECT_THAT(texte("#messages .message.ok"), HasSubstr(c.annonce + sortie.string()));
    EXPECT_EQ(js("return [...document.querySelectorAll('#messages .ok button')].map((b) => b.textContent);"),
              Json::array({"Afficher dans le dossier", "Ouvrir"}));
  }
}

TEST_F(Formulaire, EnregistrerPuisChargerRemplitLeFormulaire) {
  ouvrir();
  remplir(culte_exemple());
  const fs::path fichier = dossier_->chemin() / "culte.json";
  repondre_dialogues({fichier.string()});
  cliquer("#btn_sauver");
  attendre("document.querySelector('#messages .message.ok')");
  EXPECT_EQ(texte("#messages .message.ok"), "Culte enregistré : " + fichier.string());
  // Read from the file itself: the offerings are saved as a list of strings, while the form shows
  // them as "50, 300".
  EXPECT_EQ(Json::parse(test::lire_texte(fichier))["cantiques"]["offrandes"], Json::array({"50", "300"}));

  // Un autre culte remplace le formulaire, puis le fichier le rétablit.
  remplir(Json{{"date", "2025-12-07"}, {"cantiques", {{"prelude", "12"}}}, {"lecture_epitre", "Romains 8:18-25"}});
  // Filling in a free reading opens the section that holds it, so the value is not hidden from the
  // user.
  EXPECT_EQ(js("return document.getElementById('lectures_libres').open;"), true);
  repondre_dialogues({fichier.string()});
  cliquer("#btn_charger");
  // Compares the whole text because the "Culte enregistré" message also has the ok class; waiting
  // for the class alone could succeed before the file is loaded.
  attendre("document.querySelector('#messages .message.ok').textContent === 'Culte chargé.'");
  EXPECT_EQ(js("return document.getElementById('date').value;"), "2025-12-21");
  EXPECT_EQ(js("return document.querySelector('[data-cantique=prelude]').value;"), "1");
  EXPECT_EQ(js("return document.querySelector('[data-cantique=offrandes]').value;"), "50, 300");
  EXPECT_EQ(js("return document.getElementById('paroisse').value;"), "Paroisse de démonstration");
  // Loading replaces the form and does not merge into it: the "Romains 8:18-25" entered above must
  // not survive.
  EXPECT_EQ(js("return document.getElementById('lecture_epitre').value;"), "");
  // The loaded service is also written to the browser storage, from which the form is restored at
  // the next start.
  EXPECT_EQ(js("return JSON.parse(localStorage.getItem('orisande.config')).cantiques.prelude;"), "1");
}

TEST_F(Formulaire, UnTexteHostileDeLApiSAfficheCommeTexte) {
  // Le programme retire les balises fermées des titres ; une balise laissée ouverte, des
  // guillemets et une esperluette arrivent jusqu'à la page.
  const std::string titre = "Louange & \"joie\" <img src=x onerror=window.pirate=1 alt=";
  // The reply is scripted before the page opens. Going through Json and dump() escapes the quotes
  // of the title, so it arrives intact inside valid JSON.
  serveur_->repondre(
      "/v1/hira/mg/13",
      test::ReponseScriptee::json(
          200,
          Json{{"number", 13},
               {"language", "mg"},
               {"title", titre},
               {"author", ""},
               {"stanzas",
                Json::array(
                    {{{"marker", "1"}, {"lines", Json::array({"a"})}, {"is_refrain", false}, {"is_reminder", false}}})}}
              .dump()));
  ouvrir();
  saisir("cantique_prelude", "13");
  attendre("document.querySelector('[data-cantique=prelude] + .verif').textContent.startsWith('13 · ')");
  // Exact equality on the displayed text: a title parsed as HTML would lose its <img part, and one
  // escaped twice would show entities.
  EXPECT_EQ(texte("[data-cantique=prelude] + .verif"), "13 · " + titre);
  EXPECT_EQ(js("return document.querySelectorAll('.panneau img, .panneau script').length;"), 0);
  // Compared inside the page so that a plain boolean comes back, undefined having no JSON form.
  // The variable would exist if the onerror handler had run.
  EXPECT_EQ(js("return window.pirate === undefined;"), true);
}

TEST_F(Formulaire, LaConfigurationSurvitAUnRedemarrage) {
  // Both openings share this data folder, which is what makes the second one a restart and not a
  // first launch.
  const fs::path donnees = dossier_->chemin() / "donnees-partagees";
  ouvrir({.donnees = donnees});
  saisir("cantique_prelude", "28");
  js("const p = document.getElementById('paroisse'); p.value = 'Église de Tours'; p.dispatchEvent(new Event('change'));");
  // The page must have stored the new value before it is reopened, otherwise the restart would
  // race with the save.
  attendre("JSON.parse(localStorage.getItem('orisande.config')).cantiques.prelude === '28'");
  ouvrir({.donnees = donnees});
  EXPECT_EQ(js("return document.querySelector('[data-cantique=prelude]').value;"), "28");
  EXPECT_EQ(js("return document.getElementById('paroisse').value;"), "Église de Tours");
}

TEST_F(Formulaire, HorsDeLApplicationChaqueAppelDonneUneErreurFrancaise) {
  ouvrir();
  // Un cadre n'a pas l'interface du programme : la même page y démarre sans elle.
  js("const f = document.createElement('iframe'); f.id = 'cadre'; f.src = 'index.html'; document.body.append(f);");
  // While the frame loads, contentDocument or its body may be missing. The optional chaining then
  // gives undefined, which is not '1', so the wait goes on without raising an error.
  attendre("document.getElementById('cadre').contentDocument?.body?.dataset.pret === '1'");
  const std::string attendu =
      "L'interface native d'Orisande est indisponible : cette page doit être ouverte par l'application Orisande.";
  EXPECT_EQ(
      js("return document.getElementById('cadre').contentDocument.querySelector('#messages .erreur').textContent;"),
      attendu);
  // Le formulaire reste utilisable : la configuration de secours est en place.
  EXPECT_EQ(js("return document.getElementById('cadre').contentDocument.getElementById('deroulement').options.length;"),
            0);
  // undefined inside the page comes back from the driver as JSON null, hence the comparison with
  // nullptr.
  EXPECT_EQ(js("return document.getElementById('cadre').contentWindow.orisande;"), nullptr);
}

// Comparaison sans l'ordre des membres : le pilote rend les objets dans l'ordre de son choix.
nlohmann::json sans_ordre(const Json& v) { return nlohmann::json::parse(v.dump()); }

// Les modules purs de la page, dans le moteur de la fenêtre.
TEST_F(Formulaire, ModulesPurs) {
  ouvrir();
  // The imports are promises, so the script hands over its result through the callback passed as
  // last argument. Everything is gathered into one object and checked from the C++ side below.
  const Json r = js_async(R"(
    const fin = arguments[arguments.length - 1];
    Promise.all([import("./js/config.js"), import("./js/texte.js"), import("./js/paragraphes.js"),
                 import("./js/dates.js"), import("./js/signalements.js"), import("./js/dessin_slide.js")])
      .then(([c, t, p, d, s, dessin]) => {
      const colonne = (taille) => {
        const html = dessin.htmlSlide({ slides: [] }, { contenu: { type: "bilingue", taille, fr: [], mg: [] } }, 0);
        return /--taille-intro:([0-9.]+);--taille-numero:([0-9.]+)/.exec(html).slice(1).map(Number);
      };
      fin({
        planchers: [colonne(12), colonne(26), colonne(72)],
        dates: ["2026-12-20", "2026-02-29", "2024-02-29", "0026-12-20", "2026-12-2", "", "2200-01-01"].map(c.dateComplete),
        dimanches: ["2026-12-15", "2026-12-20", "2026-12-27", "2027-02-28"].map(d.prochainDimanche),
        enFrancais: [d.dateEnFrancais("2026-12-13"), d.dateEnFrancais("2026-11-01", { annee: false })],
        pluriels: [t.pluriel(0, "slide"), t.pluriel(1, "slide"), t.pluriel(2, "fichier supprimé", "fichiers supprimés")],
        ranges: s.rangerAvertissements(
          ["A (99) : introuvable", "Cantique 9 : pas de FR.", "Prélude : aucun", "Cantique 9 : pas de FR.", "Final : aucun", "Logo"],
          [{ genre: "echec", champ: "cantique_a", etape: "A" }, { genre: "note", champ: null, etape: "" },
           { genre: "vide", champ: "cantique_prelude", etape: "Prélude" }, { genre: "note", champ: null, etape: "" },
           { genre: "vide", champ: "cantique_finale", etape: "Final" }]),
        liste: c.separerListe(" 603 ;; 12 , ,5;"),
        vide: c.separerListe(""),
        repli: c.configRepli(),
        gardee: [c.lireConfigGardee("{pas du json"), c.lireConfigGardee("[1]"), c.lireConfigGardee('{"date":"x"}')],
        anneeMois: c.anneeMois("2025-6-01"),
        esc: [t.esc(`<a href="x">&amp;</a>`), t.esc(null), t.esc(undefined), t.esc(3)],
        normaliser: t.normaliser("Prière ÉPÎTRE"),
        lignes: p.lignesDepuisParas([
          { texte: "Lisons.", style: "intro", numero: null },
          { texte: "Au commencement", style: "verset", numero: 1 },
          { texte: "sans numéro", style: "verset", numero: null },
          { texte: "Gloire", style: "ligne", numero: null },
        ]),
      });
    });
  )");
  // Indication et numéro de verset : 4 et 6 points sous le texte, jamais sous 18 et 16 (comme l'export).
  EXPECT_EQ(r["planchers"], Json::parse("[[18, 16], [22, 20], [68, 66]]"));
  // In input order: 2026 is not a leap year but 2024 is, so February 29 exists only in the latter.
  // Years 0026 and 2200 are refused although well formed, and so are a one-digit day and an empty
  // text.
  EXPECT_EQ(r["dates"], Json::parse("[true, false, true, false, false, false, false]"));
  // Tuesday the 15th moves to the 20th; the other three dates are Sundays already and come back
  // unchanged.
  EXPECT_EQ(r["dimanches"], Json::parse(R"(["2026-12-20", "2026-12-20", "2026-12-27", "2027-02-28"])"));
  EXPECT_EQ(r["enFrancais"], Json::parse(R"(["dimanche 13 décembre 2026", "dimanche 1er novembre"])"));
  // French keeps the singular for 0 as well as for 1. From 2 on, the explicit plural is used when
  // one is given.
  EXPECT_EQ(r["pluriels"], Json::parse(R"(["0 slide", "1 slide", "2 fichiers supprimés"])"));
  // Warnings and reports are paired by position. The repeated hymn 9 remark appears once, empty
  // steps are reduced to their names, and "Logo", the sixth text facing only five reports, is
  // still kept as a remark.
  EXPECT_EQ(sans_ordre(r["ranges"]), nlohmann::json::parse(R"({
    "echecs": [{"texte": "A (99) : introuvable", "champ": "cantique_a"}],
    "remarques": ["Cantique 9 : pas de FR.", "Logo"],
    "vides": ["Prélude", "Final"]})"));
  EXPECT_EQ(r["liste"], Json::array({"603", "12", "5"}));
  // An empty field gives an empty list, not a list holding one empty string.
  EXPECT_EQ(r["vide"], Json::array());
  // La configuration de secours de la page est celle du programme : mêmes membres, mêmes défauts.
  EXPECT_EQ(sans_ordre(r["repli"]), sans_ordre(modele::config_en_json(modele::Config{})));
  // Pins the actual value: the comparison above would still pass if both sides changed together.
  EXPECT_EQ(r["repli"]["cantiques"]["fin_actes"], "9:1");
  // Broken JSON and a JSON array both give null. An object is accepted without looking at its
  // members: "x" is no date, yet it is returned as is.
  EXPECT_EQ(r["gardee"], Json::parse(R"([null, null, {"date":"x"}])"));
  // The month may have a single digit, and both parts come back as numbers.
  EXPECT_EQ(sans_ordre(r["anneeMois"]), nlohmann::json::parse(R"({"annee":2025,"mois":6})"));
  // An entity already present is escaped again, so "&amp;" is displayed literally. null and
  // undefined become empty text, not the words "null" or "undefined".
  EXPECT_EQ(r["esc"], Json::array({"&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;", "", "", "3"}));
  EXPECT_EQ(r["normaliser"], "priere epitre");
  // One line per paragraph: "§" marks an introduction, a verse starts with its number if it has
  // one, and an unnumbered verse is written like an ordinary line.
  EXPECT_EQ(r["lignes"], "§Lisons.\n1 Au commencement\nsans numéro\nGloire");
}

}  // namespace
}  // namespace orisande::e2e
