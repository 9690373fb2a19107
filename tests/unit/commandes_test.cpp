// Répartiteur des commandes : lecture stricte des arguments avant toute exécution.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commandes/commandes.hpp"
#include "commandes/commandes_config.hpp"
#include "commun/fichiers.hpp"
#include "modele/config.hpp"
#include "outils_test.hpp"

using namespace orisande;
using namespace orisande::commandes;

using test::DossierTemporaire;

// Finding each entry by name must lead back to that same address. With two entries of one name,
// the lookup would return a single address and the comparison would fail for the other.
TEST(Commandes, TableSansDoublonAvecArgumentsNommes) {
  const auto& table = table_des_commandes();
  ASSERT_FALSE(table.empty());
  for (const auto& c : table) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(trouver_commande(c.nom), &c);
    for (const auto& a : c.arguments) EXPECT_FALSE(a.nom.empty());
  }
  // The lookup answers with a pointer, so its presence is asserted before the fields are read.
  const Commande* sauver = trouver_commande("sauver_config");
  ASSERT_NE(sauver, nullptr);
  EXPECT_EQ(sauver->execution, Execution::async);
  ASSERT_EQ(sauver->arguments.size(), 1u);
  EXPECT_EQ(sauver->arguments[0].nom, "config");
  EXPECT_EQ(trouver_commande("config_defaut")->execution, Execution::sync);
  // Seules les constructions annoncent l'avancement de leurs téléchargements.
  std::vector<std::string> annoncees;
  // Names are gathered in table order, so the comparison below also fails if these commands are
  // reordered.
  for (const auto& c : table) {
    if (c.progression == Progression::annoncee) annoncees.push_back(c.nom);
  }
  EXPECT_EQ(annoncees,
            (std::vector<std::string>{"construire", "exporter_pptx", "imprimer_programme", "imprimer_livret"}));
}

// The refusals follow the steps of the check: the name, matched with its case, then the shape of
// the arguments, then the presence of each one, then its conversion. Each step has its own
// message.
TEST(Commandes, RefusAvantExecution) {
  struct Cas {
    const char* nom;
    Json arguments;
    const char* message;
  };
  const std::vector<Cas> cas = {
      {"inconnue", Json::object(), "Commande inconnue : « inconnue »"},
      {"Config_defaut", Json::object(), "Commande inconnue : « Config_defaut »"},
      {"sauver_config", Json::object(), "Argument manquant pour la commande sauver_config : « config »"},
      {"sauver_config", Json::array(), "Arguments de la commande sauver_config : objet JSON attendu"},
      {"sauver_config", Json{{"config", "texte"}},
       "Argument « config » de la commande sauver_config : configuration invalide : objet JSON attendu (trouvé : texte)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // preparer_appel receives no context, so these refusals are obtained without any state or
    // dialog at hand.
    auto r = preparer_appel(c.nom, c.arguments);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.message);
  }
}

// The null size is refused while the arguments are read. If that check came after the dialog, the
// user would choose a file for a configuration that cannot be saved.
TEST(Commandes, ConfigInvalideNOuvrePasLeDialogue) {
  Etat etat;
  DialoguesReponseFixe dialogues(std::string("/nulle/part.json"));
  Contexte contexte{etat, dialogues};
  auto r = executer_commande("sauver_config", Json{{"config", {{"taille_minimale", nullptr}}}}, contexte);
  ASSERT_FALSE(r);
  EXPECT_FALSE(dialogues.derniere_demande().has_value());
}

// The same fixed path answers both dialogs, so charger_config reads back the file that
// sauver_config has just written.
TEST(Commandes, SauverPuisChargerUneConfiguration) {
  DossierTemporaire dossier;
  const auto chemin = (dossier.chemin() / "culte.json").string();
  Etat etat;
  DialoguesReponseFixe dialogues(chemin);
  Contexte contexte{etat, dialogues};

  // The configuration is deliberately partial, so that reading it back shows which members are
  // filled in.
  const Json config = {{"date", "2025-06-01"}, {"cantiques", {{"prelude", "515"}}}, {"paroisse", "Lyon"}};
  auto ecrit = executer_commande("sauver_config", Json{{"config", config}}, contexte);
  ASSERT_TRUE(ecrit) << ecrit.error();
  EXPECT_EQ(*ecrit, Json(chemin));
  // The request is examined before charger_config runs, since that command replaces the remembered
  // one.
  const auto& demande = *dialogues.derniere_demande();
  EXPECT_EQ(demande.genre, GenreDialogue::enregistrer);
  // The proposed name is built from the date in the configuration.
  EXPECT_EQ(demande.nom_propose, "culte_2025-06-01.json");
  EXPECT_EQ(demande.filtre.nom, "Configuration Orisande");
  EXPECT_EQ(demande.filtre.extensions, std::vector<std::string>{"json"});

  auto charge = executer_commande("charger_config", Json::object(), contexte);
  ASSERT_TRUE(charge) << charge.error();
  EXPECT_EQ((*charge)["date"], "2025-06-01");
  EXPECT_EQ((*charge)["cantiques"]["prelude"], "515");
  // "fin_actes" was not supplied: the default is added beside the given "prelude", so a partial
  // group of hymns is completed rather than replaced.
  EXPECT_EQ((*charge)["cantiques"]["fin_actes"], "9:1");
  EXPECT_EQ((*charge)["paroisse"], "Lyon");
  EXPECT_EQ(dialogues.derniere_demande()->genre, GenreDialogue::ouvrir);
}

// Cancelling is a success that carries null, which lets the caller tell it apart from a failed
// read or write.
TEST(Commandes, DialogueAnnuleRepondNull) {
  Etat etat;
  DialoguesReponseFixe annule(std::nullopt);
  Contexte contexte{etat, annule};
  EXPECT_EQ(executer_commande("charger_config", Json::object(), contexte).value(), Json(nullptr));
  EXPECT_EQ(executer_commande("sauver_config", Json{{"config", Json::object()}}, contexte).value(), Json(nullptr));
}

TEST(Commandes, EchecsDeFichier) {
  DossierTemporaire dossier;
  Etat etat;
  // Écriture dans un dossier absent : le texte du système, et aucun fichier laissé.
  DialoguesReponseFixe absent((dossier.chemin() / "absent" / "culte.json").string());
  Contexte c1{etat, absent};
  auto r = executer_commande("sauver_config", Json{{"config", Json::object()}}, c1);
  ASSERT_FALSE(r);
  // The message names the missing folder, not the file that was to be written in it.
  EXPECT_EQ(r.error(), "Dossier introuvable : " + (dossier.chemin() / "absent").string());

  // Lecture : fichier absent, dossier, texte non UTF-8, JSON faux.
  const auto non_utf8 = dossier.chemin() / "latin1.json";
  // The byte E9 is "é" in Latin-1, but in UTF-8 it must be followed by continuation bytes, and "g"
  // is not one. The escape stops before "g" because that letter is not a hexadecimal digit; a
  // following letter from a to f would be absorbed into it.
  std::ofstream(non_utf8) << "{\"paroisse\":\"\xe9glise\"}";
  const auto faux = dossier.chemin() / "faux.json";
  // This text is well-formed JSON. The quoted "true" is what gets refused, so the failure comes
  // from reading the configuration and not from parsing.
  std::ofstream(faux) << R"({"page_titre_cantiques":"true"})";
  struct Cas {
    std::string chemin;
    std::string debut;
  };
  // Only the start of each message is compared, because the rest may carry a path or details. The
  // four rows stop at different stages: finding the file, its kind, its encoding and its contents.
  for (const auto& cas : std::vector<Cas>{{(dossier.chemin() / "rien.json").string(), "Fichier introuvable : "},
                                          {dossier.chemin().string(), "C'est un dossier, pas un fichier : "},
                                          {non_utf8.string(), "Le fichier n'est pas un texte UTF-8 valide"},
                                          {faux.string(), "Configuration illisible : "}}) {
    SCOPED_TRACE(cas.chemin);
    DialoguesReponseFixe d(cas.chemin);
    Contexte c{etat, d};
    auto lu = executer_commande("charger_config", Json::object(), c);
    ASSERT_FALSE(lu);
    EXPECT_TRUE(lu.error().starts_with(cas.debut)) << lu.error();
  }
}

TEST(Commandes, EchecDEcritureLaisseLAncienFichierIntact) {
  DossierTemporaire dossier;
  // Le nom choisi est un dossier non vide : le renommage échoue, rien n'est abîmé.
  const auto cible = dossier.chemin() / "culte.json";
  std::filesystem::create_directory(cible);
  std::ofstream(cible / "garde") << "x";
  Etat etat;
  DialoguesReponseFixe d(cible.string());
  Contexte c{etat, d};
  auto r = executer_commande("sauver_config", Json{{"config", Json::object()}}, c);
  ASSERT_FALSE(r);
  EXPECT_TRUE(std::filesystem::exists(cible / "garde"));
  // Aucun fichier temporaire ne traîne.
  std::size_t n = 0;
  // The iterator does not enter subfolders, so only "culte.json" is counted and not the "garde"
  // inside it. A temporary file left beside it would make 2.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dossier.chemin())) ++n;
  EXPECT_EQ(n, 1u);
}

TEST(Commandes, DonneesLocalesManquantesDitesParLeCheminDeRequete) {
  // Des données locales réduites : les livres, un cantique abîmé et un autre inaccessible.
  DossierTemporaire dossier;
  const auto racine = dossier.chemin() / "donnees";
  std::filesystem::create_directories(racine / "v1" / "hira" / "mg");
  for (const char* langue : {"fr", "mg"}) std::filesystem::create_directories(racine / "v1" / langue);
  // Both book lists are needed so that "Jean 3:16" can be resolved to JHN. The request then fails
  // on the absent chapter, which is the message expected below.
  test::ecrire_texte(racine / "v1" / "fr" / "books", R"({"books":[{"id":"JHN","local_key":"JHN","name":"Jean"}]})");
  test::ecrire_texte(racine / "v1" / "mg" / "books", R"({"books":[{"id":"JHN","local_key":"JHN","name":"Jaona"}]})");
  // A lone brace makes the parser run out of text just after the first character, hence column 2
  // in the expected message.
  test::ecrire_texte(racine / "v1" / "hira" / "mg" / "8", "{");
  // The link points to itself, so the entry exists but cannot be opened. That must be reported as
  // unreadable, not as absent.
  std::filesystem::create_symlink("7", racine / "v1" / "hira" / "mg" / "7");
  const Etat etat = test::etat_de_test("file://" + racine.string(), dossier.chemin());
  DialoguesReponseFixe dialogues(std::nullopt);
  Contexte contexte{etat, dialogues};

  struct Cas {
    const char* nom;
    Json arguments;
    std::string message;
  };
  const std::vector<Cas> cas = {
      {"apercu_cantique", Json{{"spec", "99999"}},
       "Cantique 99999 introuvable (Document absent des données locales : /v1/hira/mg/99999)"},
      {"apercu_cantique", Json{{"spec", "99999:2"}},
       "Cantique 99999 introuvable (Document absent des données locales : /v1/hira/mg/99999)"},
      {"apercu_cantique", Json{{"spec", "7"}},
       "Cantique 7 introuvable (Document illisible dans les données locales : /v1/hira/mg/7 (Trop de liens "
       "symboliques))"},
      {"apercu_cantique", Json{{"spec", "8"}},
       "Cantique 8 introuvable (JSON invalide sur /v1/hira/mg/8 : ligne 1, colonne 2 : fin du texte inattendue : un "
       "membre manque)"},
      {"pericopes_mois", Json{{"annee", 2040}, {"mois", 1u}},
       "Document absent des données locales : /v1/pericope/calendar/2040/1"},
      {"verifier_reference", Json{{"reference", "Jean 3:16"}}, "Document absent des données locales : /v1/fr/JHN/3"},
  };
  for (const auto& c : cas) {
    // Several rows use the same command, so the arguments are added to tell them apart when one
    // fails.
    SCOPED_TRACE(c.nom + (" " + c.arguments.dump()));
    auto r = executer_commande(c.nom, c.arguments, contexte);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.message);
    // These two checks state the rule separately from the expected texts: a message shows the
    // request path, not the file URL or the folder on disk. They would still fail if an expected
    // text were rewritten to include either one.
    EXPECT_EQ(r.error().find("file:"), std::string::npos);
    EXPECT_EQ(r.error().find(dossier.chemin().string()), std::string::npos);
  }
}

// L'éditeur de la page lit une colonne corrigée par la règle de la construction.
TEST(Commandes, ParagraphesDepuisLignesSuitLaRegleDeLaConstruction) {
  DossierTemporaire dossier;
  // The folder holds no documents, so the paragraphs below come from the arguments alone.
  const Etat etat = test::etat_de_test("file://" + dossier.chemin().string(), dossier.chemin());
  DialoguesReponseFixe dialogues(std::nullopt);
  Contexte contexte{etat, dialogues};
  // The section sign selects "intro" and is removed, the empty line disappears, and the leading 3
  // becomes the verse number. A line with neither mark falls back to "normal", a style absent from
  // the model.
  const auto versets = executer_commande(
      "paragraphes_depuis_lignes",
      Json{{"lignes", {" § Lisons ", "", "3 Car Dieu", "sans numéro"}}, {"styles_modele", {"intro", "verset"}}},
      contexte);
  ASSERT_TRUE(versets) << versets.error();
  // Comparing the dumped text also fixes the order of the members and requires an explicit null
  // where there is no number.
  EXPECT_EQ(versets->dump(), R"([{"texte":"Lisons","style":"intro","numero":null},)"
                             R"({"texte":"Car Dieu","style":"verset","numero":3},)"
                             R"({"texte":"sans numéro","style":"normal","numero":null}])");
  // The model has no "verset" style here, so the 3 in "3 fois" stays in the text instead of being
  // taken for a verse number.
  const auto strophe = executer_commande("paragraphes_depuis_lignes",
                                         Json{{"lignes", {"3 fois"}}, {"styles_modele", {"ligne"}}}, contexte);
  ASSERT_TRUE(strophe) << strophe.error();
  EXPECT_EQ(strophe->dump(), R"([{"texte":"3 fois","style":"ligne","numero":null}])");

  const auto inconnu =
      executer_commande("paragraphes_depuis_lignes", Json{{"lignes", {"a"}}, {"styles_modele", {"gras"}}}, contexte);
  ASSERT_FALSE(inconnu);
  // An unknown style is refused with a message about the style alone, whereas a wrongly typed list
  // is reported with the names of the argument and the command.
  EXPECT_EQ(inconnu.error(), "Style de paragraphe inconnu : « gras »");
  // Numbers are not converted to text: the list is refused as a whole.
  const auto pas_des_textes = executer_commande("paragraphes_depuis_lignes",
                                                Json{{"lignes", {1, 2}}, {"styles_modele", Json::array()}}, contexte);
  ASSERT_FALSE(pas_des_textes);
  EXPECT_EQ(pas_des_textes.error(),
            "Argument « lignes » de la commande paragraphes_depuis_lignes : liste de textes attendu");
}
