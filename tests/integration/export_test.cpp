// L'export PPTX : la commande exporter_pptx et la ligne de commande `orisande exporter`.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <csignal>
#include <filesystem>

#include "lib/commandes.hpp"
#include "lib/commandes_deck.hpp"
#include "outils_test.hpp"
#include "serveur_api.hpp"

using namespace orisande;
namespace fs = std::filesystem;

namespace {

// Les entrées d'une archive ZIP : nom, méthode de compression, date DOS.
struct EntreeZip {
  std::string nom;
  std::uint16_t methode;
  std::time_t date;
};

std::vector<EntreeZip> entrees_zip(const fs::path& chemin) {
  std::vector<EntreeZip> entrees;
  int err = 0;
  zip_t* archive = zip_open(chemin.c_str(), ZIP_RDONLY, &err);
  if (!archive) return entrees;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    entrees.push_back({st.name, st.comp_method, st.mtime});
  }
  zip_close(archive);
  return entrees;
}

const fs::path exemple = fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json";

lib::Config config_de_test() {
  lib::Config c;
  c.date = "2025-06-01";
  c.cantiques.prelude = "9";
  return c;
}

}  // namespace

TEST(ExportCommande, ResultatDialogueEtAnnulation) {
  test::ServeurApi serveur(fs::path(ORISANDE_FIXTURES) / "construction");
  test::DossierTemporaire dossier;
  const lib::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
  const auto chemin = (dossier.chemin() / "sortie.pptx").string();

  lib::DialoguesReponseFixe annule(std::nullopt);
  auto rien = lib::commande_exporter_pptx(etat, annule, config_de_test(), std::string("/un/dossier"));
  ASSERT_TRUE(rien) << rien.error();
  EXPECT_EQ(*rien, Json(nullptr));
  const auto& demande = *annule.derniere_demande();
  EXPECT_EQ(demande.genre, lib::GenreDialogue::enregistrer);
  EXPECT_EQ(demande.filtre.nom, "Présentation PowerPoint");
  EXPECT_EQ(demande.filtre.extensions, std::vector<std::string>{"pptx"});
  EXPECT_EQ(demande.nom_propose, "Culte_2025-06-01_dimanche_vi_ad_paques.pptx");
  EXPECT_EQ(demande.dossier_depart, "/un/dossier");
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()), 1);  // le cache seul

  // Par le répartiteur, comme la page : « dossier » vaut null.
  lib::DialoguesReponseFixe choix(chemin);
  lib::Contexte contexte{etat, choix};
  auto r = lib::executer_commande("exporter_pptx",
                                  Json{{"config", lib::config_en_json(config_de_test())}, {"dossier", nullptr}}, contexte);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["chemin"], chemin);
  EXPECT_EQ(choix.derniere_demande()->dossier_depart, "");
  const auto nb = (*r)["nb_slides"].get<std::size_t>();
  EXPECT_GT(nb, 10u);
  EXPECT_TRUE((*r)["avertissements"].is_array());
  EXPECT_EQ((*r)["avertissements"][0], "Cantique d'ouverture : aucun cantique indiqué, étape ignorée.");
  const auto entrees = entrees_zip(chemin);
  EXPECT_EQ(std::ranges::count_if(entrees, [](const EntreeZip& e) { return e.nom.starts_with("ppt/slides/slide"); }),
            static_cast<std::ptrdiff_t>(nb));

  // Une construction qui échoue : son texte, sans dialogue.
  lib::Config mauvaise = config_de_test();
  mauvaise.date = "2025-06-02";
  lib::DialoguesReponseFixe jamais(chemin);
  auto echec = lib::commande_exporter_pptx(etat, jamais, mauvaise, std::nullopt);
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error(), "Aucune péricope pour le 2025-06-02 (dates du mois : 2025-06-01, 2025-06-08)");
  EXPECT_FALSE(jamais.derniere_demande());
}

TEST(ExportCommande, EchecDEcritureLaissePresentationExistanteIntacte) {
  test::ServeurApi serveur(fs::path(ORISANDE_FIXTURES) / "construction");
  test::DossierTemporaire dossier;
  const lib::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
  const auto chemin = dossier.chemin() / "culte.pptx";
  test::ecrire_texte(chemin, "ancienne présentation");
  lib::DialoguesReponseFixe choix(chemin.string());
  ASSERT_TRUE(lib::commande_exporter_pptx(etat, choix, config_de_test(), std::nullopt));  // cache chaud
  const std::string premiere = test::lire_texte(chemin);
  ASSERT_GT(premiere.size(), 4096u);

  // Écriture refusée par le système au-delà de 4 Kio : le fichier en place ne bouge pas.
  auto ancien_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit ancienne{};
  getrlimit(RLIMIT_FSIZE, &ancienne);
  rlimit limite = ancienne;
  limite.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limite);
  auto r = lib::commande_exporter_pptx(etat, choix, config_de_test(), std::nullopt);
  setrlimit(RLIMIT_FSIZE, &ancienne);
  std::signal(SIGXFSZ, ancien_signal);

  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Écriture impossible (" + chemin.string() + ") : File too large");
  EXPECT_EQ(test::lire_texte(chemin), premiere);
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()), 2);  // le cache et la présentation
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

  const auto entrees = entrees_zip(dossier.chemin() / "culte.pptx");
  ASSERT_EQ(entrees.size(), 11 + 2 * nb_slides);
  const std::vector<std::string> fixes = {"[Content_Types].xml",
                                          "_rels/.rels",
                                          "docProps/core.xml",
                                          "docProps/app.xml",
                                          "ppt/presentation.xml",
                                          "ppt/_rels/presentation.xml.rels",
                                          "ppt/slideMasters/slideMaster1.xml",
                                          "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                                          "ppt/slideLayouts/slideLayout1.xml",
                                          "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                                          "ppt/theme/theme1.xml"};
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    SCOPED_TRACE(entrees[i].nom);
    if (i < fixes.size()) {
      EXPECT_EQ(entrees[i].nom, fixes[i]);
    } else {
      const std::size_t k = (i - fixes.size()) / 2 + 1;
      EXPECT_EQ(entrees[i].nom, (i - fixes.size()) % 2 == 0 ? "ppt/slides/slide" + std::to_string(k) + ".xml"
                                                            : "ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels");
    }
    EXPECT_EQ(entrees[i].methode, ZIP_CM_DEFLATE);
    std::tm date{};
    localtime_r(&entrees[i].date, &date);
    EXPECT_EQ(date.tm_year, 80);
    EXPECT_EQ(date.tm_mon, 0);
    EXPECT_EQ(date.tm_mday, 1);
  }

  // Un second export donne les mêmes octets.
  auto second = test::lancer_orisande({"exporter", exemple.string(), "-o", "encore.pptx"}, dossier.chemin(), sans_api);
  ASSERT_EQ(second.code, 0) << second.erreurs;
  EXPECT_EQ(test::lire_texte(dossier.chemin() / "encore.pptx"), test::lire_texte(dossier.chemin() / "culte.pptx"));

  // Un dossier qui n'existe pas : refus, aucun fichier.
  auto absent = test::lancer_orisande({"exporter", exemple.string(), "-o", "absent/culte.pptx"}, dossier.chemin(), sans_api);
  EXPECT_EQ(absent.code, 1);
  EXPECT_EQ(absent.erreurs, "Écriture impossible (absent/culte.pptx) : No such file or directory\n");
  EXPECT_FALSE(fs::exists(dossier.chemin() / "absent"));

  // Usage incorrect.
  EXPECT_EQ(test::lancer_orisande({"exporter", exemple.string()}, dossier.chemin(), sans_api).code, 2);
  auto illisible = test::lancer_orisande({"exporter", "rien.json", "-o", "x.pptx"}, dossier.chemin(), sans_api);
  EXPECT_EQ(illisible.code, 1);
  EXPECT_EQ(illisible.erreurs, "No such file or directory\n");
}
