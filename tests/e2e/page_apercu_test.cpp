// L'aperçu dans la vraie fenêtre : navigation au clavier, plan et filtre, taille et éditeur de
// slide, projection, boîte « À propos », et corrections qui vont jusqu'au fichier exporté.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

class Apercu : public PageTest {
 protected:
  /// Index de la première slide dont le contenu vérifie `condition` (expression sur `s`).
  int premiere_slide(const std::string& condition) {
    // The condition is pasted into the body of an arrow function, so it must be a JavaScript
    // expression on `s`. The script calls window.__etat, which exists after exposer_etat has run
    // in the current page. No match gives -1, as does a result that is not an integer.
    const Json i = js("return window.__etat().deck.slides.findIndex((s) => " + condition + ");");
    return i.is_number_integer() ? i.get<int>() : -1;
  }

  /// Montre la slide `i` par le plan des vignettes (un vrai clic).
  void montrer(int i) {
    // The thumbnail list can be longer than its visible area, so the thumbnail is scrolled into
    // view before the click.
    js("document.querySelector(`.vignette[data-i='${arguments[0]}']`).scrollIntoView();", Json::array({i}));
    cliquer(".vignette[data-i='" + std::to_string(i) + "']");
    // Indexes start at 0 and the counter at 1: slide 5 is awaited as "6 / 122". The total is that
    // of the example service, so this helper does not suit a deck of another length.
    attendre("document.getElementById('compteur').textContent === '" + std::to_string(i + 1) + " / 122'");
  }

  std::string compteur() { return texte("#compteur"); }
};

// L'état de la page, pour lire le deck reçu (le module est partagé avec la page elle-même).
constexpr const char* exposer_etat = R"(
  const fin = arguments[arguments.length - 1];
  import("./js/etat.js").then((m) => { window.__etat = () => m.etat; fin(true); });
)";

TEST_F(Apercu, LeClavierParcourtLesSlidesSaufPendantUneSaisie) {
  construire_exemple();
  // Les touches des slides vont à l'aperçu quand le focus est sur la scène.
  js("document.getElementById('scene').focus();");
  struct Cas {
    std::string touche;
    std::string attendu;
  };
  // Each row starts from the slide reached by the row before, so the order matters. PageDown on
  // slide 122 and PageUp on slide 1 check that the ends hold without wrapping round; the rows
  // between them go 1, 2, 3, then back to 2 and 1.
  for (const Cas& c : std::vector<Cas>{{"End", "122 / 122"},
                                       {"PageDown", "122 / 122"},
                                       {"Home", "1 / 122"},
                                       {"PageDown", "2 / 122"},
                                       {" ", "3 / 122"},
                                       {"ArrowLeft", "2 / 122"},
                                       {"ArrowUp", "1 / 122"},
                                       {"PageUp", "1 / 122"}}) {
    SCOPED_TRACE(c.touche);
    touche(c.touche);
    EXPECT_EQ(compteur(), c.attendu);
  }
  // Les touches tapées dans le filtre du plan ou dans l'éditeur ne bougent pas les slides.
  js("document.getElementById('plan_filtre').focus();");
  // Had these keys reached the preview, the counter would read 2 after ArrowRight and 122 after
  // End. Starting from slide 1 makes either leak visible.
  touche("ArrowRight");
  touche("End");
  EXPECT_EQ(compteur(), "1 / 122");
  js_async(exposer_etat);
  montrer(premiere_slide("s.contenu.type === 'bilingue'"));
  const std::string avant = compteur();
  cliquer("#btn_modifier");
  // Keys go to the element that has the focus, so the test waits until the French field has it.
  // Sent earlier, PageDown and Home could go elsewhere and prove nothing about typing in the
  // editor.
  attendre("document.activeElement && document.activeElement.id === 'edit_fr'");
  touche("PageDown");
  touche("Home");
  EXPECT_EQ(compteur(), avant);
  touche("Escape");
  EXPECT_EQ(js("return document.getElementById('editeur').hidden;"), true);
}

TEST_F(Apercu, LaTailleResteEntre12Et72EtLeRetourRendLaTailleConstruite) {
  construire_exemple();
  js_async(exposer_etat);
  const int i = premiere_slide("s.contenu.type === 'bilingue'");
  montrer(i);
  // Adjustments are stored under the slide's key, not under its index, so the key is read from the
  // deck before looking into the configuration.
  const Json cle = js("return window.__etat().deck.slides[arguments[0]].cle;", Json::array({i}));
  const std::string construite = texte("#taille_slide");
  EXPECT_EQ(js("return document.getElementById('btn_reinit').disabled;"), true);
  cliquer("#btn_plus");
  // One click adds 2 points. The label has the form "30 pt", and std::stoi stops at the space,
  // which leaves the number alone.
  EXPECT_EQ(js("return window.__etat().config.ajustements[arguments[0]].taille;", Json::array({cle})),
            std::stoi(construite) + 2);
  EXPECT_EQ(js("return document.getElementById('btn_reinit').disabled;"), false);
  // With the click above, that makes 31 steps of 2, or 62 points: enough to go past 72 from any
  // starting size above 10, so the upper limit must stop the climb.
  for (int k = 0; k < 30; ++k) cliquer("#btn_plus");
  EXPECT_EQ(texte("#taille_slide"), "72 pt");
  // The saved configuration is read here, not the one in memory, to show that the size has been
  // written to local storage without any further action.
  EXPECT_EQ(js("return JSON.parse(localStorage.getItem('orisande.config')).ajustements[arguments[0]].taille;",
               Json::array({cle})),
            72);
  // From 72, thirty clicks land exactly on 12. The thirty-first would give 10, so it is the one
  // that tests the lower limit.
  for (int k = 0; k < 31; ++k) cliquer("#btn_moins");
  EXPECT_EQ(texte("#taille_slide"), "12 pt");
  EXPECT_EQ(js("return window.__etat().config.ajustements[arguments[0]].taille;", Json::array({cle})), 12);
  cliquer("#btn_reinit");
  EXPECT_EQ(texte("#taille_slide"), construite);
  EXPECT_EQ(js("return document.getElementById('btn_reinit').disabled;"), true);
  // Reset must remove the entry, not store the built size in it. A leftover entry would still
  // count as an adjustment of this slide.
  EXPECT_EQ(js("return arguments[0] in window.__etat().config.ajustements;", Json::array({cle})), false);
}

TEST_F(Apercu, LEditeurAppliqueLesLignesSelonLeGenreDeLaSlide) {
  construire_exemple();
  js_async(exposer_etat);
  struct Cas {
    std::string nom;
    std::string condition;
    std::string deuxieme;  // classe et texte du second paragraphe après application
  };
  // The same typed line gives two results. In a reading, the leading 3 becomes a verse number,
  // held in its own element; in a prayer it stays in the text, so the middle part is empty.
  // Expected strings have the form class|number|text.
  for (const Cas& c : std::vector<Cas>{{"lecture", "s.contenu.type === 'bilingue' && s.contenu.genre === 'lecture'",
                                        "para verset|3|trois mots ici"},
                                       {"prière", "s.contenu.type === 'bilingue' && s.contenu.genre === 'priere'",
                                        "para normal||3 trois mots ici"}}) {
    SCOPED_TRACE(c.nom);
    const int i = premiere_slide(c.condition);
    ASSERT_GE(i, 0);
    montrer(i);
    cliquer("#btn_modifier");
    attendre("document.getElementById('edit_fr')");
    // The doubled backslashes reach JavaScript as \n, so the field receives four lines' worth of
    // breaks: a § line, a blank one, a numbered one and a final break. Two paragraphs must come
    // out, which shows that blank lines are dropped and that the § mark is not displayed.
    js("document.getElementById('edit_fr').value = '§ Lisons ensemble\\n\\n3 trois mots ici\\n';");
    cliquer("#edit_appliquer");
    attendre("document.getElementById('editeur').hidden");
    // Only the first column is read, the one fed by edit_fr. When a paragraph has a number
    // element, its length is cut from the front of the full text: "3trois mots ici" becomes "3"
    // and "trois mots ici".
    const Json paras = js(R"(
      return [...document.querySelectorAll('#slide .colonne')[0].querySelectorAll('.para')].map((p) =>
        [p.className, p.querySelector('.num') ? p.querySelector('.num').textContent : '',
         p.querySelector('.num') ? p.textContent.slice(p.querySelector('.num').textContent.length) : p.textContent].join('|'));
    )");
    ASSERT_EQ(paras.size(), 2u) << paras.dump();
    EXPECT_EQ(paras[0], "para intro||Lisons ensemble");
    EXPECT_EQ(paras[1], c.deuxieme);
    EXPECT_EQ(js("return getComputedStyle(document.querySelector('#slide .para.intro')).fontStyle;"), "italic");
    EXPECT_EQ(js("return getComputedStyle(document.querySelector('#slide .para.intro')).color;"), "rgb(29, 78, 216)");
  }
}

TEST_F(Apercu, LeFiltreDuPlanIgnoreAccentsEtMajuscules) {
  construire_exemple();
  struct Cas {
    std::string filtre;
    std::vector<std::string> etapes;
    std::string compteur;
  };
  // The cases cover a missing accent, capitals with a doubled space, no match, and an empty
  // filter. For the last one the list of steps is left empty because the 41 visible entries are
  // counted, not named.
  for (const Cas& c : std::vector<Cas>{{"priere", {"Prière introductive", "Prière finale"}, "2 / 41"},
                                       {"NOTRE  père", {"Notre Père", "Notre Père"}, "2 / 41"},
                                       {"zzz", {}, "0 / 41"},
                                       {"", {}, "41 étapes"}}) {
    SCOPED_TRACE(c.filtre);
    // Assigning a value from a script fires no event, so the input event is sent by hand; without
    // it the page would not filter.
    js("const f = document.getElementById('plan_filtre'); f.value = arguments[0]; f.dispatchEvent(new Event('input'));",
       Json::array({c.filtre}));
    const Json visibles =
        js("return [...document.querySelectorAll('#plan li:not([hidden]) .etape-fr')].map((e) => e.textContent);");
    if (!c.filtre.empty()) {
      Json attendu = Json::array();
      for (const auto& e : c.etapes) attendu.push_back(e);
      EXPECT_EQ(visibles, attendu);
    } else {
      EXPECT_EQ(visibles.size(), 41u);
    }
    EXPECT_EQ(texte("#plan_compteur"), c.compteur);
    // The "nothing found" message must stay hidden in every case but "zzz", the one filter here
    // that matches no step.
    EXPECT_EQ(js("return document.getElementById('plan_vide').hidden;"), c.filtre != "zzz");
  }
  // Échap vide le filtre et le quitte.
  js("const f = document.getElementById('plan_filtre'); f.focus(); f.value = 'pere'; f.dispatchEvent(new Event('input'));");
  touche("Escape");
  EXPECT_EQ(js("return document.getElementById('plan_filtre').value;"), "");
  EXPECT_EQ(texte("#plan_compteur"), "41 étapes");
  // Un clic sur une étape montre sa première slide.
  cliquer("#plan button.etape[data-n='2']");
  EXPECT_EQ(compteur(), "6 / 122");
  EXPECT_EQ(js("return document.querySelector('#plan .etape.active').dataset.n;"), "2");
}

TEST_F(Apercu, LaProjectionEntreEtSortAvecLePleinEcranDeLaFenetre) {
  construire_exemple();
  cliquer("#btn_projeter");
  ASSERT_TRUE(attendre("document.body.classList.contains('projection')"));
  // A width of 1500 pixels separates the full screen from the ordinary window throughout this
  // test. The class on the body changes on its own, so both are checked.
  EXPECT_TRUE(attendre("window.innerWidth >= 1500"));
  EXPECT_EQ(js_async("window.orisande.estPleinEcran().then(arguments[0]);"), true);
  attendre("getComputedStyle(document.querySelector('.panneau')).display === 'none'");
  // Un clic dans la moitié gauche sur la première slide y reste ; à droite, la suivante.
  // Chaque clic demande un mouvement au programme : on attend sa réponse.
  js("document.getElementById('slide').dispatchEvent(new MouseEvent('click', { clientX: 10, clientY: 300, bubbles: true }));");
  // The counter reads "1 / 122" before and after this click, so waiting for that text would
  // succeed at once, even if a wrong move were still on its way.
  js_async("window.orisande.projection('etat').then(() => arguments[0](true));");
  EXPECT_EQ(compteur(), "1 / 122");
  js("document.getElementById('slide').dispatchEvent(new MouseEvent('click', { clientX: window.innerWidth - 10, clientY: 300, bubbles: true }));");
  EXPECT_TRUE(attendre("document.getElementById('compteur').textContent === '2 / 122'"));
  // Le laser suit la souris, puis s'efface ; Échap quitte la projection et le cache.
  js("document.getElementById('scene').dispatchEvent(new MouseEvent('mousemove', { clientX: 200, clientY: 150, bubbles: true }));");
  EXPECT_EQ(js("return document.getElementById('laser').classList.contains('visible');"), true);
  attendre("document.getElementById('laser').classList.contains('efface')", 30s);
  touche("Escape");
  EXPECT_EQ(js("return document.body.classList.contains('projection');"), false);
  EXPECT_EQ(js("return document.getElementById('laser').classList.contains('visible');"), false);
  // The window must be back to its ordinary width before projecting again, or the later wait for
  // 1500 pixels could be met by the old full screen.
  attendre("window.innerWidth < 1500");

  // Le gestionnaire de fenêtres quitte le plein écran : la projection s'arrête, mais pas sur les
  // redimensionnements de l'entrée elle-même (moins de 1,5 s après).
  js("document.getElementById('scene').focus();");
  touche("f");
  ASSERT_TRUE(attendre("document.body.classList.contains('projection')"));
  // This resize comes right after the entry, inside the 1.5 s during which resizes must not end
  // the projection.
  js("window.dispatchEvent(new Event('resize'));");
  EXPECT_EQ(js("return document.body.classList.contains('projection');"), true);
  attendre("window.innerWidth >= 1500");
  // Sleeping 1600 ms goes past that delay, so the resize caused by leaving full screen counts as a
  // real exit. The call below acts on the window directly, without the page's own way out of
  // projection.
  std::this_thread::sleep_for(1600ms);
  js_async("window.orisande.pleinEcran(false).then(() => arguments[0](true));");
  EXPECT_TRUE(attendre("!document.body.classList.contains('projection')", 180s));
}

TEST_F(Apercu, ProjeterSansDeckConstruitAvecLaBoiteDeProgression) {
  // The calendar is held back for 1.5 s so that the progress box stays up long enough to be read.
  // The reply itself is the demonstration data unchanged, so the deck still has its 122 slides.
  serveur_->repondre(
      "/v1/pericope/calendar/2025/12",
      test::ReponseScriptee::lente(1500ms, test::lire_texte(demo_->chemin() / "v1/pericope/calendar/2025/12.json")));
  // Sans cache : la vérification du formulaire a pu recevoir le calendrier avant le clic, la
  // construction doit quand même l'attendre.
  ouvrir({.sans_cache = true});
  remplir(culte_exemple());
  cliquer("#btn_projeter");
  // These checks belong to the time of the delay: once projection begins, the box must be hidden
  // again, as verified further down.
  ASSERT_TRUE(attendre("!document.getElementById('construction').hidden"));
  EXPECT_EQ(texte("#construction_titre"), "Préparation de la projection");
  EXPECT_EQ(texte("#btn_construire"), "Construction…");
  ASSERT_TRUE(attendre("document.body.classList.contains('projection')", 180s));
  EXPECT_EQ(js("return document.getElementById('construction').hidden;"), true);
  EXPECT_EQ(compteur(), "1 / 122");
}

// Un deck fait à la main : un logo de 1,8 pouce de large et des textes qui portent des balises.
constexpr const char* deck_balises = R"(
  const fin = arguments[arguments.length - 1];
  import("./js/vues/apercu.js").then((m) => {
    const contenu = { type: "bilingue", entete_fr: "<i>En-tête</i>", entete_mg: "Lohateny", sous_fr: "", sous_mg: "",
      fr: [{ texte: "<b>gras</b>", style: "normal", numero: null }], mg: [], taille: 30, genre: "priere" };
    m.rendreDeck({
      slides: [
        { cle: "A|1", original: null, section_fr: "<b>Étape</b>", section_mg: "Dingana", pied: "", contenu },
        { cle: "B|1", original: null, section_fr: "Section", section_mg: "", pied: "",
          contenu: { type: "section", fr: "<script>window.pirate = 1</script>", mg: "", sous_fr: "", sous_mg: "" } },
      ],
      plan: [{ fr: "<b>Étape</b>", mg: "Dingana", index: 0, nb: 1 }, { fr: "Section", mg: "", index: 1, nb: 1 }],
      avertissements: [], pericope: {}, couleur_hex: "#5B2A86", date_fr: "", date_mg: "", nom_fichier: "x.pptx",
      paroisse: "", logo: { mime: "image/png", extension: "png",
        base64: "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
        px_largeur: 1, px_hauteur: 1, largeur: 1.8, hauteur: 0.8 } });
    fin(true);
  });
)";

TEST_F(Apercu, EnTeteMalgacheRaccourciParLeLogoEtTextesEchappes) {
  ouvrir();
  js_async(deck_balises);
  // Sizes are divided by the slide's width over 960, which makes them independent of the window:
  // on a slide displayed 480 pixels wide, a header of 216 pixels gives 432.
  const Json mesure = js(R"(
    const slide = document.getElementById('slide');
    const pt = slide.getBoundingClientRect().width / 960;
    const entetes = slide.querySelectorAll('.entete-slide');
    const logo = slide.querySelector('.logo-slide').getBoundingClientRect();
    const s = slide.getBoundingClientRect();
    return { mg: entetes[1].getBoundingClientRect().width / pt, fr: entetes[0].getBoundingClientRect().width / pt,
             logoDroite: (s.right - logo.right) / pt, logoHaut: (logo.top - s.top) / pt, logoLargeur: logo.width / pt };
  )");
  // The Malagasy header is 144 units narrower than the French one, more than the 129.6 of the
  // logo, so the two do not overlap.
  EXPECT_NEAR(mesure["mg"].get<double>(), 288.0, 0.5);
  EXPECT_NEAR(mesure["fr"].get<double>(), 432.0, 0.5);
  EXPECT_NEAR(mesure["logoDroite"].get<double>(), 36.0, 0.5);
  EXPECT_NEAR(mesure["logoHaut"].get<double>(), 18.0, 0.5);
  // At 72 points per inch, the logo's 1.8 inches give 129.6, on a slide 960 points wide.
  EXPECT_NEAR(mesure["logoLargeur"].get<double>(), 129.6, 0.5);
  // Les balises venues du deck restent du texte : vignettes, plan, slide, pied.
  EXPECT_EQ(texte(".vignette[data-i='0'] .vt-haut"), "<i>En-tête</i>");
  EXPECT_EQ(texte(".vignette[data-i='0'] .vt-bas"), "<b>gras</b>");
  EXPECT_EQ(texte("#plan .etape-fr"), "<b>Étape</b>");
  EXPECT_EQ(texte("#slide .pied-centre"), "<b>Étape</b> — Dingana");
  // Reading the tags back as text is half of the proof; this count shows that no bold or italic
  // element was created from them. Elements of class num are left out of it.
  EXPECT_EQ(
      js("return document.querySelectorAll('#vignettes b, #vignettes i, #plan b, #slide .colonne b:not(.num)').length;"),
      0);
  EXPECT_EQ(texte(".vignette[data-i='1'] .vt-haut"), "<script>window.pirate = 1</script>");
  EXPECT_EQ(js("return window.pirate === undefined;"), true);
}

TEST_F(Apercu, LaBoiteAProposDitLaVersionEtLaProvenanceDesDonnees) {
  ouvrir();
  cliquer("#btn_apropos");
  attendre("document.getElementById('apropos_version').textContent === 'v0.3.0'");
  EXPECT_EQ(texte("#apropos_nom"), "Orisande");
  // The port is taken from the running test server, so the sentence has to reflect the API address
  // in use.
  EXPECT_EQ(texte("#apropos_donnees"), "Données : API publique de 127.0.0.1:" + std::to_string(serveur_->port()) +
                                           " (péricopes, Bible, cantiques FFPM, liturgie).");
  EXPECT_EQ(js("return document.activeElement.id;"), "apropos_fermer");
  touche("Escape");
  EXPECT_EQ(js("return document.getElementById('apropos').hidden;"), true);
}

// Les corrections gardées dans la configuration reviennent à la construction suivante et vont
// jusqu'au fichier PPTX.
TEST_F(Apercu, LesCorrectionsSurviventAUneReconstructionEtVontDansLExport) {
  construire_exemple();
  js_async(exposer_etat);
  const int i = premiere_slide("s.contenu.type === 'bilingue' && s.contenu.genre === 'priere'");
  // With no matching slide the index would be -1, and the clicks that follow would look for a
  // thumbnail that does not exist.
  ASSERT_GE(i, 0);
  montrer(i);
  cliquer("#btn_modifier");
  js("document.getElementById('edit_fr').value = 'Texte corrigé par le bénévole';"
     "document.getElementById('edit_taille').value = '40';");
  cliquer("#edit_appliquer");
  attendre("document.getElementById('editeur').hidden");
  EXPECT_EQ(texte("#taille_slide"), "40 pt");

  // The second build makes a new deck from the form, so the text and size found afterwards come
  // from the saved corrections. The index stays valid because a correction replaces a slide's
  // content without changing the number of slides.
  construire();
  js_async(exposer_etat);
  montrer(i);
  EXPECT_EQ(texte("#slide .colonne .para"), "Texte corrigé par le bénévole");
  EXPECT_EQ(texte("#taille_slide"), "40 pt");
  EXPECT_EQ(js("return window.__etat().deck.slides[arguments[0]].original !== null;", Json::array({i})), true);

  const fs::path sortie = dossier_->chemin() / "corrige.pptx";
  // The answer to the save dialog is prepared before the click that opens it.
  repondre_dialogues({sortie.string()});
  cliquer("#btn_exporter");
  attendre("document.querySelector('#messages .message.ok code')", 180s);
  ASSERT_TRUE(fs::is_regular_file(sortie));
  // A PPTX is a ZIP archive, and its slide files are numbered from 1: index 5 is in slide6.xml.
  // With -p, unzip writes the content to its output, which the pipe reads, and leaves nothing on
  // disk.
  const std::string ligne = "unzip -p '" + sortie.string() + "' ppt/slides/slide" + std::to_string(i + 1) + ".xml";
  FILE* p = ::popen(ligne.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string xml;
  std::array<char, 4096> tampon{};
  while (const auto n = std::fread(tampon.data(), 1, tampon.size(), p)) xml.append(tampon.data(), n);
  ::pclose(p);
  EXPECT_THAT(xml, HasSubstr("<a:t>Texte corrigé par le bénévole</a:t>"));
  // PresentationML gives font sizes in hundredths of a point, so the 40 typed in the editor is
  // written as 4000.
  EXPECT_THAT(xml, HasSubstr("sz=\"4000\""));
}

}  // namespace
}  // namespace orisande::e2e
