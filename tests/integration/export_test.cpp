// L'export PPTX : la commande exporter_pptx et la ligne de commande `orisande exporter`.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "commandes/commandes.hpp"
#include "commandes/commandes_deck.hpp"
#include "controle_xml.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"
#include "slides/couleurs.hpp"

using namespace orisande;
namespace fs = std::filesystem;

namespace {

const fs::path exemple = fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json";

// Deux contenus binaires identiques ; en cas d'échec, leurs tailles et le premier octet qui
// diffère, plutôt que des dizaines de Kio d'archive illisibles.
testing::AssertionResult memes_octets(const std::string& obtenu, const std::string& attendu) {
  if (obtenu == attendu) return testing::AssertionSuccess();
  const auto ecart = std::ranges::mismatch(obtenu, attendu).in1 - obtenu.begin();
  return testing::AssertionFailure() << "contenus différents : " << obtenu.size() << " octets obtenus, "
                                     << attendu.size() << " attendus, premier écart à l'octet " << ecart;
}

modele::Config config_de_test() {
  modele::Config c;
  c.date = "2025-06-01";
  c.cantiques.prelude = "9";
  return c;
}

}  // namespace

TEST(ExportCommande, ResultatDialogueEtAnnulation) {
  test::ServeurApi serveur(fs::path(ORISANDE_FIXTURES) / "construction");
  test::DossierTemporaire dossier;
  const commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
  const auto chemin = (dossier.chemin() / "sortie.pptx").string();

  commandes::DialoguesReponseFixe annule(std::nullopt);
  auto rien = commandes::commande_exporter_pptx(etat, annule, config_de_test(), std::string("/un/dossier"));
  ASSERT_TRUE(rien) << rien.error();
  EXPECT_EQ(*rien, Json(nullptr));
  const auto& demande = *annule.derniere_demande();
  EXPECT_EQ(demande.genre, commandes::GenreDialogue::enregistrer);
  EXPECT_EQ(demande.filtre.nom, "Présentation PowerPoint");
  EXPECT_EQ(demande.filtre.extensions, std::vector<std::string>{"pptx"});
  EXPECT_EQ(demande.nom_propose, "Culte_2025-06-01_dimanche_vi_ad_paques.pptx");
  EXPECT_EQ(demande.dossier_depart, "/un/dossier");
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()), 1);  // le cache seul

  // Par le répartiteur, comme la page : « dossier » vaut null.
  commandes::DialoguesReponseFixe choix(chemin);
  commandes::Contexte contexte{etat, choix};
  auto r = commandes::executer_commande(
      "exporter_pptx", Json{{"config", modele::config_en_json(config_de_test())}, {"dossier", nullptr}}, contexte);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["chemin"], chemin);
  EXPECT_EQ(choix.derniere_demande()->dossier_depart, "");
  const auto nb = (*r)["nb_slides"].get<std::size_t>();
  EXPECT_GT(nb, 10u);
  EXPECT_TRUE((*r)["avertissements"].is_array());
  EXPECT_EQ((*r)["avertissements"][0], "Cantique d'ouverture : aucun cantique indiqué, étape ignorée.");
  const auto noms = test::lire_archive(test::lire_texte(chemin)).noms();
  EXPECT_EQ(std::ranges::count_if(noms, [](const std::string& n) { return n.starts_with("ppt/slides/slide"); }),
            static_cast<std::ptrdiff_t>(nb));

  // Une construction qui échoue : son texte, sans dialogue.
  modele::Config mauvaise = config_de_test();
  mauvaise.date = "2025-06-02";
  commandes::DialoguesReponseFixe jamais(chemin);
  auto echec = commandes::commande_exporter_pptx(etat, jamais, mauvaise, std::nullopt);
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error(), "Aucune péricope pour le 2025-06-02 (dates du mois : 2025-06-01, 2025-06-08)");
  EXPECT_FALSE(jamais.derniere_demande());
}

TEST(ExportCommande, EchecDEcritureLaissePresentationExistanteIntacte) {
  test::ServeurApi serveur(fs::path(ORISANDE_FIXTURES) / "construction");
  test::DossierTemporaire dossier;
  const commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
  const auto chemin = dossier.chemin() / "culte.pptx";
  test::ecrire_texte(chemin, "ancienne présentation");
  commandes::DialoguesReponseFixe choix(chemin.string());
  ASSERT_TRUE(commandes::commande_exporter_pptx(etat, choix, config_de_test(), std::nullopt));  // cache chaud
  const std::string premiere = test::lire_texte(chemin);
  ASSERT_GT(premiere.size(), 4096u);

  // Écriture refusée par le système au-delà de 4 Kio : le fichier en place ne bouge pas.
  auto ancien_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit ancienne{};
  getrlimit(RLIMIT_FSIZE, &ancienne);
  rlimit limite = ancienne;
  limite.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limite);
  auto r = commandes::commande_exporter_pptx(etat, choix, config_de_test(), std::nullopt);
  setrlimit(RLIMIT_FSIZE, &ancienne);
  std::signal(SIGXFSZ, ancien_signal);

  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Écriture impossible (" + chemin.string() + ") : File too large");
  EXPECT_TRUE(memes_octets(test::lire_texte(chemin), premiere));
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()),
            2);  // le cache et la présentation
}

TEST(ExportLigneDeCommande, ExempleDesDonneesDeDemonstration) {
  test::DossierTemporaire dossier;
  const std::map<std::string, std::optional<std::string>> sans_api = {{"ORISANDE_API", std::nullopt}};

  auto deck = test::lancer_orisande({"construire", exemple.string()}, dossier.chemin(), sans_api);
  ASSERT_EQ(deck.code, 0) << deck.erreurs;
  const std::size_t nb_slides = Json::parse(deck.sortie)["slides"].size();

  auto premier = test::lancer_orisande({"exporter", exemple.string(), "-o", "culte.pptx"}, dossier.chemin(), sans_api);
  ASSERT_EQ(premier.code, 0) << premier.erreurs;
  EXPECT_TRUE(premier.sortie.starts_with("culte.pptx\n" + std::to_string(nb_slides) + " slides\n")) << premier.sortie;

  const auto archive = test::lire_archive(test::lire_texte(dossier.chemin() / "culte.pptx"));
  ASSERT_EQ(archive.erreur, "");
  std::vector<std::string> attendus = test::parties_fixes_pptx;
  for (std::size_t k = 1; k <= nb_slides; ++k) {
    attendus.push_back("ppt/slides/slide" + std::to_string(k) + ".xml");
    attendus.push_back("ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels");
  }
  EXPECT_EQ(archive.noms(), attendus);
  for (const auto& e : archive.entrees) {
    SCOPED_TRACE(e.nom);
    EXPECT_EQ(e.methode, ZIP_CM_DEFLATE);
    EXPECT_EQ(e.date_dos, 0x0021);  // 1980-01-01
    EXPECT_EQ(e.heure_dos, 0);      // 00:00:00
  }

  // Un second export donne les mêmes octets.
  auto second = test::lancer_orisande({"exporter", exemple.string(), "-o", "encore.pptx"}, dossier.chemin(), sans_api);
  ASSERT_EQ(second.code, 0) << second.erreurs;
  EXPECT_TRUE(memes_octets(test::lire_texte(dossier.chemin() / "encore.pptx"),
                           test::lire_texte(dossier.chemin() / "culte.pptx")));

  // Un dossier qui n'existe pas : refus, aucun fichier.
  auto absent =
      test::lancer_orisande({"exporter", exemple.string(), "-o", "absent/culte.pptx"}, dossier.chemin(), sans_api);
  EXPECT_EQ(absent.code, 1);
  EXPECT_EQ(absent.erreurs, "Écriture impossible (absent/culte.pptx) : Dossier introuvable : absent\n");
  EXPECT_FALSE(fs::exists(dossier.chemin() / "absent"));

  // Usage incorrect.
  EXPECT_EQ(test::lancer_orisande({"exporter", exemple.string()}, dossier.chemin(), sans_api).code, 2);
  auto illisible = test::lancer_orisande({"exporter", "rien.json", "-o", "x.pptx"}, dossier.chemin(), sans_api);
  EXPECT_EQ(illisible.code, 1);
  EXPECT_EQ(illisible.erreurs, "Fichier introuvable : rien.json\n");
}

// Le déroulement livré a toujours une couverture : un deck vide ne vient que d'ailleurs, et
// l'export le refuse avant d'ouvrir le dialogue.
// Les données locales se lisent sur le disque : un export ne lance ni fil ni socket (ni client
// HTTP, ni résolveur de noms), ce que strace voit dans les appels système du processus.
TEST(ExportLigneDeCommande, DonneesLocalesSansFilNiSocket) {
  test::DossierTemporaire dossier;
  const auto r = test::lancer_programme(
      "/usr/bin/strace",
      {"-f", "-qq", "-o", "appels.txt", "-e", "signal=none", "-e", "trace=clone,clone3,fork,vfork,socket,socketpair",
       ORISANDE_BINAIRE, "exporter", exemple.string(), "-o", "culte.pptx"},
      // Sous ASan, la recherche des fuites à la sortie lancerait son propre fil.
      dossier.chemin(), {{"ORISANDE_API", std::nullopt}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_EQ(r.code, 0) << r.erreurs;
  ASSERT_TRUE(fs::exists(dossier.chemin() / "culte.pptx"));
  // Une ligne par appel suivi : aucune n'est attendue.
  EXPECT_EQ(test::lire_texte(dossier.chemin() / "appels.txt"), "");
}

// libcurl et ses bibliothèques (TLS, Kerberos, LDAP…) n'entrent dans le processus que pour une
// API distante, avec le module réseau, et GIO jamais : strace voit quels fichiers le processus ouvre. Une copie
// du programme sans ce module exporte encore les données locales et dit, pour une API distante,
// quoi faire, sans rien écrire.
TEST(ExportLigneDeCommande, LibcurlSeulementPourUneApiDistante) {
  test::ServeurApi serveur(fs::path(ORISANDE_FIXTURES) / "construction");
  struct Cas {
    std::string nom;
    bool distante;
    bool avec_module;
    int code;
    std::string erreurs;
  };
  const std::vector<Cas> cas = {
      {"données locales", false, true, 0, ""},
      {"API distante", true, true, 0, ""},
      {"données locales, module absent", false, false, 0, ""},
      {"API distante, module absent", true, false, 1,
       "Accès à l'API impossible : le module réseau est absent ou illisible (réinstallez Orisande).\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    test::DossierTemporaire dossier;
    fs::path programme = ORISANDE_BINAIRE;
    if (!c.avec_module) {
      const fs::path copie = dossier.chemin() / "copie";
      fs::create_directories(copie);
      fs::copy_file(ORISANDE_BINAIRE, copie / "orisande");
      fs::create_directory_symlink(fs::path(ORISANDE_DOSSIER_SOURCES) / "donnees", copie / "donnees");
      programme = copie / "orisande";
    }
    fs::path culte = exemple;
    if (c.distante) {
      culte = dossier.chemin() / "culte.json";
      test::ecrire_texte(culte, modele::config_en_json(config_de_test()).dump());
    }
    const std::optional<std::string> api = c.distante ? std::optional(serveur.base()) : std::nullopt;
    const auto r =
        test::lancer_programme("/usr/bin/strace",
                               {"-f", "-qq", "-o", "appels.txt", "-e", "signal=none", "-e", "trace=openat",
                                programme.string(), "exporter", culte.string(), "-o", "culte.pptx"},
                               dossier.chemin(), {{"ORISANDE_API", api}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(r.code, c.code) << r.erreurs;
    EXPECT_EQ(r.erreurs, c.erreurs);
    EXPECT_EQ(fs::exists(dossier.chemin() / "culte.pptx"), c.code == 0);
    const std::string appels = test::lire_texte(dossier.chemin() / "appels.txt");
    EXPECT_EQ(appels.find("/libcurl.so") != std::string::npos, c.distante && c.avec_module);
    // GIO ne sert qu'à montrer un fichier dans son dossier (CommandesBureau.RevelerChargeLeModuleDBus).
    EXPECT_EQ(appels.find("/libgio-2.0.so"), std::string::npos);
  }
}

TEST(ExportCommande, DeckSansSlideRefuseSansDialogue) {
  modele::Deck vide;
  vide.nom_fichier = "Culte_2025-06-01_dimanche_vi_ad_paques.pptx";
  test::DossierTemporaire dossier;
  commandes::DialoguesReponseFixe choix((dossier.chemin() / "vide.pptx").string());
  auto r = commandes::exporter_deck(vide, choix, std::nullopt);
  ASSERT_FALSE(r) << r->dump();
  EXPECT_EQ(r.error(), "Aucune slide à exporter");
  EXPECT_FALSE(choix.derniere_demande().has_value());
  EXPECT_FALSE(fs::exists(dossier.chemin() / "vide.pptx"));
}

// Un jour blanc des données de démonstration (temps de Pâques) : le blanc liturgique ne se
// verrait pas sur la slide blanche ; barres et numéros de versets prennent l'or lisible, et la
// couverture garde le nom de la couleur du jour.
TEST(ExportLigneDeCommande, JourBlancAccentsLisibles) {
  test::DossierTemporaire dossier;
  const std::map<std::string, std::optional<std::string>> sans_api = {{"ORISANDE_API", std::nullopt}};
  Json culte = Json::parse(test::lire_texte(exemple));
  culte["date"] = "2025-05-04";
  test::ecrire_texte(dossier.chemin() / "blanc.json", culte.dump());

  auto construit = test::lancer_orisande({"construire", "blanc.json"}, dossier.chemin(), sans_api);
  ASSERT_EQ(construit.code, 0) << construit.erreurs;
  const Json deck = Json::parse(construit.sortie);
  EXPECT_EQ(deck["couleur_hex"], "#F8F8F8");
  EXPECT_EQ(deck["accent_hex"], "#8A6D1A");
  EXPECT_EQ(deck["slides"][0]["contenu"]["couleur"], "Couleur liturgique : Blanc — Fotsy");

  auto exporte = test::lancer_orisande({"exporter", "blanc.json", "-o", "blanc.pptx"}, dossier.chemin(), sans_api);
  ASSERT_EQ(exporte.code, 0) << exporte.erreurs;
  const auto archive = test::lire_archive(test::lire_texte(dossier.chemin() / "blanc.pptx"));
  ASSERT_EQ(archive.erreur, "");

  std::vector<std::string> numeros;
  std::vector<std::string> barres;
  for (std::size_t k = 1; k <= deck["slides"].size(); ++k) {
    const auto* partie = archive.trouver("ppt/slides/slide" + std::to_string(k) + ".xml");
    ASSERT_NE(partie, nullptr) << k;
    const test::DocumentXml xml(partie->contenu);
    ASSERT_TRUE(xml.bien_forme()) << xml.erreur();
    // Un numéro de verset : un morceau gras fait de chiffres et d'une espace finale.
    for (auto& v : xml.valeurs("//a:r[a:rPr/@b='1' and substring(a:t, string-length(a:t)) = ' ' and "
                               "translate(a:t, '0123456789 ', '') = '']/a:rPr/a:solidFill/a:srgbClr/@val")) {
      numeros.push_back(std::move(v));
    }
    for (auto& v :
         xml.valeurs("//p:sp[starts-with(p:nvSpPr/p:cNvPr/@name, 'Rect ')]/p:spPr/a:solidFill/a:srgbClr/@val")) {
      if (v != "D5DCE8") barres.push_back(std::move(v));  // le séparateur des colonnes n'est pas un accent
    }
    if (k == 1) {
      EXPECT_EQ(xml.valeurs("//a:t[. = 'Couleur liturgique : Blanc — Fotsy']").size(), 1u);
    }
  }
  ASSERT_GE(numeros.size(), 10u);
  ASSERT_GE(barres.size(), 10u);
  const slides::couleurs::Couleur blanc{0xFF, 0xFF, 0xFF};
  for (const auto& [genre, couleurs] : {std::pair{"numéros de versets", &numeros}, std::pair{"barres", &barres}}) {
    SCOPED_TRACE(genre);
    for (const auto& hex : *couleurs) {
      const auto lue = slides::couleurs::lire_couleur(hex);
      ASSERT_TRUE(lue) << hex;
      EXPECT_GE(slides::couleurs::contraste(*lue, blanc), 4.5) << hex;
      EXPECT_EQ("#" + hex, deck["accent_hex"].get<std::string>());  // la couleur même que l'aperçu reçoit
    }
  }
}
