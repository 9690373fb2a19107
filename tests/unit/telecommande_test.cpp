// La télécommande sans réseau : la clé (tirage, comparaison), le gardien (Host, Origin, clé,
// cinq échecs par minute et par adresse), les adresses proposées, les ordres des téléphones,
// l'état envoyé aux pages distantes et le code QR.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modele/presentation.hpp"
#include "telecommande/acces.hpp"
#include "telecommande/adresses.hpp"
#include "telecommande/cle.hpp"
#include "telecommande/code_qr.hpp"
#include "telecommande/etat_distance.hpp"
#include "telecommande/ordres.hpp"

namespace orisande {
namespace {

using modele::Geste;
using namespace telecommande;

// 32 hexadecimal digits of 4 bits each, the 128 bits of a real key.
const std::string cle_test = "0123456789abcdef0123456789abcdef";

TEST(CleTelecommande, EstFaiteDe128BitsNeufsAChaqueTirage) {
  // A set drops duplicates, so a key drawn twice would leave fewer than 20 entries at the end.
  std::set<std::string> vues;
  for (int i = 0; i < 20; ++i) {
    const auto cle = tirer_cle();
    ASSERT_TRUE(cle) << cle.error();
    EXPECT_EQ(cle->size(), longueur_cle);
    EXPECT_EQ(cle->find_first_not_of("0123456789abcdef"), std::string::npos) << *cle;
    vues.insert(*cle);
  }
  EXPECT_EQ(vues.size(), 20U);
}

TEST(CleTelecommande, NeLaissePasserQueLaCleExacte) {
  struct Cas {
    std::string fournie, attendue;
    bool egales;
  };
  // The wrong keys differ from the right one by a single trait: first character, last character,
  // letter case, one character less, one character more. A comparison that stopped early or looked
  // only at a common prefix would let one of them through.
  const std::vector<Cas> cas = {
      {cle_test, cle_test, true},
      {"1123456789abcdef0123456789abcdef", cle_test, false},
      {"0123456789abcdef0123456789abcdee", cle_test, false},
      {"0123456789ABCDEF0123456789ABCDEF", cle_test, false},
      {"0123456789abcdef0123456789abcde", cle_test, false},
      {cle_test + "0", cle_test, false},
      {"", cle_test, false},
      {"", "", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fournie + " / " + c.attendue);
    EXPECT_EQ(cles_egales(c.fournie, c.attendue), c.egales);
  }
}

// Builds a request in the order DemandeAcces expects, client first, while letting tests leave the
// client out. A nullopt stands for a header or key that was not sent, which is distinct from one
// sent with a wrong value.
DemandeAcces demande(std::optional<std::string> hote, std::optional<std::string> origine,
                     std::optional<std::string> cle, std::string client = "192.168.1.20") {
  return {std::move(client), std::move(hote), std::move(origine), std::move(cle)};
}

TEST(GardienTelecommande, RefuseToutCeQuiNeVientPasDeSaPropreAdresseAvecLaCle) {
  struct Cas {
    std::string nom;
    DemandeAcces demande;
    unsigned statut;
    std::string raison;
  };
  const std::string ici = "192.168.1.10:8777";
  const std::string origine = "http://" + ici;
  const std::string cle_refusee = "Clé d'accès absente ou périmée : scannez le code affiché sur l'ordinateur.";
  // Each refused request has exactly one fault, so the reason tells which check caught it. Status
  // 0 means the request may pass. The Origin is compared as exact text: an upper-case scheme or a
  // trailing slash is enough for a refusal.
  const std::vector<Cas> cas = {
      {"tout juste", demande(ici, origine, cle_test), 0, ""},
      {"schéma en majuscules", demande(ici, "HTTP://192.168.1.10:8777", cle_test), 403, "Page d'origine refusée."},
      {"sans clé", demande(ici, origine, std::nullopt), 403, cle_refusee},
      {"clé fausse", demande(ici, origine, "ffffffffffffffffffffffffffffffff"), 403, cle_refusee},
      {"clé vide", demande(ici, origine, ""), 403, cle_refusee},
      {"nom d'hôte (rebinding DNS)", demande("eglise.example:8777", origine, cle_test), 403,
       "Adresse du serveur inattendue."},
      {"autre port", demande("192.168.1.10:80", origine, cle_test), 403, "Adresse du serveur inattendue."},
      {"sans Host", demande(std::nullopt, origine, cle_test), 403, "Adresse du serveur inattendue."},
      {"autre origine", demande(ici, "http://eglise.example:8777", cle_test), 403, "Page d'origine refusée."},
      {"origine https", demande(ici, "https://" + ici, cle_test), 403, "Page d'origine refusée."},
      {"origine avec chemin", demande(ici, origine + "/", cle_test), 403, "Page d'origine refusée."},
      {"sans origine", demande(ici, std::nullopt, cle_test), 403, "Page d'origine refusée."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // A new guard for each case, otherwise the key failures of earlier cases would add up for the
    // shared client address and could end in a 429 instead of the expected 403.
    Gardien gardien;
    gardien.ouvrir(ici, cle_test);
    const auto d = gardien.examiner(c.demande, 0);
    EXPECT_EQ(d.statut, c.statut);
    EXPECT_EQ(d.raison, c.raison);
  }
}

// Times are passed in milliseconds by the caller, so the test moves through a minute without
// waiting. The window slides: each failure expires on its own, 60,000 ms after it happened.
TEST(GardienTelecommande, BloqueUneAdresseApresCinqClesFaussesEnUneMinute) {
  const std::string ici = "127.0.0.1:8777";
  Gardien gardien;
  gardien.ouvrir(ici, cle_test);
  const auto fausse = demande(ici, "http://" + ici, "ffffffffffffffffffffffffffffffff", "10.0.0.5");
  const auto bonne = demande(ici, "http://" + ici, cle_test, "10.0.0.5");
  // Un Host ou une Origin refusés ne comptent pas : ils ne disent rien de la clé.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(gardien.examiner(demande("x:1", std::nullopt, std::nullopt, "10.0.0.5"), 0).statut, 403U);
  // Failures at 0, 1000, 2000, 3000 and 4000 ms. The fifth still gets the 403 of a wrong key; the
  // block starts with the next request. Had the ten refusals above been counted, the first of
  // these would already answer 429.
  for (std::int64_t i = 0; i < 5; ++i) EXPECT_EQ(gardien.examiner(fausse, i * 1000).statut, 403U) << i;
  // Even the right key is refused while the address is blocked, so a caller cannot tell from the
  // answer whether its guess was good.
  const auto bloquee = gardien.examiner(bonne, 5000);
  EXPECT_EQ(bloquee.statut, 429U);
  EXPECT_EQ(bloquee.raison, "Trop d'essais manqués : réessayez dans une minute.");
  // Une autre adresse passe ; la première repasse quand son premier échec a une minute.
  EXPECT_EQ(gardien.examiner(demande(ici, "http://" + ici, cle_test, "10.0.0.6"), 5000).statut, 0U);
  // At 59,999 ms the five failures are all less than a minute old. At 60,000 the one from time 0
  // drops out, four remain and the address passes. The blocked requests in between did not prolong
  // the wait.
  EXPECT_EQ(gardien.examiner(bonne, 59'999).statut, 429U);
  EXPECT_EQ(gardien.examiner(bonne, 60'000).statut, 0U);
  // Une nouvelle mise en marche oublie les échecs.
  for (int i = 0; i < 5; ++i) gardien.examiner(fausse, 70'000);
  // By 70,000 ms the first series has expired, since its last failure dates from 4000. The block
  // seen here comes from the five new failures alone, all at the same instant.
  EXPECT_EQ(gardien.examiner(bonne, 70'001).statut, 429U);
  // Same address and same key as before, so only the call to ouvrir can explain that the next
  // request passes one millisecond later.
  gardien.ouvrir(ici, cle_test);
  EXPECT_EQ(gardien.examiner(bonne, 70'002).statut, 0U);
}

TEST(AdressesTelecommande, SeulsLesReseauxPrivesEtCetOrdinateurSontProposes) {
  struct Cas {
    std::string adresse;
    bool proposable;
  };
  const std::vector<Cas> cas = {
      {"192.168.1.10", true},
      {"10.0.0.1", true},
      {"172.16.0.1", true},
      {"172.31.255.254", true},
      {"127.0.0.1", true},
      {"172.15.0.1", false},
      {"172.32.0.1", false},
      {"8.8.8.8", false},
      {"127.0.0.2", false},
      {"0.0.0.0", false},
      {"192.169.1.1", false},
      {"169.254.1.1", false},
      {"192.168.01.1", false},
      {"192.168.1.256", false},
      {"192.168.1", false},
      {"192.168.1.1.1", false},
      {" 192.168.1.1", false},
      {"192.168.1.1:80", false},
      {"", false},
      {"::1", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.adresse);
    EXPECT_EQ(adresse_proposable(c.adresse), c.proposable);
  }
  // The public address is dropped, the duplicate appears once, and this computer goes last
  // although it came first: it is of no use to a phone.
  EXPECT_EQ(adresses_proposees({"127.0.0.1", "172.17.0.2", "8.8.4.4", "192.168.1.10", "172.17.0.2"}),
            (std::vector<std::string>{"172.17.0.2", "192.168.1.10", "127.0.0.1"}));
  // With no network at all, the list still offers this computer.
  EXPECT_EQ(adresses_proposees({}), (std::vector<std::string>{"127.0.0.1"}));
}

TEST(AdressesTelecommande, NommeLAppareilDApresSonNavigateur) {
  // Real agents contain several system names: the iPhone and iPad ones also say "Mac OS X", and
  // the Android one says "Linux". The more specific names have to win, otherwise a phone would be
  // listed as a Mac or a Linux machine.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)", "iPhone"},
      {"Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)", "iPad"},
      {"Mozilla/5.0 (Linux; Android 14; Pixel 8)", "Android"},
      {"Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Windows"},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", "Mac"},
      {"Mozilla/5.0 (X11; Linux x86_64)", "Linux"},
      {"", "Navigateur"},
  };
  for (const auto& [agent, nom] : cas) EXPECT_EQ(nom_appareil(agent), nom) << agent;
}

TEST(OrdresTelecommande, NeLisentQueLesQuatreOrdresEtUnRangDansLeCulte) {
  struct Cas {
    std::string texte;
    std::optional<modele::Mouvement> mouvement;
    std::string refus;
  };
  // The orders are read against ten slides, so ranks go from 0 to 9. A well-formed rank that is
  // too big is outside the service, but a number too long to be read is an unknown order, not a
  // wrapped rank. Gestures such as premiere exist in the model and are still not open to phones.
  const std::vector<Cas> cas = {
      {"suivant", modele::Mouvement{Geste::suivante, 0}, ""},
      {"precedent", modele::Mouvement{Geste::precedente, 0}, ""},
      {"noir", modele::Mouvement{Geste::noir, 0}, ""},
      {"aller 0", modele::Mouvement{Geste::aller, 0}, ""},
      {"aller 9", modele::Mouvement{Geste::aller, 9}, ""},
      {"aller 10", std::nullopt, "Slide hors du culte"},
      {"aller 999", std::nullopt, "Slide hors du culte"},
      {"aller 99999999999999999999", std::nullopt, "Ordre inconnu"},
      {"aller -1", std::nullopt, "Ordre inconnu"},
      {"aller 1 ", std::nullopt, "Ordre inconnu"},
      {"aller +1", std::nullopt, "Ordre inconnu"},
      {"aller", std::nullopt, "Ordre inconnu"},
      {"aller ", std::nullopt, "Ordre inconnu"},
      {"Suivant", std::nullopt, "Ordre inconnu"},
      {"suivant ", std::nullopt, "Ordre inconnu"},
      {"suivante", std::nullopt, "Ordre inconnu"},
      {"premiere", std::nullopt, "Ordre inconnu"},
      {"{\"geste\":\"suivante\"}", std::nullopt, "Ordre inconnu"},
      {"", std::nullopt, "Ordre inconnu"},
      {std::string("suivant\0", 8), std::nullopt, "Ordre inconnu"},
      {std::string(taille_maximale_ordre + 1, 'x'), std::nullopt, "Ordre trop long"},
      {"suivant" + std::string(taille_maximale_ordre, ' '), std::nullopt, "Ordre trop long"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    // Length is judged before content: "suivant" followed by many spaces is reported as too long,
    // not as unknown.
    const auto lu = lire_ordre(c.texte, 10);
    // Stops the test when the outcomes differ, so that the branch below can read c.mouvement
    // without checking it again.
    ASSERT_EQ(lu.has_value(), c.mouvement.has_value()) << (lu ? "" : lu.error());
    if (lu) {
      EXPECT_EQ(lu->geste, c.mouvement->geste);
      EXPECT_EQ(lu->valeur, c.mouvement->valeur);
    } else {
      EXPECT_EQ(lu.error(), c.refus);
    }
  }
  // Sans projection, aucun rang n'est dans le culte.
  EXPECT_EQ(lire_ordre("aller 0", 0).error(), "Slide hors du culte");
}

// A paragraph with a number takes the verse style and one without takes the normal style; the
// number field is present in both cases, null when there is none.
Json paragraphe(const std::string& texte, Json numero = nullptr) {
  return {{"texte", texte}, {"style", numero.is_null() ? "normal" : "verset"}, {"numero", numero}};
}

// Four slides, one of each content type that the remote state is tested on: cover, hymn title,
// bilingual text and section. They include what needs care: HTML tags in a title, a line break
// inside a paragraph, and a last slide without section_mg.
Json deck_distance() {
  Json slides = Json::array();
  slides.push_back({{"section_fr", "Accueil"},
                    {"section_mg", "Fandraisana"},
                    {"contenu",
                     {{"type", "couverture"},
                      {"titre_fr", "Culte"},
                      {"titre_mg", "Fanompoam-pivavahana"},
                      {"sous_fr", ""},
                      {"sous_mg", ""},
                      {"date_fr", "Dimanche 6 juillet 2025"},
                      {"date_mg", "Alahady 6 jolay 2025"}}}});
  slides.push_back({{"section_fr", "Cantique d'ouverture"},
                    {"section_mg", "Hira fanokafana"},
                    {"contenu",
                     {{"type", "titre_cantique"},
                      {"numero", 515},
                      {"titre_fr", "À toi la gloire"},
                      {"titre_mg", "<b>Anao ny voninahitra</b>"}}}});
  slides.push_back(
      {{"section_fr", "Évangile"},
       {"section_mg", "Filazantsara"},
       {"contenu",
        {{"type", "bilingue"},
         {"fr", Json::array({paragraphe("Car Dieu a tant aimé le monde", 16), paragraphe("fin\nde ligne")})},
         {"mg", Json::array({paragraphe("Fa toy izao no nitiavan'Andriamanitra", 16)})}}}});
  slides.push_back(
      {{"section_fr", "Bénédiction"}, {"contenu", {{"type", "section"}, {"fr", "Bénédiction"}, {"mg", "Tso-drano"}}}});
  return {{"slides", slides},
          {"plan", Json::array({{{"fr", "Accueil"}, {"mg", "Fandraisana"}, {"index", 0}, {"nb", 1}},
                                {{"fr", "Cantique d'ouverture"}, {"mg", "Hira fanokafana"}, {"index", 1}, {"nb", 1}},
                                {{"fr", "Évangile"}, {"mg", "Filazantsara"}, {"index", 2}, {"nb", 1}},
                                {{"fr", "Bénédiction"}, {"mg", "Tso-drano"}, {"index", 3}, {"nb", 1}}})}};
}

TEST(EtatDistance, PorteLaSlideALEcranLaSuivanteEtLePlan) {
  modele::Presentation p;
  // Before any start the state already has all its members, with null for the slides and an empty
  // plan. The dump also fixes the order of the members.
  EXPECT_EQ(etat_distance(p).dump(), R"({"index":0,"total":0,"noir":false,"actuel":null,"suivant":null,"plan":[]})");
  // Starts on the second slide, so that there is both a current slide (the hymn) and a next one
  // (the Gospel).
  ASSERT_TRUE(p.demarrer(deck_distance(), 1, 0));
  const Json e = etat_distance(p);
  EXPECT_EQ(e["index"], 1);
  EXPECT_EQ(e["total"], 4);
  EXPECT_EQ(e["noir"], false);
  // Le texte reste du texte : la page l'écrit par textContent.
  EXPECT_EQ(
      e["actuel"].dump(),
      R"({"section":"Cantique d'ouverture","section_mg":"Hira fanokafana","fr":["Cantique 515","À toi la gloire"],"mg":["Hira 515","<b>Anao ny voninahitra</b>"]})");
  // A numbered paragraph gets its number in front, and a line break inside a paragraph makes
  // separate entries: two paragraphs give three lines.
  EXPECT_EQ(e["suivant"]["fr"], Json::array({"16 Car Dieu a tant aimé le monde", "fin", "de ligne"}));
  EXPECT_EQ(e["suivant"]["mg"], Json::array({"16 Fa toy izao no nitiavan'Andriamanitra"}));
  EXPECT_EQ(e["plan"].size(), 4U);
  // A plan entry keeps its names and index but not nb, which the deck carries.
  EXPECT_EQ(e["plan"][2].dump(), R"({"fr":"Évangile","mg":"Filazantsara","index":2})");
  // On the last slide there is no next one, so suivant becomes null. The black screen does not
  // hide the text from the remote: actuel is still filled in.
  p.bouger({Geste::derniere, 0});
  p.bouger({Geste::noir, 0});
  const Json fin = etat_distance(p);
  EXPECT_EQ(fin["actuel"]["fr"], Json::array({"Bénédiction"}));
  EXPECT_EQ(fin["suivant"], Json(nullptr));
  EXPECT_EQ(fin["noir"], true);
  p.bouger({Geste::premiere, 0});
  // The cover gives its title and then its date; sous_mg adds no line here.
  EXPECT_EQ(etat_distance(p)["actuel"]["mg"], Json::array({"Fanompoam-pivavahana", "Alahady 6 jolay 2025"}));
}

TEST(EtatDistance, UnDeckMalFormeNeLevePas) {
  // From the outside in: a slide that is not an object, contenu that is a number, a side that is a
  // string instead of a list, and a list whose items are not usable paragraphs.
  for (const Json& slide :
       {Json(nullptr), Json::array(), Json{{"contenu", 3}}, Json{{"contenu", {{"type", "bilingue"}, {"fr", "x"}}}},
        Json{{"contenu", {{"type", "bilingue"}, {"fr", Json::array({1, Json::object()})}}}}}) {
    SCOPED_TRACE(slide.dump());
    const Json t = texte_slide(slide);
    // Both members must exist even for a broken slide: t is const, and reading a missing key of a
    // const Json is not allowed.
    EXPECT_EQ(t["fr"], Json::array());
    EXPECT_EQ(t["mg"], Json::array());
  }
}

TEST(CodeQrTelecommande, DessineLesModulesAvecLaMargeDesLecteurs) {
  // The address takes 28 bytes and the key 32, 60 in all. Version 3 holds 42 bytes at level M and
  // version 4 holds 62, so version 4 is needed.
  const auto qr = code_qr("http://192.168.1.10:8777/#k=" + cle_test);
  // The size counts the margin: 33 modules plus twice 4 make 41.
  ASSERT_TRUE(qr) << qr.error();
  // 62 octets en correction M : version 4, 33 modules de côté, plus quatre de marge de chaque côté.
  EXPECT_EQ((*qr)["taille"], 41);
  // The path draws each horizontal run of black modules as a rectangle one module high: "M4
  // 4h7v1h-7z" starts at column 4, row 4 and is 7 wide.
  const std::string chemin = (*qr)["chemin"];
  // Le premier repère (7 modules noirs) commence au coin de la marge, un autre en haut à droite.
  EXPECT_TRUE(chemin.starts_with("M4 4h7v1h-7z")) << chemin.substr(0, 40);
  // The right-hand marker starts at 4 + 33 - 7 = 30, on the same first row.
  EXPECT_NE(chemin.find("M30 4h7v1h-7z"), std::string::npos);
  EXPECT_NE(code_qr("autre chose")->at("chemin"), (*qr)["chemin"]);
}

}  // namespace
}  // namespace orisande
