// La page au clavier, avec de vraies touches : Espace actionne le contrôle qui a le focus, la
// boîte « À propos » garde le focus, l'éditeur demande avant d'abandonner, la bande des
// vignettes est un seul arrêt de tabulation, et Ctrl + zoome la page (zoom gardé).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;

using Clavier = PageTest;

constexpr const char* tab = "\uE004";
constexpr const char* maj = "\uE008";
constexpr const char* echap = "\uE00C";
constexpr const char* droite = "\uE014";
constexpr const char* ctrl = "\uE009";

// Espace et Entrée font ce que fait le contrôle ; sur la scène, Espace passe à la slide suivante.
TEST_F(Clavier, EspaceEtEntreeActionnentLeControleQuiALeFocus) {
  construire_exemple();
  struct Cas {
    std::string nom;
    std::string focus;  // élément qui reçoit la touche
    std::string touche;
    std::string effet;     // expression vraie après la touche
    std::string compteur;  // slide montrée après la touche
  };
  for (const auto& c : std::vector<Cas>{
           {"Espace sur une case", "page_titre_cantiques", " ",
            "!document.getElementById('page_titre_cantiques').checked", "1 / 122"},
           {"Entrée sur le repli", "lectures_libres > summary", "\uE007",
            "document.getElementById('lectures_libres').open", "1 / 122"},
           {"Espace sur une vignette", ".vignette[data-i='4']", " ", "true", "5 / 122"},
           {"Espace sur la scène", "scene", " ", "true", "6 / 122"},
       }) {
    SCOPED_TRACE(c.nom);
    js("(document.getElementById(arguments[0]) || document.querySelector(arguments[0]) || "
       "document.querySelector('#' + arguments[0])).focus();",
       Json::array({c.focus}));
    appuyer({c.touche});
    EXPECT_TRUE(attendre(c.effet, 10s));
    EXPECT_EQ(texte("#compteur"), c.compteur);
  }
}

// La bande des vignettes est un arrêt de tabulation : la vignette courante ; les flèches y
// changent de slide et le focus suit.
TEST_F(Clavier, LaBandeDesVignettesEstUnSeulArretDeTabulation) {
  construire_exemple();
  EXPECT_EQ(js("return [...document.querySelectorAll('.vignette')].filter((v) => v.tabIndex === 0).length;"), 1);
  js("document.getElementById('scene').focus();");
  appuyer({tab});
  EXPECT_EQ(js("return document.activeElement.dataset.i;"), "0");
  appuyer({droite});
  appuyer({droite});
  EXPECT_EQ(texte("#compteur"), "3 / 122");
  EXPECT_EQ(js("return document.activeElement.dataset.i;"), "2");
  // Tab sort de la bande d'un coup, Maj+Tab y revient sur la vignette courante.
  appuyer({tab});
  EXPECT_EQ(js("return document.activeElement.closest('#vignettes') === null;"), true);
  appuyer({maj, tab});
  EXPECT_EQ(js("return document.activeElement.dataset.i;"), "2");
  // Le focus ne prend pas l'apparence de la slide courante.
  js("document.querySelector('.vignette[data-i=\"3\"]').focus();");
  EXPECT_NE(js("return getComputedStyle(document.querySelector('.vignette[data-i=\"3\"]')).outlineStyle;"),
            js("return getComputedStyle(document.querySelector('.vignette.active')).outlineStyle;"));
  // Le nom de la vignette contient son texte visible.
  EXPECT_EQ(js("return document.querySelector('.vignette[data-i=\"0\"]').getAttribute('aria-label');"), nullptr);
  EXPECT_EQ(js("return document.querySelector('.vignette .mini').getAttribute('aria-hidden');"), "true");
}

// « À propos » : Tab et Maj+Tab restent dans la boîte, la page derrière est inerte, le focus
// revient au bouton qui l'a ouverte.
TEST_F(Clavier, TabResteDansLaBoiteAPropos) {
  construire_exemple();
  cliquer("#btn_apropos");
  attendre("!document.getElementById('apropos').hidden");
  EXPECT_EQ(js("return document.querySelector('.app').inert;"), true);
  for (const std::vector<std::string>& t : {std::vector<std::string>{tab}, {tab}, {maj, tab}}) {
    appuyer(t);
    EXPECT_EQ(js("return document.getElementById('apropos').contains(document.activeElement);"), true);
  }
  // Les touches des slides ne touchent pas à la slide derrière.
  appuyer({droite});
  appuyer({"f"});
  EXPECT_EQ(texte("#compteur"), "1 / 122");
  EXPECT_EQ(js("return document.body.classList.contains('projection');"), false);
  appuyer({echap});
  EXPECT_EQ(js("return document.getElementById('apropos').hidden;"), true);
  EXPECT_EQ(js("return document.querySelector('.app').inert;"), false);
  EXPECT_EQ(js("return document.activeElement.id;"), "btn_apropos");
}

// Échap dans l'éditeur : sans changement il ferme, avec des changements il demande d'abord ;
// le focus revient à ✎.
TEST_F(Clavier, EchapDansLEditeurDemandeAvantDAbandonnerDesChangements) {
  construire_exemple();
  js("document.querySelector('.vignette[data-i=\"5\"]').click();");
  struct Cas {
    std::string nom;
    std::string saisie;
    bool question;
  };
  for (const auto& c : std::vector<Cas>{{"sans changement", "", false}, {"avec changements", "x", true}}) {
    SCOPED_TRACE(c.nom);
    cliquer("#btn_modifier");
    attendre("document.activeElement && document.activeElement.id === 'edit_fr'");
    if (!c.saisie.empty()) appuyer({c.saisie});
    appuyer({echap});
    EXPECT_EQ(js("return document.getElementById('editeur').hidden;"), !c.question);
    if (c.question) {
      EXPECT_EQ(texte("#edit_abandon_texte"), "Abandonner les modifications de cette slide ?");
      EXPECT_EQ(js("return document.activeElement.id;"), "edit_continuer");
      // Échap encore : la question se retire et la saisie reprend, texte intact.
      appuyer({echap});
      EXPECT_EQ(js("return document.getElementById('edit_abandon').hidden;"), true);
      EXPECT_EQ(js("return document.activeElement.id;"), "edit_fr");
      EXPECT_THAT(js("return document.getElementById('edit_fr').value;").get<std::string>(),
                  ::testing::StartsWith(c.saisie));
      appuyer({echap});
      cliquer("#edit_abandonner");
      EXPECT_EQ(js("return document.getElementById('editeur').hidden;"), true);
    }
    EXPECT_EQ(js("return document.activeElement.id;"), "btn_modifier");
  }
}

// Ctrl + grossit le texte de la page, Ctrl 0 le rend ; le zoom est gardé au redémarrage, et à
// 200 % l'aperçu reste large.
TEST_F(Clavier, CtrlPlusZoomeLaPageEtLeZoomEstGarde) {
  construire_exemple();
  const double base = js("return parseFloat(getComputedStyle(document.body).fontSize);").get<double>();
  for (int i = 0; i < 8; ++i) appuyer({ctrl, "+"});
  EXPECT_DOUBLE_EQ(js("return parseFloat(getComputedStyle(document.body).fontSize);").get<double>(), 2 * base);
  EXPECT_GE(js("return document.getElementById('scene').clientWidth;").get<int>(),
            js("return Math.round(window.innerWidth * 0.4);").get<int>());
  js("window.avantRechargement = true; location.reload();");
  attendre("!window.avantRechargement && document.body && document.body.dataset.pret === '1'");
  EXPECT_DOUBLE_EQ(js("return parseFloat(getComputedStyle(document.body).fontSize);").get<double>(), 2 * base);
  js("document.getElementById('scene').focus();");
  appuyer({ctrl, "0"});
  EXPECT_DOUBLE_EQ(js("return parseFloat(getComputedStyle(document.body).fontSize);").get<double>(), base);
}

}  // namespace
}  // namespace orisande::e2e
