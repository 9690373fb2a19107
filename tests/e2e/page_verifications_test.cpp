// Les erreurs qu'un bénévole peut faire sans le voir, arrêtées dans la vraie fenêtre : le culte
// d'une date passée, les entrées du formulaire qui ne donnent rien, une date tapée à moitié.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <set>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

using Verifications = PageTest;

// Le dimanche qui vient (aujourd'hui si c'est dimanche), en heure locale : sa date et son nom
// français sans l'année (« dimanche 20 décembre »).
std::pair<std::string, std::string> dimanche_qui_vient() {
  static constexpr std::array<const char*, 12> mois = {"janvier",   "février", "mars",     "avril",
                                                       "mai",       "juin",    "juillet",  "août",
                                                       "septembre", "octobre", "novembre", "décembre"};
  std::time_t t = std::time(nullptr);
  std::tm jour{};
  localtime_r(&t, &jour);
  jour.tm_mday += (7 - jour.tm_wday) % 7;
  jour.tm_hour = 12;
  std::mktime(&jour);
  std::array<char, 16> texte{};
  std::strftime(texte.data(), texte.size(), "%Y-%m-%d", &jour);
  const std::string numero = jour.tm_mday == 1 ? "1er" : std::to_string(jour.tm_mday);
  return {texte.data(), "dimanche " + numero + " " + mois[static_cast<std::size_t>(jour.tm_mon)]};
}

// La page garde un culte du 14/12/2025 puis redémarre : elle ne le rouvre pas en silence.
TEST_F(Verifications, UnCulteDontLaDateEstPasseeOuvreSurUneBanniere) {
  const auto [dimanche, nom_dimanche] = dimanche_qui_vient();
  struct Cas {
    std::string bouton;
    std::string date;       // date du formulaire après le clic
    std::string ouverture;  // cantique d'ouverture après le clic
    std::string predication;
  };
  for (const auto& c : std::vector<Cas>{{"#btn_dimanche_suivant", dimanche, "", ""},
                                        {"#btn_garder_date", "2025-12-14", "100:1-2", "Jean 3:16-18"}}) {
    SCOPED_TRACE(c.bouton);
    ouvrir();
    Json config = culte_exemple();
    config["date"] = "2025-12-14";
    config["taille_minimale"] = 28;
    config["lecture_epitre"] = "Romains 8:1";
    config["ajustements"] = {{"Notre Père|1", {{"taille", 30}}}};
    js("localStorage.setItem('orisande.config', JSON.stringify(arguments[0])); location.reload();",
       Json::array({config}));
    attendre("document.body.dataset.pret === '1' && !document.getElementById('banniere_date').hidden");
    EXPECT_EQ(texte("#banniere_texte"), "Ce culte était prévu pour le dimanche 14 décembre 2025.");
    EXPECT_EQ(texte("#btn_dimanche_suivant"), "Préparer le " + nom_dimanche);
    EXPECT_EQ(texte("#btn_garder_date"), "Garder");

    cliquer(c.bouton);
    attendre("document.getElementById('banniere_date').hidden");
    EXPECT_EQ(js("return document.getElementById('date').value;"), c.date);
    EXPECT_EQ(js("return document.getElementById('cantique_ouverture').value;"), c.ouverture);
    EXPECT_EQ(js("return document.getElementById('lecture_predication').value;"), c.predication);
    // Le déroulement, la paroisse, la taille et les options restent dans les deux cas.
    const Json garde = js("return JSON.parse(localStorage.getItem('orisande.config'));");
    EXPECT_EQ(garde["paroisse"], "Paroisse de démonstration");
    EXPECT_EQ(garde["taille_minimale"], 28);
    EXPECT_EQ(garde["deroulement"], "sans_pasteur");
    EXPECT_EQ(garde["lecture_epitre"], c.ouverture.empty() ? "" : "Romains 8:1");
    EXPECT_EQ(garde["ajustements"].empty(), c.ouverture.empty());
    EXPECT_EQ(js("return document.activeElement.id;"), "date");
  }
}

// Des cantiques introuvables ou illisibles et une référence mal tapée : la construction le dit
// d'abord, en erreur, et chaque ligne mène à son champ.
TEST_F(Verifications, LesEntreesEnEchecVontEnTeteEtMenentAuChamp) {
  ouvrir();
  Json config = culte_exemple();
  config["cantiques"]["prelude"] = "";
  config["cantiques"]["finale"] = "";
  config["cantiques"]["ouverture"] = "99999";
  config["cantiques"]["evangile"] = "abc";
  config["cantiques"]["avant_predication"] = "515:9";
  config["lecture_predication"] = "Jaen 3:16";
  remplir(config);
  construire();
  attendre("document.querySelectorAll('#messages .message').length === 2");
  EXPECT_EQ(js("return [...document.querySelectorAll('#messages .message')].map((m) => m.className);"),
            Json::array({"message erreur", "message alerte"}));
  EXPECT_EQ(js("return document.querySelectorAll('#messages .message.ok').length;"), 0);
  EXPECT_EQ(
      js("return [...document.querySelectorAll('#messages .erreur li button')].map((b) => b.dataset.champ);"),
      Json::array({"cantique_ouverture", "cantique_evangile", "cantique_avant_predication", "lecture_predication"}));
  EXPECT_THAT(texte("#messages .erreur b"), HasSubstr("4 entrées n'ont rien donné"));
  EXPECT_THAT(texte("#messages .erreur li"), HasSubstr("Cantique 99999"));
  EXPECT_THAT(texte("#messages .erreur .resume"), ::testing::MatchesRegex("[0-9]+ slides — .*"));
  // Les cantiques non indiqués tiennent sur une ligne, et aucune remarque n'est répétée.
  const Json remarques = js("return [...document.querySelectorAll('#messages .alerte li')].map((l) => l.textContent);");
  EXPECT_EQ(std::ranges::count(remarques,
                               Json("Aucun cantique indiqué, étapes ignorées : Cantique prélude, Cantique final.")),
            1)
      << remarques.dump();
  std::set<std::string> distinctes;
  for (const auto& r : remarques) distinctes.insert(r.get<std::string>());
  EXPECT_EQ(distinctes.size(), remarques.size()) << remarques.dump();
  EXPECT_EQ(js("return document.getElementById('cantique_evangile').getAttribute('aria-invalid');"), "true");

  cliquer("#messages .erreur button[data-champ=lecture_predication]");
  EXPECT_EQ(js("return document.activeElement.id;"), "lecture_predication");
}

// Au clavier, l'année tapée « 26 » devient 0026 : la date est marquée et rien n'est construit ;
// effacée en partie, la date est incomplète et refusée de même.
TEST_F(Verifications, UneDateTapeeAMoitieEstRefusee) {
  ouvrir();
  js("document.getElementById('date').focus();");
  appuyer({"\uE004"});  // Tab : du jour au mois, puis à l'année
  appuyer({"\uE004"});
  appuyer({"2"});
  appuyer({"6"});
  struct Cas {
    std::string nom;
    std::vector<std::string> touches;
    std::string message;
  };
  for (const auto& c : std::vector<Cas>{{"année 0026", {}, "Date invalide : « 0026-"},
                                        {"année effacée", {"\uE003", "\uE003"}, "Date invalide : «  »"}}) {
    SCOPED_TRACE(c.nom);
    for (const auto& t : c.touches) appuyer({t});
    EXPECT_EQ(js("return document.getElementById('date').getAttribute('aria-invalid');"), "true");
    EXPECT_EQ(texte("#date_verif"), "✗ Date incomplète ou impossible");
    cliquer("#btn_construire");
    attendre("document.querySelector('#messages .message.erreur')");
    EXPECT_THAT(texte("#messages .message.erreur"), ::testing::StartsWith(c.message));
    EXPECT_EQ(texte("#compteur"), "—");
    EXPECT_EQ(js("return document.activeElement.id;"), "date");
  }
}

}  // namespace
}  // namespace orisande::e2e
