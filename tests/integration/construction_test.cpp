// La construction du deck de bout en bout, contre l'API de test sur la boucle locale.

#include <gtest/gtest.h>

#include <algorithm>

#include "outils_test.hpp"
#include "serveur_api.hpp"
#include "slides/construction.hpp"

using namespace orisande;
using namespace orisande::modele;
using namespace orisande::slides;

namespace {

// Builds whole decks against a local test API and checks their slides, plan, warnings and error
// messages. The fixture starts a server on the files of the construction folder and an etat that
// points to it and to a temporary folder. A test fills a Config, scripts replies or writes
// textes_locaux.json if it needs to, then calls construire; such preparation has to come first,
// because the build reads it. The deck is then read through its plan: entree finds a step by its
// French label, and its index and nb select the slides that bilingues collects.
std::filesystem::path racine_construction() { return std::filesystem::path(ORISANDE_FIXTURES) / "construction"; }

// GoogleTest creates a new fixture object for each test, so request counts, scripted replies and
// the temporary folder start afresh. Members are initialised in declaration order: serveur and
// dossier must stay above etat, whose initialiser calls base() and chemin() on them.
class Construction : public testing::Test {
 protected:
  test::ServeurApi serveur{racine_construction()};
  test::DossierTemporaire dossier;
  commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());

  // Sets only the date, one for which the test calendar has a pericope. The other fields keep the
  // defaults of Config, and several tests depend on those, for example on fin_actes being 9:1.
  modele::Config config() const {
    modele::Config c;
    c.date = "2025-06-01";
    return c;
  }
  // Two calls in the same test go through the same etat, which is what lets
  // DeuxiemeConstructionServieParLeCache observe the cache.
  Resultat<Deck> construire(const modele::Config& c) {
    return construire_deck(c, etat.acces, etat.dossier_configuration);
  }

  static std::vector<std::string> cles_etape(const Deck& d, std::string_view debut_libelle) {
    std::vector<std::string> cles;
    for (const auto& s : d.slides) {
      if (s.section_fr.starts_with(debut_libelle)) cles.push_back(s.cle);
    }
    return cles;
  }
  // Returns the first entry whose French label matches exactly, or nullptr. A label can occur
  // twice, as Notre Père does, and then only the first is reachable here. The pointer leads into
  // d.plan, so it is valid only while that deck is alive and its plan unchanged.
  static const EntreePlan* entree(const Deck& d, std::string_view libelle) {
    const auto it = std::ranges::find(d.plan, libelle, &EntreePlan::fr);
    return it == d.plan.end() ? nullptr : &*it;
  }
  // Keeps the Bilingue slides of one step and drops title and section slides. Positions in the
  // result are therefore not slide numbers: with a title slide at e.index, element 0 is the slide
  // at e.index + 1. The pointers belong to the deck.
  static std::vector<const Bilingue*> bilingues(const Deck& d, const EntreePlan& e) {
    std::vector<const Bilingue*> r;
    for (std::size_t i = e.index; i < e.index + e.nb; ++i) {
      if (const auto* b = std::get_if<Bilingue>(&d.slides[i].contenu)) r.push_back(b);
    }
    return r;
  }
};

}  // namespace

TEST_F(Construction, CulteCompletPlanAvertissementsEtChampsDuDeck) {
  modele::Config c = config();
  c.cantiques.prelude = " 9 ";
  // The blank element in the middle must be dropped without using up a number: 603 becomes
  // offering 1 and 12 becomes offering 2, as the plan labels checked below show.
  c.cantiques.offrandes = {"603", " ", "12"};
  c.paroisse = "  Paroisse de Lyon ";
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();

  // Le plan pave les slides, dans l'ordre.
  std::size_t attendu = 0;
  // attendu is the sum of the nb values seen so far, so a gap or an overlap between two entries
  // shows up as a wrong index. If the first entry covers one slide, for example, the second must
  // start at 1.
  for (const auto& e : deck->plan) {
    EXPECT_EQ(e.index, attendu) << e.fr;
    EXPECT_GE(e.nb, 1u);
    for (std::size_t i = e.index; i < e.index + e.nb; ++i) EXPECT_EQ(deck->slides[i].section_fr, e.fr);
    attendu += e.nb;
  }
  // Without this last comparison, slides left after the final plan entry would go unnoticed.
  EXPECT_EQ(attendu, deck->slides.size());

  // Les avertissements, dans l'ordre des étapes : lecture sans versets, cantiques vides ou absents.
  const std::vector<std::string> debut = {
      "Cantique d'ouverture : aucun cantique indiqué, étape ignorée.",
      "Cantique avant l'Évangile : aucun cantique indiqué, étape ignorée.",
      "Lecture « gospel » sans versets dans la péricope DIMANCHE_VI_AD_PAQUES",
      "Cantique avant la prédication : aucun cantique indiqué, étape ignorée.",
      "Texte de la prédication : aucune référence indiquée, étape ignorée.",
      "Cantique après la prédication : aucun cantique indiqué, étape ignorée.",
      "Cantique 603 : pas de traduction française disponible.",
      "Cantique 175 (175) : Cantique 175 introuvable (HTTP 404 sur /v1/hira/mg/175 : Introuvable : /v1/hira/mg/175)",
  };
  // The size must be asserted first, because begin() + debut.size() would run past the end of a
  // shorter list. Only the beginning and the last warning are fixed; the ones in between are left
  // open.
  ASSERT_GE(deck->avertissements.size(), debut.size());
  EXPECT_EQ(std::vector<std::string>(deck->avertissements.begin(), deck->avertissements.begin() + debut.size()), debut);
  EXPECT_EQ(deck->avertissements.back(), "Cantique final : aucun cantique indiqué, étape ignorée.");
  // « fin_actes » vaut « 9:1 » par défaut : pas d'avertissement pour elle.
  EXPECT_EQ(std::ranges::count_if(deck->avertissements,
                                  [](const std::string& a) { return a.starts_with("Cantique de fin des actes"); }),
            0);

  // Couverture, sections, offrandes numérotées.
  const auto& couverture = std::get<Couverture>(deck->slides[0].contenu);
  // A slide key is the step label, a bar and a rank that starts at 1. Config::ajustements uses
  // keys of the same form to name the slide to change, so changing this format would detach
  // adjustments already stored.
  EXPECT_EQ(deck->slides[0].cle, "Programme du culte|1");
  EXPECT_EQ(couverture.titre_fr, "6e dimanche après Pâques");
  EXPECT_EQ(couverture.titre_mg, "Alahady faha-6 aorian'ny Paska");
  EXPECT_EQ(couverture.date_fr, "Dimanche 1er juin 2025");
  EXPECT_EQ(couverture.theme, "Thème : La prière — Ny vavaka");
  EXPECT_EQ(couverture.couleur, "Couleur liturgique : blanc — fotsy");
  // The cover keeps the parish exactly as typed, spaces included, whereas deck->paroisse, checked
  // further down, holds the trimmed text.
  EXPECT_EQ(couverture.paroisse, "  Paroisse de Lyon ");
  ASSERT_NE(entree(*deck, "Prédication"), nullptr);
  EXPECT_EQ(std::get<Section>(deck->slides[entree(*deck, "Prédication")->index].contenu).sous_mg, "Ny vavaka");
  EXPECT_NE(entree(*deck, "Cantique d'offrande 1 · 603"), nullptr);
  EXPECT_NE(entree(*deck, "Cantique d'offrande 2 · 12"), nullptr);
  EXPECT_NE(entree(*deck, "Ancien Testament · Romains 8 : 18-19"), nullptr);
  // With no annex hymn in the Config, the section slide is left out too, and no warning in the
  // list above mentions it.
  EXPECT_EQ(entree(*deck, "Annexes"), nullptr);

  // The name joins the date and the pericope key in lower case: DIMANCHE_VI_AD_PAQUES gives
  // dimanche_vi_ad_paques.
  EXPECT_EQ(deck->nom_fichier, "Culte_2025-06-01_dimanche_vi_ad_paques.pptx");
  EXPECT_EQ(deck->paroisse, "Paroisse de Lyon");
  EXPECT_EQ(deck->couleur_hex, "#ffffff");
  EXPECT_EQ(deck->accent_hex, "#8A6D1A");  // le blanc liturgique ne se verrait pas sur la slide
  EXPECT_EQ(deck->date_mg, "Alahady 1 Jona 2025");
  EXPECT_FALSE(deck->logo);
  EXPECT_EQ(deck->pericope["key"], "DIMANCHE_VI_AD_PAQUES");
}

TEST_F(Construction, LecturesTextesEtNotrePereIntegre) {
  modele::Config c = config();
  c.lecture_evangile = "Jean 3:16-17";
  // The abbreviated book name must be resolved: Rom 8:21 is expected in the plan as Romains 8 : 21
  // and on the Malagasy side as Romana 8 : 21.
  c.lecture_predication = "Rom 8:21";
  c.confession_de_foi = "nicee";
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();

  const auto* ancien = entree(*deck, "Ancien Testament · Romains 8 : 18-19");
  ASSERT_NE(ancien, nullptr);
  const auto lecture = bilingues(*deck, *ancien);
  // The assertions on size protect the indexing that follows. Verses 18-19 give one slide with two
  // paragraphs, and each paragraph carries its own verse number, hence 19 for fr[1].
  ASSERT_EQ(lecture.size(), 1u);
  EXPECT_EQ(lecture[0]->entete_fr, "Ancien Testament");
  EXPECT_EQ(lecture[0]->sous_mg, "Romana 8 : 18-19");
  EXPECT_EQ(lecture[0]->genre, "lecture");
  ASSERT_EQ(lecture[0]->fr.size(), 2u);
  EXPECT_EQ(lecture[0]->fr[1].numero, 19u);
  EXPECT_EQ(lecture[0]->mg[0].texte, "Andininy malagasy 18 amin'ny Romana 8.");

  // Une référence de remplacement : ses propres références écrites depuis les chapitres.
  EXPECT_NE(entree(*deck, "Évangile · Jean 3 : 16-17"), nullptr);
  const auto* predication = entree(*deck, "Texte de la prédication · Romains 8 : 21");
  ASSERT_NE(predication, nullptr);
  EXPECT_EQ(bilingues(*deck, *predication)[0]->sous_mg, "Romana 8 : 21");

  // The step label stays the same whichever creed is chosen; the choice shows in the subtitle,
  // here Symbole de Nicée.
  const auto* credo = entree(*deck, "Confession de foi");
  ASSERT_NE(credo, nullptr);
  const auto credo_slides = bilingues(*deck, *credo);
  EXPECT_EQ(credo_slides[0]->sous_fr, "Symbole de Nicée");
  EXPECT_EQ(credo_slides[0]->fr[0].texte, "Nous croyons en un seul Dieu.");
  EXPECT_EQ(credo_slides[0]->mg[0].texte, "Mino an'Andriamanitra iray ihany izahay.");
  EXPECT_EQ(credo_slides[0]->genre, "priere");

  const auto* chant = entree(*deck, "Chant après l'Évangile");
  ASSERT_NE(chant, nullptr);
  const auto chant_slides = bilingues(*deck, *chant);
  EXPECT_EQ(chant_slides[0]->genre, "chant");
  EXPECT_EQ(chant_slides[0]->fr[0].style, StyleParagraphe::intro);
  EXPECT_EQ(chant_slides[0]->fr[0].texte, "Après la lecture");

  // Le Notre Père intégré, deux fois, sans aucune requête au catéchisme.
  EXPECT_EQ(std::ranges::count(deck->plan, std::string("Notre Père"), &EntreePlan::fr), 2);
  // Two plan entries share this label and entree returns the first. The zero counts that follow
  // prove that the text did not come from the API; EtapesVidesOuEnEchec covers the case where the
  // catechism is requested.
  const auto notre_pere = bilingues(*deck, *entree(*deck, "Notre Père"));
  EXPECT_TRUE(notre_pere.front()->fr.front().texte.starts_with("Notre Père qui es aux cieux"));
  EXPECT_EQ(serveur.requetes("/v1/liturgy/KAT/fr/2"), 0);
  EXPECT_EQ(serveur.requetes("/v1/liturgy/KAT/mg/2"), 0);
}

TEST_F(Construction, CredoApostoliqueEtTexteLocalParVariante) {
  // The folder has to exist before the file can be written, and the file has to be written before
  // construire, which receives this folder.
  std::filesystem::create_directories(etat.dossier_configuration);
  // The local creed names a variant, so it replaces the text only when that same variant is
  // selected: nicee gives Credo local, while apostolique keeps its usual text. The final prayer
  // names no variant and applies in both passes.
  test::ecrire_texte(etat.dossier_configuration / "textes_locaux.json",
                     R"({"confession_de_foi":{"variante":"nicee","fr":"Credo local","mg":""},
                         "priere_finale":{"fr":"Ligne un\nLigne deux"}})");
  for (const auto& [variante, texte] : std::vector<std::pair<std::string, std::string>>{
           {"apostolique", "Je crois en Dieu, le Père tout-puissant."}, {"nicee", "Credo local"}}) {
    SCOPED_TRACE(variante);
    modele::Config c = config();
    c.confession_de_foi = variante;
    auto deck = construire(c);
    ASSERT_TRUE(deck) << deck.error();
    const auto credo = bilingues(*deck, *entree(*deck, "Confession de foi"));
    EXPECT_EQ(credo[0]->fr[0].texte, texte);
    const auto finale = bilingues(*deck, *entree(*deck, "Prière finale"));
    ASSERT_EQ(finale.size(), 1u);
    // The line break in the local text separates paragraphs, so Ligne un and Ligne deux make two.
    // The mg key is missing for this prayer, and that gives an empty Malagasy side rather than an
    // error.
    EXPECT_EQ(finale[0]->fr.size(), 2u);
    EXPECT_TRUE(finale[0]->mg.empty());
  }
}

TEST_F(Construction, EtapesDeCantique) {
  modele::Config c = config();
  c.cantiques.prelude = "13:1";
  c.cantiques.ouverture = "9:1-2";
  c.cantiques.evangile = "515";
  // A colon followed by nothing but a separator selects no stanza, and this must fall back to the
  // whole hymn instead of dropping the step.
  c.cantiques.finale = "9:,";
  c.cantiques.annexes = {"9:3", "603"};
  c.refrain_apres_chaque_strophe = false;
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();

  // Reduces a step to a list of strings, one per title or bilingual slide, so that order and
  // content are compared at once. A step missing from the plan gives an empty list. The lambda
  // captures deck by reference, so after the reassignment near the end of this test it reads the
  // second deck.
  auto entetes = [&](const char* libelle) {
    std::vector<std::string> r;
    const auto* e = entree(*deck, libelle);
    if (!e) return r;
    for (std::size_t i = e->index; i < e->index + e->nb; ++i) {
      // visit needs a callable for every slide type; the if constexpr branches compile the field
      // accesses only for types that have them, and other types add nothing to the list.
      std::visit(
          [&](const auto& contenu) {
            using T = std::decay_t<decltype(contenu)>;
            if constexpr (std::is_same_v<T, TitreCantique>)
              r.push_back("titre : " + contenu.detail_fr + " / " + contenu.detail_mg);
            if constexpr (std::is_same_v<T, Bilingue>) r.push_back(contenu.entete_fr);
          },
          deck->slides[i].contenu);
    }
    return r;
  };
  EXPECT_EQ(entetes("Cantique prélude · 13"),
            (std::vector<std::string>{"titre : Strophe 1 uniquement / Andininy faha-1 ihany",
                                      "Cantique 13 — Strophe 1/2", "Cantique 13 — Refrain"}));
  // The denominator is the number of stanzas in the hymn, not the number chosen: 9:1-2 shows 1/3
  // and 2/3. Each chosen stanza is followed by a refrain here although
  // refrain_apres_chaque_strophe is false.
  EXPECT_EQ(entetes("Cantique d'ouverture · 9"),
            (std::vector<std::string>{"titre : Strophes 1, 2 / Andininy 1, 2", "Cantique 9 — Strophe 1/3",
                                      "Cantique 9 — Refrain", "Cantique 9 — Strophe 2/3", "Cantique 9 — Refrain"}));
  // Le cantique entier de cinq strophes, sans traduction utilisable.
  const auto evangile = entetes("Cantique avant l'Évangile · 515");
  // Six slides are the title plus one for each of the five stanzas, with no refrain.
  ASSERT_EQ(evangile.size(), 6u);
  EXPECT_EQ(evangile[0], "titre : 5 strophes / Andininy 5");
  // Des séparateurs seulement après « : » : tout le cantique, mais les strophes sont listées.
  EXPECT_EQ(entetes("Cantique final · 9")[0], "titre : Strophes 1, 2, 3 / Andininy 1, 2, 3");
  // Annexes numérotées, après leur section.
  EXPECT_NE(entree(*deck, "Annexes"), nullptr);
  EXPECT_EQ(entetes("Cantique annexe 1 · 9"),
            (std::vector<std::string>{"titre : Strophe 3 uniquement / Andininy faha-3 ihany",
                                      "Cantique 9 — Strophe 3/3", "Cantique 9 — Refrain"}));
  const auto longue = entetes("Cantique annexe 2 · 603");
  // Hymn 603 has a single stanza that does not fit on one slide: after the title come two slides,
  // both numbered 1/1, the second marked as a continuation.
  ASSERT_EQ(longue.size(), 3u);
  EXPECT_EQ(longue[1], "Cantique 603 — Strophe 1/1");
  EXPECT_EQ(longue[2], "Cantique 603 — Strophe 1/1 (suite)");

  const auto* prelude = entree(*deck, "Cantique prélude · 13");
  // index is the title slide of the hymn, so + 1 is its first stanza and + 2 the refrain. These
  // offsets hold only while page_titre_cantiques is on.
  const auto& strophe = std::get<Bilingue>(deck->slides[prelude->index + 1].contenu);
  EXPECT_EQ(strophe.entete_mg, "Hira 13 — Andininy 1/2");
  EXPECT_EQ(strophe.sous_fr, "");  // le titre français répète le malgache : vidé
  EXPECT_EQ(strophe.sous_mg, "Ry Jeso");
  EXPECT_EQ(strophe.genre, "cantique");
  const auto& refrain = std::get<Bilingue>(deck->slides[prelude->index + 2].contenu);
  EXPECT_EQ(refrain.fr[0].texte, "(refrain non traduit)");
  EXPECT_EQ(refrain.entete_mg, "Hira 13 — Fiverenana");
  EXPECT_EQ(refrain.genre, "refrain");
  const auto* evangile_plan = entree(*deck, "Cantique avant l'Évangile · 515");
  // A stanza without a translation shows a placeholder on the French side, just as the
  // untranslated refrain of hymn 13 does above, so the slide keeps both languages.
  EXPECT_EQ(std::get<Bilingue>(deck->slides[evangile_plan->index + 1].contenu).fr[0].texte,
            "(traduction française non disponible)");

  // The second build removes title slides and turns the refrain setting on. The spec 9 without a
  // colon selects all three stanzas, so six slides are expected and the first one is already a
  // stanza.
  c.page_titre_cantiques = false;
  c.refrain_apres_chaque_strophe = true;
  c.cantiques.ouverture = "9";
  auto sans_titre = construire(c);
  ASSERT_TRUE(sans_titre);
  // The move replaces the deck that prelude, evangile_plan, strophe and refrain point into, so
  // none of them may be used after this line.
  deck = std::move(sans_titre);
  EXPECT_EQ(entetes("Cantique d'ouverture · 9"),
            (std::vector<std::string>{"Cantique 9 — Strophe 1/3", "Cantique 9 — Refrain", "Cantique 9 — Strophe 2/3",
                                      "Cantique 9 — Refrain", "Cantique 9 — Strophe 3/3", "Cantique 9 — Refrain"}));
}

TEST_F(Construction, AjustementsEtLogoIllisible) {
  modele::Config c = config();
  modele::Ajustement taille;
  // A size of 8 is below what a slide accepts: the expected result is 12, while original keeps the
  // 36 chosen by the layout.
  taille.taille = 8;
  modele::Ajustement texte;
  // An adjusted text is given one paragraph per string, and a leading number is read as the verse
  // number: 3 Des mots becomes numero 3 with the text Des mots.
  texte.fr = std::vector<std::string>{"§ Introduction", "3 Des mots"};
  c.ajustements["Ancien Testament · Romains 8 : 18-19|1"] = texte;
  c.ajustements["Prière introductive|1"] = taille;
  // This key matches no step of the deck. The build must still succeed and change no slide for it,
  // so three adjustments give only two adjusted slides.
  c.ajustements["Étape disparue|1"] = taille;
  const auto gif = dossier.chemin() / "logo.gif";
  test::ecrire_texte(gif, "GIF89a\x01\x00\x01\x00");
  // The spaces around the path must be removed before the file is opened. The warning expected at
  // the end is about the format, which shows that the file was found and its content examined.
  c.logo = " " + gif.string() + " ";
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();
  std::size_t ajustees = 0;
  // original is set only on a slide that an adjustment has changed, so counting it counts the
  // adjusted slides.
  for (const auto& s : deck->slides) ajustees += s.original ? 1 : 0;
  EXPECT_EQ(ajustees, 2u);
  const auto& priere = *entree(*deck, "Prière introductive");
  EXPECT_EQ(std::get<Bilingue>(deck->slides[priere.index].contenu).taille, 12u);
  EXPECT_EQ(std::get<Bilingue>(*deck->slides[priere.index].original).taille, 36u);
  const auto& lecture =
      std::get<Bilingue>(deck->slides[entree(*deck, "Ancien Testament · Romains 8 : 18-19")->index].contenu);
  ASSERT_EQ(lecture.fr.size(), 2u);
  EXPECT_EQ(lecture.fr[1].numero, 3u);
  EXPECT_EQ(lecture.fr[1].texte, "Des mots");
  EXPECT_FALSE(deck->logo);
  // An unusable logo costs only the logo: the deck is still built, and the problem is reported as
  // its last warning.
  EXPECT_EQ(deck->avertissements.back(), "Logo : format non reconnu (PNG ou JPEG attendu).");
}

TEST_F(Construction, ErreursQuiArretentLaConstruction) {
  struct Cas {
    std::string date;
    std::string deroulement;
    std::string message;
  };
  // Each row breaks one thing. February 30 is refused as a date, June 15 is a real date that the
  // month does not list, and May has no calendar on the test server. The name of the order of
  // service is case sensitive. The date with a leading space is quoted as typed, so the double
  // space in its message is intended.
  const std::vector<Cas> cas = {
      {"2025-06-15", "sans_pasteur", "Aucune péricope pour le 2025-06-15 (dates du mois : 2025-06-01, 2025-06-08)"},
      {"2025-02-30", "sans_pasteur", "Date invalide : « 2025-02-30 » (attendu AAAA-MM-JJ)"},
      {"2025-06-01", "Sans_pasteur", "Déroulement inconnu : « Sans_pasteur » (disponible : sans_pasteur)"},
      {" 2025-06-01", "sans_pasteur", "Aucune péricope pour le  2025-06-01 (dates du mois : 2025-06-01, 2025-06-08)"},
      {"2025-05-04", "sans_pasteur",
       "HTTP 404 sur /v1/pericope/calendar/2025/5 : Introuvable : /v1/pericope/calendar/2025/5"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.date);
    modele::Config c = config();
    c.date = k.date;
    c.deroulement = k.deroulement;
    auto deck = construire(c);
    // This must stop the row, since error() may be read only when the result holds no deck.
    ASSERT_FALSE(deck);
    EXPECT_EQ(deck.error(), k.message);
  }
}

TEST_F(Construction, DeuxiemeConstructionServieParLeCache) {
  modele::Config c = config();
  c.cantiques.prelude = "9";
  ASSERT_TRUE(construire(c));
  const int apres_premiere = serveur.requetes_total();
  // If the first build made no request at all, the difference computed below would say nothing
  // about the cache.
  EXPECT_GT(apres_premiere, 0);
  auto deuxieme = construire(c);
  ASSERT_TRUE(deuxieme);
  // Seules les réponses en erreur sont redemandées : les 13 cantiques absents du jeu de test,
  // en malgache et en français (les deux langues sont demandées ensemble, d'avance), une
  // demande chacune par construction ; les réponses réussies viennent du cache.
  EXPECT_EQ(serveur.requetes_total() - apres_premiere, 26);
  struct Cas {
    std::string chemin;
    int requetes;  // après les deux constructions
  };
  // A count of 1 means that the first build's reply was reused, and 2 that the path failed and was
  // requested again by the second build. The absent hymns are all listed for Malagasy; for French,
  // 175 and 471 stand as samples, and hymn 9 is the successful case in both languages.
  const std::vector<Cas> cas = {
      {"/v1/hira/mg/9", 1},        {"/v1/pericope/calendar/2025/6", 1},
      {"/v1/liturgy/LIT/fr/0", 1}, {"/v1/hira/mg/175", 2},
      {"/v1/hira/mg/176", 2},      {"/v1/hira/mg/174", 2},
      {"/v1/hira/mg/177", 2},      {"/v1/hira/mg/190", 2},
      {"/v1/hira/mg/28", 2},       {"/v1/hira/mg/409", 2},
      {"/v1/hira/mg/445", 2},      {"/v1/hira/mg/444", 2},
      {"/v1/hira/mg/417", 2},      {"/v1/hira/mg/617", 2},
      {"/v1/hira/mg/407", 2},      {"/v1/hira/mg/471", 2},
      {"/v1/hira/fr/175", 2},      {"/v1/hira/fr/471", 2},
      {"/v1/hira/fr/9", 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    EXPECT_EQ(serveur.requetes(c.chemin), c.requetes);
  }
}

TEST_F(Construction, EtapesVidesOuEnEchec) {
  // Une péricope sans lectures ni thème, une liturgie incomplète, un Notre Père local vide.
  serveur.repondre("/v1/liturgy/LIT/fr/0",
                   test::ReponseScriptee::json(200, R"({"subsections":[{"title":"Offrandes","lines":["---"]},
                     {"title":"Prière introductive","lines":["Première phrase assez longue pour remplir une ligne.",
                     "Deuxième phrase assez longue pour remplir une autre ligne.","Troisième phrase qui continue encore la prière.",
                     "Quatrième phrase qui continue encore la prière.","Cinquième phrase qui continue encore la prière.",
                     "Sixième phrase qui continue encore la prière du jour.","Septième phrase qui continue encore la prière.",
                     "Huitième phrase qui continue encore la prière du jour.","Neuvième phrase qui termine enfin la prière."]}]})"));
  // This document is valid but has no subsection, unlike a failed request: the French text must
  // still be shown, with nothing opposite it.
  serveur.repondre("/v1/liturgy/LIT/mg/0", test::ReponseScriptee::json(200, R"({"subsections":[]})"));
  serveur.repondre(
      "/v1/liturgy/KAT/fr/2",
      test::ReponseScriptee::json(200, R"({"subsections":[{"lines":["#Notre Père","#qui es aux cieux"]}]})"));
  serveur.repondre("/v1/liturgy/KAT/mg/2",
                   test::ReponseScriptee::json(200, R"({"subsections":[{"lines":["#Rainay"]}]})"));
  std::filesystem::create_directories(etat.dossier_configuration);
  test::ecrire_texte(etat.dossier_configuration / "textes_locaux.json", R"({"notre_pere":{"fr":"  ","mg":"\n"}})");

  modele::Config c = config();
  c.date = "2025-06-08";
  // fin_actes has to be emptied explicitly, otherwise its default of 9:1 would produce a hymn
  // instead of the warning expected below.
  c.cantiques.fin_actes = "";
  // The two replacement references fail at different stages: the first names an unknown book,
  // while the second has a known book but a chapter that the API answers with 404. Both must end
  // as warnings that leave the rest of the deck intact.
  c.lecture_epitre = "Livre inconnu 3:1";
  c.lecture_predication = "Jean 99:1";
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();

  std::vector<std::string> attendus = {
      "Cantique prélude : aucun cantique indiqué, étape ignorée.",
      "Cantique d'ouverture : aucun cantique indiqué, étape ignorée.",
      "La péricope PENTECOTE n'a pas de lecture « old_testament »",
      "Épître : Livre biblique inconnu : « Livre inconnu »",
      "Cantique avant l'Évangile : aucun cantique indiqué, étape ignorée.",
      "La péricope PENTECOTE n'a pas de lecture « gospel »",
      "Chant après l'Évangile : Sous-section « EVANGILE » introuvable dans LIT/0",
      "Confession de foi : Sous-section « CONFESSION DE FOI » introuvable dans LIT/0",
      "Cantique avant la prédication : aucun cantique indiqué, étape ignorée.",
      "Texte de la prédication « Jean 99:1 » : HTTP 404 sur /v1/fr/JHN/99 : Introuvable : /v1/fr/JHN/99",
      "Cantique après la prédication : aucun cantique indiqué, étape ignorée.",
      "Cantique d'offrande : aucun cantique indiqué, étape ignorée.",
      "Chant d'offrande : texte vide.",
  };
  // The size check also makes end() - 3 valid further down. As in the first test, warnings between
  // the two compared groups are not examined.
  ASSERT_GE(deck->avertissements.size(), attendus.size());
  EXPECT_EQ(std::vector<std::string>(deck->avertissements.begin(), deck->avertissements.begin() + attendus.size()),
            attendus);
  const std::vector<std::string> fin = {"Cantique de fin des actes : aucun cantique indiqué, étape ignorée.",
                                        "Cantique final : aucun cantique indiqué, étape ignorée.",
                                        "Prière finale : Sous-section « PRIERE FINALE » introuvable dans LIT/0"};
  EXPECT_EQ(std::vector<std::string>(deck->avertissements.end() - 3, deck->avertissements.end()), fin);

  // Chaque avertissement dit son genre et le champ en cause : la page met d'abord les entrées en
  // échec, chacune avec un lien vers son champ, et regroupe les cantiques non indiqués.
  ASSERT_EQ(deck->signalements.size(), deck->avertissements.size());
  struct Rang {
    std::size_t rang;
    modele::GenreSignalement genre;
    std::string champ;
    std::string etape;
  };
  using enum modele::GenreSignalement;
  // Ranks refer to the attendus list above. vide marks a hymn that was not given, echec a
  // reference that was given but could not be used, both with the field and step concerned; note
  // has neither, because no field of the form is involved.
  for (const auto& r : std::vector<Rang>{{0, vide, "cantique_prelude", "Cantique prélude"},
                                         {2, note, "", ""},
                                         {3, echec, "lecture_epitre", "Épître"},
                                         {7, note, "", ""},
                                         {9, echec, "lecture_predication", "Texte de la prédication"},
                                         {11, vide, "cantique_offrandes", "Cantique d'offrande"}}) {
    SCOPED_TRACE(deck->avertissements[r.rang]);
    EXPECT_EQ(deck->signalements[r.rang].genre, r.genre);
    EXPECT_EQ(deck->signalements[r.rang].champ, r.champ);
    EXPECT_EQ(deck->signalements[r.rang].etape, r.etape);
  }

  // La sous-section est trouvée par son titre dans le document français ; le document malgache
  // n'a pas de sous-section à cette place : côté malgache vide.
  const auto introduction = bilingues(*deck, *entree(*deck, "Prière introductive"));
  // The list must not be empty before element 0 is read; the content itself may spread over
  // several slides.
  ASSERT_FALSE(introduction.empty());
  EXPECT_TRUE(introduction[0]->mg.empty());
  EXPECT_TRUE(introduction[0]->fr[0].texte.starts_with("Première phrase assez longue"));
  // Couverture sans thème ni couleur ; couleur par défaut du deck.
  const auto& couverture = std::get<Couverture>(deck->slides[0].contenu);
  EXPECT_EQ(couverture.titre_fr, "Pentecôte");
  EXPECT_EQ(couverture.theme, "");
  EXPECT_EQ(couverture.couleur, "");
  EXPECT_EQ(deck->couleur_hex, "#1E3A8A");
  EXPECT_EQ(deck->accent_hex, "#1E3A8A");
  // The subtitle of this section comes from the pericope's theme, so without a theme it is empty
  // and the section slide itself remains.
  const auto& section = std::get<Section>(deck->slides[entree(*deck, "Prédication")->index].contenu);
  EXPECT_EQ(section.sous_fr, "");

  // Le Notre Père local est vide dans les deux langues : celui du catéchisme, demandé une fois.
  const auto notre_pere = bilingues(*deck, *entree(*deck, "Notre Père"));
  // The leading # signs are removed and the two consecutive French lines are joined with a space,
  // giving one paragraph instead of two.
  EXPECT_EQ(notre_pere[0]->fr[0].texte, "Notre Père qui es aux cieux");
  EXPECT_EQ(notre_pere[0]->mg[0].texte, "Rainay");
  EXPECT_EQ(serveur.requetes("/v1/liturgy/KAT/fr/2"), 1);
}

TEST_F(Construction, ProseSurPlusieursSlidesEtCantiquesUniques) {
  std::filesystem::create_directories(etat.dossier_configuration);
  std::string longue;
  // Twelve long sentences are enough to overflow one slide. The test asks only for two slides or
  // more, so the exact split can change with the layout without breaking it.
  for (int i = 1; i <= 12; ++i)
    longue += "Phrase numéro " + std::to_string(i) + " de la prière finale, assez longue pour compter. ";
  test::ecrire_texte(etat.dossier_configuration / "textes_locaux.json",
                     Json{{"priere_finale", {{"fr", longue}, {"mg", "Amena."}}}}.dump());
  modele::Config c = config();
  // A single offering hymn carries no number in its label, unlike the pair in
  // CulteCompletPlanAvertissementsEtChampsDuDeck. The annexes follow the same rule: the blank
  // entry is ignored, which leaves one unnumbered hymn.
  c.cantiques.offrandes = {"12"};
  c.cantiques.annexes = {" ", "9:1"};
  auto deck = construire(c);
  ASSERT_TRUE(deck) << deck.error();

  const auto finale = bilingues(*deck, *entree(*deck, "Prière finale"));
  ASSERT_GE(finale.size(), 2u);
  for (std::size_t i = 0; i < finale.size(); ++i) {
    // When a text is split, both headers carry the rank and the total, even though the Malagasy
    // text is a single word. With three slides, the second would end in (2/3).
    EXPECT_EQ(finale[i]->entete_fr,
              "Prière finale (" + std::to_string(i + 1) + "/" + std::to_string(finale.size()) + ")");
    EXPECT_EQ(finale[i]->entete_mg,
              "Vavaka farany (" + std::to_string(i + 1) + "/" + std::to_string(finale.size()) + ")");
    EXPECT_EQ(finale[i]->genre, "priere");
  }
  EXPECT_NE(entree(*deck, "Cantique d'offrande · 12"), nullptr);
  const auto* annexes = entree(*deck, "Annexes");
  ASSERT_NE(annexes, nullptr);
  const auto& section = std::get<Section>(deck->slides[annexes->index].contenu);
  EXPECT_EQ(section.mg, "Fanampiny");
  EXPECT_EQ(section.sous_fr, "Cantiques supplémentaires");
  EXPECT_EQ(section.sous_mg, "Hira fanampiny");
  const auto* annexe = entree(*deck, "Cantique annexe · 9");
  ASSERT_NE(annexe, nullptr);
  EXPECT_EQ(annexe->mg, "Hira fanampiny");
  EXPECT_EQ(annexe->index + annexe->nb, deck->slides.size());  // en fin de deck
  // confession_de_foi was not set, so this checks that the default is the Apostles' Creed.
  const auto credo = bilingues(*deck, *entree(*deck, "Confession de foi"));
  EXPECT_EQ(credo[0]->sous_fr, "Symbole des Apôtres");
  EXPECT_EQ(credo[0]->sous_mg, "Fanekem-pinoana Apostolika");
}
