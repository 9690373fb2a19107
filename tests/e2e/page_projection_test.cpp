// La projection en direct dans la vraie fenêtre. Sur un bureau à deux écrans : l'écran de
// projection sur le second, la console sur le premier avec le clavier, l'écran noir, le saut à
// une slide, la mise à jour de l'écran après un changement du formulaire, le projecteur
// débranché puis rebranché. Sur un seul écran : la projection plein écran avec les mêmes
// touches. Et la règle qui garde sa place quand le deck change.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;

class Projection : public PageTest {
 protected:
  /// L'état de la présentation tel que le programme le tient.
  Json presentation() { return js_async("window.orisande.projection('etat').then(arguments[0]);"); }

  /// Attend que le programme tienne la slide `index` (à partir de 0), écran noir ou non.
  bool attendre_presentation(int index, bool noir) {
    return attendre("document.body.dataset.direct === '" + std::to_string(index) + (noir ? "n" : "") + "'", 60s);
  }
};

// La page suit l'état que le programme lui envoie : on le recopie sur le corps pour l'attendre.
constexpr const char* suivre_direct = R"(
  window.addEventListener("orisande-presentation", (ev) => {
    document.body.dataset.direct = String(ev.detail.index) + (ev.detail.noir ? "n" : "");
  });
)";

class ProjectionDeuxEcrans : public Projection {
 protected:
  static void SetUpTestSuite() { preparer_bureau(Ecrans::deux); }

  /// Les deux vues de la session : la console (la fenêtre principale) puis l'écran de projection.
  std::pair<std::string, std::string> vues() {
    const auto principale = session_->fenetre_courante();
    EXPECT_TRUE(principale) << principale.error();
    std::string publique;
    for (int essai = 0; essai < 100 && publique.empty(); ++essai) {
      const auto toutes = session_->fenetres();
      if (toutes) {
        for (const auto& h : *toutes)
          if (h != *principale) publique = h;
      }
      if (publique.empty()) std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(publique.empty()) << "l'écran de projection n'apparaît pas dans la session";
    return {principale.value_or(""), publique};
  }

  /// Exécute `script` dans l'écran de projection, puis revient à la console.
  Json dans_le_public(const std::string& publique, const std::string& principale, const std::string& script) {
    EXPECT_TRUE(session_->changer_de_fenetre(publique));
    const Json v = js(script);
    EXPECT_TRUE(session_->changer_de_fenetre(principale));
    return v;
  }

  /// Attend, dans l'écran de projection, que `expression` devienne vraie.
  bool attendre_public(const std::string& publique, const std::string& principale, const std::string& expression) {
    EXPECT_TRUE(session_->changer_de_fenetre(publique));
    const bool ok = attendre(expression, 60s);
    EXPECT_TRUE(session_->changer_de_fenetre(principale));
    return ok;
  }

  void projeter_sur_deux_ecrans() {
    js(suivre_direct);
    cliquer("#btn_projeter");
    ASSERT_TRUE(
        attendre("document.body.classList.contains('en-console') && !document.getElementById('console').hidden"));
  }
};

TEST_F(ProjectionDeuxEcrans, LEcranDeProjectionSuitLaConsoleQuiGardeLeClavier) {
  construire_exemple();
  projeter_sur_deux_ecrans();
  const auto [principale, publique] = vues();
  ASSERT_FALSE(publique.empty());

  // L'écran de projection occupe le second écran ; la console reste sur le premier, avec le focus.
  ASSERT_TRUE(session_->changer_de_fenetre(publique));
  ASSERT_TRUE(attendre("document.body.dataset.pret === '1' && window.innerWidth === 1600", 60s));
  const auto rect = session_->rectangle_fenetre();
  ASSERT_TRUE(rect) << rect.error();
  EXPECT_EQ(rect->x, 1600);
  EXPECT_EQ(rect->largeur, 1600);
  EXPECT_EQ(rect->hauteur, 1000);
  ASSERT_TRUE(attendre("document.body.dataset.index === '0' && document.querySelector('#slide .z')"));
  ASSERT_TRUE(session_->changer_de_fenetre(principale));
  const auto rect_console = session_->rectangle_fenetre();
  ASSERT_TRUE(rect_console);
  EXPECT_LT(rect_console->x + rect_console->largeur, 1601);
  EXPECT_EQ(js("return document.hasFocus();"), true);
  EXPECT_EQ(texte("#console_compteur"), "1 / 122");

  // Trois fois « suivante », l'écran noir, puis 1, 0, Entrée : l'écran montre ce que dit la console.
  for (const char* t : {"PageDown", "ArrowRight", " "}) touche(t);
  ASSERT_TRUE(attendre_presentation(3, false));
  EXPECT_EQ(texte("#console_compteur"), "4 / 122");
  EXPECT_TRUE(attendre_public(publique, principale, "document.body.dataset.index === '3'"));
  touche("b");
  ASSERT_TRUE(attendre_presentation(3, true));
  EXPECT_EQ(js("return document.getElementById('btn_noir').getAttribute('aria-pressed');"), "true");
  EXPECT_EQ(texte("#btn_noir"), "Écran noir — rallumer (B)");
  EXPECT_TRUE(attendre_public(publique, principale,
                              "document.body.dataset.noir === '1' && "
                              "getComputedStyle(document.getElementById('slide')).visibility === 'hidden'"));
  for (const char* t : {"1", "0"}) touche(t);
  EXPECT_EQ(texte("#console_saisie"), "Aller à la slide 10…");
  touche("Enter");
  ASSERT_TRUE(attendre_presentation(9, true));
  touche(".");
  ASSERT_TRUE(attendre_presentation(9, false));
  EXPECT_EQ(texte("#console_compteur"), "10 / 122");
  EXPECT_TRUE(attendre_public(publique, principale,
                              "document.body.dataset.index === '9' && document.body.dataset.noir === '0'"));
  // Le texte de la slide à l'écran est celui de la console.
  const Json console_texte = js("return document.getElementById('console_slide').textContent;");
  EXPECT_EQ(dans_le_public(publique, principale, "return document.getElementById('slide').textContent;"),
            console_texte);

  // Les touches tapées dans un champ du formulaire ne bougent pas les slides.
  js("document.getElementById('paroisse').focus();");
  touche("PageDown");
  touche("End");
  EXPECT_EQ(presentation()["index"], 9);

  // Un clic dans le plan y envoie l'écran ; « Terminer » cache l'écran de projection.
  js("document.getElementById('paroisse').blur();");
  cliquer("#plan button.etape[data-n='2']");
  ASSERT_TRUE(attendre_presentation(5, false));
  cliquer("#btn_terminer");
  ASSERT_TRUE(attendre("!document.body.classList.contains('en-console')"));
  EXPECT_EQ(presentation()["en_cours"], false);
  EXPECT_EQ(texte("#compteur"), "6 / 122");
  EXPECT_EQ(dans_le_public(publique, principale, "return document.visibilityState;"), "hidden");
}

TEST_F(ProjectionDeuxEcrans, UnChangementDuFormulaireAttendMettreAJourLEcranEtGardeLaSlide) {
  construire_exemple();
  projeter_sur_deux_ecrans();
  const auto [principale, publique] = vues();
  ASSERT_FALSE(publique.empty());
  // Sur la première strophe du prélude (cantique 1).
  touche("3");
  touche("Enter");
  ASSERT_TRUE(attendre_presentation(2, false));
  ASSERT_TRUE(attendre_public(publique, principale, "document.body.dataset.index === '2'"));
  const Json avant = dans_le_public(publique, principale, "return document.getElementById('slide').textContent;");

  // Le prélude devient le cantique 603 : la console le reconstruit, l'assemblée ne voit rien encore.
  saisir("cantique_prelude", "603");
  ASSERT_TRUE(attendre("!document.getElementById('btn_mettre_a_jour').hidden", 120s));
  EXPECT_THAT(texte("#btn_mettre_a_jour"), ::testing::StartsWith("Mettre à jour l'écran ("));
  EXPECT_EQ(dans_le_public(publique, principale, "return document.getElementById('slide').textContent;"), avant);
  EXPECT_EQ(presentation()["index"], 2);

  // Mis à jour : la même place (la strophe 1 du prélude), avec le nouveau cantique.
  cliquer("#btn_mettre_a_jour");
  ASSERT_TRUE(attendre("document.getElementById('btn_mettre_a_jour').hidden"));
  EXPECT_EQ(presentation()["index"], 2);
  EXPECT_TRUE(attendre_public(publique, principale,
                              "document.getElementById('slide').textContent !== " + avant.dump() +
                                  " && document.getElementById('slide').textContent.includes('603')"));
  EXPECT_EQ(js("return document.getElementById('console_slide').textContent.includes('603');"), true);
}

TEST_F(ProjectionDeuxEcrans, UnCantiqueChangeApresLaConstructionEstProjeteAJour) {
  construire_exemple();
  // Le formulaire change après la construction : l'aperçu se dit périmé.
  saisir("cantique_prelude", "603");
  ASSERT_TRUE(attendre("!document.getElementById('perime').hidden"));
  projeter_sur_deux_ecrans();
  const auto [principale, publique] = vues();
  ASSERT_FALSE(publique.empty());
  touche("2");
  touche("Enter");
  ASSERT_TRUE(attendre_presentation(1, false));
  // La page de titre du prélude montre le nouveau cantique, sur l'écran comme dans la console.
  EXPECT_TRUE(attendre_public(publique, principale,
                              "document.body.dataset.index === '1' && "
                              "document.getElementById('slide').textContent.includes('603')"));
  EXPECT_THAT(js("return document.getElementById('console_slide').textContent;").get<std::string>(),
              ::testing::HasSubstr("603"));
}

TEST_F(ProjectionDeuxEcrans, LeProjecteurDebrancheCacheLEcranEtLeRebrancheLeRetrouve) {
  construire_exemple();
  projeter_sur_deux_ecrans();
  const auto [principale, publique] = vues();
  ASSERT_FALSE(publique.empty());
  ASSERT_TRUE(attendre_public(publique, principale, "document.visibilityState === 'visible'"));

  ASSERT_TRUE(bureau_->second_ecran(false));
  ASSERT_TRUE(attendre("!document.getElementById('console_alerte').hidden"));
  EXPECT_EQ(texte("#console_alerte_texte"), "Écran de projection débranché");
  // L'écran de projection est caché : il ne passe pas par-dessus la console.
  EXPECT_TRUE(attendre_public(publique, principale, "document.visibilityState === 'hidden'"));
  EXPECT_EQ(js("return document.body.classList.contains('en-console');"), true);
  // La présentation continue dans la console.
  touche("PageDown");
  ASSERT_TRUE(attendre_presentation(1, false));

  ASSERT_TRUE(bureau_->second_ecran(true));
  ASSERT_TRUE(attendre("!document.getElementById('btn_rebrancher').hidden"));
  EXPECT_EQ(texte("#console_alerte_texte"), "Un écran vient d'être branché.");
  cliquer("#btn_rebrancher");
  ASSERT_TRUE(attendre("document.getElementById('console_alerte').hidden"));
  EXPECT_TRUE(attendre_public(publique, principale,
                              "document.visibilityState === 'visible' && document.body.dataset.index === '1'"));
  ASSERT_TRUE(session_->changer_de_fenetre(publique));
  const auto rect = session_->rectangle_fenetre();
  ASSERT_TRUE(session_->changer_de_fenetre(principale));
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, 1600);
}

class ProjectionUnEcran : public Projection {};

TEST_F(ProjectionUnEcran, LaProjectionPleinEcranPrendLesMemesTouches) {
  construire_exemple();
  js(suivre_direct);
  cliquer("#btn_projeter");
  ASSERT_TRUE(attendre("document.body.classList.contains('projection')"));
  EXPECT_TRUE(attendre("window.innerWidth >= 1500"));
  EXPECT_EQ(js("return document.body.classList.contains('en-console');"), false);
  touche("End");
  ASSERT_TRUE(attendre_presentation(121, false));
  EXPECT_EQ(texte("#compteur"), "122 / 122");
  touche("Home");
  ASSERT_TRUE(attendre_presentation(0, false));
  touche("Backspace");
  ASSERT_TRUE(attendre_presentation(0, false));
  touche("B");
  ASSERT_TRUE(attendre_presentation(0, true));
  EXPECT_EQ(js("return document.getElementById('ecran_noir').hidden;"), false);
  touche("4");
  touche("2");
  touche("Enter");
  ASSERT_TRUE(attendre_presentation(41, true));
  touche("b");
  ASSERT_TRUE(attendre_presentation(41, false));
  EXPECT_EQ(js("return document.getElementById('ecran_noir').hidden;"), true);
  EXPECT_EQ(texte("#compteur"), "42 / 122");
  touche("Escape");
  ASSERT_TRUE(attendre("!document.body.classList.contains('projection')"));
  EXPECT_EQ(presentation()["en_cours"], false);
}

TEST_F(ProjectionUnEcran, UneConstructionQuiEchoueEmpecheLaProjection) {
  construire_exemple();
  // Une date sans péricope : la construction échoue, l'ancien deck ne se projette pas.
  js("const d = document.getElementById('date'); d.value = '2025-12-22'; "
     "d.dispatchEvent(new Event('change', { bubbles: true }));");
  ASSERT_TRUE(attendre("!document.getElementById('perime').hidden"));
  cliquer("#btn_projeter");
  ASSERT_TRUE(
      attendre("document.querySelector('#messages .message.erreur') && "
               "document.querySelector('#messages .message.erreur').textContent.startsWith('Projection impossible')",
               180s));
  EXPECT_EQ(js("return document.body.classList.contains('projection');"), false);
  EXPECT_EQ(presentation()["en_cours"], false);
  EXPECT_EQ(js("return document.getElementById('perime').hidden;"), false);
}

// La règle qui garde sa place quand le deck change (module pur de la page).
TEST_F(ProjectionUnEcran, LaPlaceSeGardeParLaCleOuLEtape) {
  ouvrir();
  const Json cas = js_async(R"(
    const fin = arguments[arguments.length - 1];
    import("./js/position.js").then(({ indexEquivalent, slidesDifferentes }) => {
      const deck = (etapes) => {
        const slides = [], plan = [];
        for (const [fr, nb] of etapes) {
          plan.push({ fr, mg: fr, index: slides.length, nb });
          for (let n = 1; n <= nb; n++) slides.push({ cle: `${fr}|${n}`, contenu: { t: `${fr}${n}` } });
        }
        return { slides, plan };
      };
      const a = deck([["A", 1], ["Cantique · 1", 3], ["C", 2]]);
      fin([
        indexEquivalent(a, 2, deck([["A", 1], ["Cantique · 1", 3], ["C", 2]])),
        indexEquivalent(a, 4, deck([["A", 1], ["X", 2], ["Cantique · 1", 3], ["C", 2]])),
        indexEquivalent(a, 3, deck([["A", 1], ["Cantique · 1", 2], ["C", 2]])),
        indexEquivalent(a, 3, deck([["A", 1], ["Cantique · 9", 4], ["C", 2]])),
        indexEquivalent(a, 5, deck([["A", 1], ["Z", 1]])),
        indexEquivalent(a, 0, { slides: [], plan: [] }),
        slidesDifferentes(a, a),
        slidesDifferentes(a, deck([["A", 1], ["Cantique · 1", 2], ["C", 2]])),
        slidesDifferentes(a, { ...a, paroisse: "Autre" }),
      ]);
    });
  )");
  // Même clé ; même clé déplacée ; slide disparue → la dernière de l'étape ; étape renommée au
  // même rang du plan ; étape disparue → le même rang ramené ; deck vide ; différences.
  EXPECT_EQ(cas, Json::parse("[2, 6, 2, 3, 1, 0, 0, 1, 6]"));
}

}  // namespace
}  // namespace orisande::e2e
