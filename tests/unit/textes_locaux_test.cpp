// Textes locaux : document intégré, fusion avec le fichier de l'utilisateur, recherche par clé,
// et la commande dossier_config.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commandes/commandes_donnees.hpp"
#include "contenu/textes_locaux.hpp"
#include "outils_test.hpp"

namespace orisande::contenu {
namespace {

namespace fs = std::filesystem;

// Written out here rather than read from the built-in document, so that a change to the projected
// prayer has to be made in both places. It holds no line break, which is why the tests expect it
// as a single paragraph.
const std::string notre_pere_fr =
    "Notre Père qui es aux cieux, que ton Nom soit sanctifié. Que ton règne vienne. Que ta volonté soit faite sur la "
    "terre comme au ciel. Donne-nous aujourd'hui notre pain quotidien. Et pardonne-nous nos offenses comme nous "
    "pardonnons à ceux qui nous ont offensés. Et ne nous induis pas en tentation, mais délivre-nous du mal. Car c'est "
    "à Toi qu'appartiennent le règne, la puissance et la gloire, à jamais. Amen.";
const std::string notre_pere_mg =
    "Rainay Izay any an-danitra, hohamasinina anie ny Anaranao. Ho tonga anie ny fanjakanao. Hatao anie ny sitraponao "
    "ety an-tany tahaka ny any an-danitra. Omeo anay anio izay hanina sahaza ho anay. Ary mamelà ny helokay tahaka ny "
    "namelanay izay meloka taminay. Ary aza mitondra anay ho amin'ny fakam-panahy, fa manafaha anay amin'ny ratsy. Fa "
    "Anao ny fanjakana sy ny hery ary ny voninahitra mandrakizay. Amen.";

TEST(TextesIntegres, DocumentExact) {
  const std::string_view texte = textes_integres();
  // Parsing and writing again must give back the same bytes, so the comparison below also fixes
  // the order of members and keeps accents unescaped.
  const Json doc = Json::parse(texte);
  ASSERT_TRUE(doc.is_object());
  // Indentation de deux espaces, saut de ligne après l'accolade finale.
  EXPECT_EQ(doc.dump(2) + "\n", texte);
  // The list is compared in document order; an added, removed or moved member makes the test fail.
  std::vector<std::string> membres;
  for (const auto& [nom, valeur] : doc.items()) membres.push_back(nom);
  EXPECT_EQ(membres, (std::vector<std::string>{"_commentaire", "notre_pere"}));
  EXPECT_EQ(doc["notre_pere"]["fr"], notre_pere_fr);
  EXPECT_EQ(doc["notre_pere"]["mg"], notre_pere_mg);
  EXPECT_EQ(
      doc["_commentaire"],
      "Textes projetés en priorité sur ceux de l'API. Le Notre Père du catéchisme (KAT) en ligne contient une "
      "coquille (« connue au ciel ») : version liturgique usuelle ci-dessous. Un fichier textes_locaux.json placé "
      "dans le dossier de configuration de l'application (menu Aide > Dossier de configuration) remplace ces "
      "valeurs clé par clé. Clés possibles : priere_introductive, confession_de_foi, notre_pere, priere_finale, "
      "chant_evangile, chant_offrande. Chaque clé accepte { \"fr\": \"...\", \"mg\": \"...\" } (retours à la "
      "ligne = paragraphes).");
}

TEST(TextesLocaux, SansFichierLeNotrePereIntegre) {
  // Without a file the built-in document stands alone, so a key it does not define, such as
  // priere_finale, gives no text.
  const Json textes = charger_textes_locaux(std::nullopt);
  const auto t = chercher_texte_local(textes, "notre_pere", "");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fr, std::vector<std::string>{notre_pere_fr});
  EXPECT_EQ(t->mg, std::vector<std::string>{notre_pere_mg});
  EXPECT_FALSE(chercher_texte_local(textes, "priere_finale", ""));
  // _commentaire is a string in the document, not an object with fr and mg, and the lookup must
  // not return it.
  EXPECT_FALSE(chercher_texte_local(textes, "_commentaire", "")) << "le commentaire n'est pas un texte";
}

// Each test gets its own folder, since gtest builds a new fixture every time. charger writes the
// user's file and then goes through the lookup and the loading in sequence, so both are exercised.
// It can be called again in the same test, with the new content read back.
class AvecFichier : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  fs::path fichier() const { return dossier.chemin() / nom_textes_locaux; }
  Json charger(std::string_view contenu) {
    test::ecrire_texte(fichier(), contenu);
    return charger_textes_locaux(localiser_textes_locaux(dossier.chemin()));
  }
};

TEST_F(AvecFichier, EntreeRemplaceeEnEntier) {
  // The user's entry has no mg. The merge works by key and not by language, so the built-in
  // Malagasy must not show through beside a French text it was not written for. The \n is decoded
  // by the JSON reader and then splits the text into two paragraphs.
  const Json textes = charger(R"({"notre_pere": {"fr": "Notre Père\nqui es aux cieux"}})");
  const auto t = chercher_texte_local(textes, "notre_pere", "");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fr, (std::vector<std::string>{"Notre Père", "qui es aux cieux"}));
  EXPECT_TRUE(t->mg.empty());
}

TEST_F(AvecFichier, LesAutresClesIntegreesRestent) {
  // The opposite case: a key that the built-in document lacks is added, and notre_pere, absent
  // from the file, keeps its built-in text. One language is enough for an entry to count.
  const Json textes = charger(R"({"priere_finale": {"mg": "Amena"}})");
  const auto finale = chercher_texte_local(textes, "priere_finale", "");
  ASSERT_TRUE(finale);
  EXPECT_TRUE(finale->fr.empty());
  EXPECT_EQ(finale->mg, std::vector<std::string>{"Amena"});
  const auto pere = chercher_texte_local(textes, "notre_pere", "");
  ASSERT_TRUE(pere);
  EXPECT_EQ(pere->fr, std::vector<std::string>{notre_pere_fr});
}

TEST_F(AvecFichier, FichierInutilisableIgnore) {
  struct Cas {
    const char* nom;
    std::string contenu;
  };
  // The first case lacks its last closing brace. The second and third are valid JSON but not
  // objects, and the fourth holds a byte that is not UTF-8.
  const std::vector<Cas> cas = {
      {"erreur de syntaxe", R"({"notre_pere": {"fr": "x"})"},
      {"tableau", R"([{"notre_pere": {"fr": "x"}}])"},
      {"texte", R"("notre_pere")"},
      {"pas UTF-8", "{\"notre_pere\": {\"fr\": \"\xff\"}}"},
      {"vide", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const Json textes = charger(c.contenu);
    // The whole document is compared, so nothing from a bad file may slip in, not even the parts
    // that could be read.
    EXPECT_EQ(textes, Json::parse(textes_integres()));
  }
}

TEST_F(AvecFichier, CeQuiNEstPasUnFichierOrdinaireEstIgnoreSansBloquer) {
  // Opening a named pipe for reading waits until someone writes to it, and nobody does here. The
  // loader must look at the type before it opens, otherwise this test would hang instead of
  // failing.
  ASSERT_EQ(::mkfifo(fichier().c_str(), 0600), 0);
  const auto trouve = localiser_textes_locaux(dossier.chemin());
  ASSERT_TRUE(trouve);                                                       // l'entrée existe…
  EXPECT_EQ(charger_textes_locaux(trouve), Json::parse(textes_integres()));  // … mais n'est pas lue
  fs::remove(fichier());
  // The same name is now a directory, which must lead to the same fallback; the pipe had to be
  // removed first.
  fs::create_directory(fichier());
  EXPECT_EQ(charger_textes_locaux(localiser_textes_locaux(dossier.chemin())), Json::parse(textes_integres()));
}

TEST_F(AvecFichier, Localisation) {
  EXPECT_FALSE(localiser_textes_locaux(dossier.chemin()));
  // A configuration folder that does not exist yet is the same as one without the file, not an
  // error.
  EXPECT_FALSE(localiser_textes_locaux(dossier.chemin() / "absent"));
  // The target does not exist, so a check that followed the link would find nothing. The path
  // returned is that of the link, not of its target.
  fs::create_symlink(dossier.chemin() / "nulle-part", fichier());
  EXPECT_EQ(localiser_textes_locaux(dossier.chemin()), fichier()) << "une entrée, même un lien cassé";
}

TEST(ChercherTexteLocal, VarianteEtContenu) {
  const Json textes = Json::parse(R"({
    "confession_de_foi": {"variante": "nicee", "fr": "Je crois en un seul Dieu", "mg": "Mino an'Andriamanitra iray"},
    "priere_introductive": {"variante": 3, "fr": "Prions"},
    "vide": {"fr": " \n\n  \n", "mg": ""},
    "mauvais_genres": {"fr": ["x"], "mg": 12},
    "pas_objet": "texte",
    "nettoye": {"fr": "<b>Gloire</b>&nbsp;à   Dieu<br/>  Amen \u2003", "mg": "Voninahitra\\nho an'Andriamanitra"}
  })");
  // fr without a value means that no text at all is expected; mg may then be left out and stays
  // empty.
  struct Cas {
    const char* cle;
    const char* variante;
    std::optional<std::vector<std::string>> fr;
    std::vector<std::string> mg = {};
  };
  // An entry with a textual variant answers only to that exact variant, so asking without one
  // finds nothing. An entry whose variant is not a string answers to any request. Text that is
  // blank once cleaned, or of the wrong type, counts as no text.
  const std::vector<Cas> cas = {
      {"confession_de_foi",
       "nicee",
       std::vector<std::string>{"Je crois en un seul Dieu"},
       {"Mino an'Andriamanitra iray"}},
      {"confession_de_foi", "apostolique", std::nullopt},
      {"confession_de_foi", "Nicee", std::nullopt},  // comparaison exacte
      {"confession_de_foi", "", std::nullopt},
      {"priere_introductive", "", std::vector<std::string>{"Prions"}},  // « variante » qui n'est pas un texte
      {"priere_introductive", "apostolique", std::vector<std::string>{"Prions"}},
      {"vide", "", std::nullopt},
      {"mauvais_genres", "", std::nullopt},
      {"pas_objet", "", std::nullopt},
      {"absent", "", std::nullopt},
      {"nettoye", "", std::vector<std::string>{"Gloire à Dieu", "Amen"}, {"Voninahitra", "ho an'Andriamanitra"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.cle) + " / " + c.variante);
    const auto t = chercher_texte_local(textes, c.cle, c.variante);
    ASSERT_EQ(t.has_value(), c.fr.has_value());
    // Absence was expected and the assertion above has confirmed it; past this point c.fr has a
    // value too.
    if (!t) continue;
    EXPECT_EQ(t->fr, *c.fr);
    EXPECT_EQ(t->mg, c.mg);
  }
}

/// Lanceur qui note ce qu'on lui demande, et échoue si on le lui dit.
using LanceurNote = test::LanceurEnregistreur;

// The order of the members matters: etat is built from dossier, so dossier has to be declared
// first. The configuration folder lies two levels below the temporary one and neither level exists
// at the start, so the command has to create the parents as well.
class DossierConfig : public testing::Test {
 protected:
  test::DossierTemporaire dossier;
  commandes::Etat etat = [this] {
    commandes::Etat e;
    e.dossier_configuration = dossier.chemin() / "config" / "org.exemple.Test";
    return e;
  }();
  fs::path exemple() const { return etat.dossier_configuration / nom_exemple_textes_locaux; }
  LanceurNote lanceur;
};

TEST_F(DossierConfig, CreeLeDossierEtLExempleUneFois) {
  // The first call creates the folder, writes the example, opens the folder and returns its path.
  auto r = commandes::commande_dossier_config(etat, lanceur);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, Json(etat.dossier_configuration.string()));
  EXPECT_EQ(lanceur.ouverts, std::vector<std::string>{etat.dossier_configuration.string()});
  EXPECT_EQ(test::lire_texte(exemple()), textes_integres());

  // An example already in place belongs to the user, so a second call leaves the edited content
  // alone.
  test::ecrire_texte(exemple(), "modifié par l'utilisateur");
  ASSERT_TRUE(commandes::commande_dossier_config(etat, lanceur));
  EXPECT_EQ(test::lire_texte(exemple()), "modifié par l'utilisateur");

  // Once deleted, the example is written again from the built-in document. The three calls opened
  // the folder three times, whether or not there was anything to write.
  fs::remove(exemple());
  ASSERT_TRUE(commandes::commande_dossier_config(etat, lanceur));
  EXPECT_EQ(test::lire_texte(exemple()), textes_integres());
  EXPECT_EQ(lanceur.ouverts.size(), 3u);
}

TEST_F(DossierConfig, UnLienCasseNEstPasRemplace) {
  fs::create_directories(etat.dossier_configuration);
  // The link points to a file that does not exist. A plain existence test follows the link and
  // answers no, and writing would then create the target through it. The entry itself has to be
  // seen, and both expectations below check that neither side was touched.
  fs::create_symlink(dossier.chemin() / "ailleurs.json", exemple());
  ASSERT_TRUE(commandes::commande_dossier_config(etat, lanceur));
  EXPECT_TRUE(fs::is_symlink(exemple()));
  EXPECT_FALSE(fs::exists(dossier.chemin() / "ailleurs.json"));
}

TEST_F(DossierConfig, DossierImpossibleACreer) {
  // A regular file takes the place of the parent folder, so the creation cannot succeed. The
  // message names the folder that was wanted, and the launcher is not called.
  test::ecrire_texte(dossier.chemin() / "config", "un fichier");
  auto r = commandes::commande_dossier_config(etat, lanceur);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Un élément du chemin n'est pas un dossier : " + etat.dossier_configuration.string());
  EXPECT_TRUE(lanceur.ouverts.empty());
}

TEST_F(DossierConfig, EchecDuLanceurTransmis) {
  // Makes the launcher fail with this text, which must come back unchanged as the error of the
  // command.
  lanceur.echec = "aucun gestionnaire de fichiers";
  auto r = commandes::commande_dossier_config(etat, lanceur);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "aucun gestionnaire de fichiers");
  EXPECT_EQ(test::lire_texte(exemple()), textes_integres()) << "l'exemple est écrit avant l'ouverture";
}

}  // namespace
}  // namespace orisande::contenu
