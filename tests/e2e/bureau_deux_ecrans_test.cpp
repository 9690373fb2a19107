// Le bureau virtuel à deux moniteurs lui-même (Xorg et son pilote factice) : deux moniteurs
// côte à côte, qu'on débranche et rebranche, une capture qui les couvre tous les deux, et une
// fenêtre que le pilote WebDriver sait désigner et situer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bureau_virtuel.hpp"
#include "image.hpp"
#include "webdriver.hpp"

namespace orisande::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Les moniteurs que montre `xrandr --listmonitors` sur l'écran du bureau, chacun en
// « NOM LARGEURxHAUTEUR+X+Y » (une ligne telle que « 0: +*DUMMY0 1600/423x1000/265+0+0  DUMMY0 »).
std::vector<std::string> moniteurs(const BureauVirtuel& bureau) {
  auto sortie = bureau.executer({"xrandr", "--listmonitors"});
  EXPECT_TRUE(sortie) << sortie.error();
  if (!sortie) return {};
  static const std::regex ligne(R"(^\s*\d+: [+*]*(\S+) (\d+)/\d+x(\d+)/\d+([+-]\d+)([+-]\d+))");
  std::vector<std::string> liste;
  std::istringstream lignes(*sortie);
  for (std::string l; std::getline(lignes, l);) {
    std::smatch m;
    if (std::regex_search(l, m, ligne)) {
      liste.push_back(m[1].str() + " " + m[2].str() + "x" + m[3].str() + m[4].str() + m[5].str());
    }
  }
  return liste;
}

class BureauDeuxEcrans : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = BureauVirtuel::demarrer(Ecrans::deux);
    ASSERT_TRUE(b) << b.error();
    bureau_ = std::move(*b);
  }

  std::unique_ptr<BureauVirtuel> bureau_;
};

TEST_F(BureauDeuxEcrans, MontreDeuxMoniteursCoteACoteQuOnDebrancheEtRebranche) {
  EXPECT_THAT(bureau_->ecran(), ::testing::MatchesRegex(":[0-9]+"));
  EXPECT_THAT(moniteurs(*bureau_), ElementsAre("DUMMY0 1600x1000+0+0", "DUMMY1 1600x1000+1600+0"));
  ASSERT_TRUE(bureau_->second_ecran(false));
  EXPECT_THAT(moniteurs(*bureau_), ElementsAre("DUMMY0 1600x1000+0+0"));
  ASSERT_TRUE(bureau_->second_ecran(true));
  EXPECT_THAT(moniteurs(*bureau_), ElementsAre("DUMMY0 1600x1000+0+0", "DUMMY1 1600x1000+1600+0"));
}

TEST_F(BureauDeuxEcrans, LaCaptureCouvreLesDeuxMoniteurs) {
  const auto chemin = bureau_->dossier() / "bureau.png";
  auto capture = bureau_->capture_bureau(chemin);
  ASSERT_TRUE(capture) << capture.error();
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream octets;
  octets << f.rdbuf();
  auto image = Image::depuis_png(octets.str());
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->largeur, 3200);
  EXPECT_EQ(image->hauteur, 1000);

  // Le second moniteur débranché, la fenêtre racine se réduit au premier.
  ASSERT_TRUE(bureau_->second_ecran(false));
  ASSERT_TRUE(bureau_->capture_bureau(chemin));
  std::ifstream g(chemin, std::ios::binary);
  std::stringstream reduite;
  reduite << g.rdbuf();
  auto image_reduite = Image::depuis_png(reduite.str());
  ASSERT_TRUE(image_reduite) << image_reduite.error();
  EXPECT_EQ(image_reduite->largeur, 1600);
}

TEST_F(BureauDeuxEcrans, LePiloteDesigneEtSitueLaFenetre) {
  auto session = SessionWebDriver::ouvrir(bureau_->pilote(), bureau_->capacites());
  ASSERT_TRUE(session) << session.error();
  auto courante = session->fenetre_courante();
  ASSERT_TRUE(courante) << courante.error();
  auto toutes = session->fenetres();
  ASSERT_TRUE(toutes) << toutes.error();
  EXPECT_THAT(*toutes, ElementsAre(*courante));
  EXPECT_TRUE(session->changer_de_fenetre(*courante));
  auto inconnue = session->changer_de_fenetre("pas-une-fenetre");
  ASSERT_FALSE(inconnue);
  EXPECT_THAT(inconnue.error(), HasSubstr("no such window"));

  // openbox place les nouvelles fenêtres sur le moniteur principal : la fenêtre s'ouvre tout
  // entière sur DUMMY0.
  auto rectangle = session->rectangle_fenetre();
  ASSERT_TRUE(rectangle) << rectangle.error();
  EXPECT_GT(rectangle->largeur, 0);
  EXPECT_GT(rectangle->hauteur, 0);
  EXPECT_GE(rectangle->x, 0);
  EXPECT_GE(rectangle->y, 0);
  EXPECT_LE(rectangle->x + rectangle->largeur, 1600);
  EXPECT_LE(rectangle->y + rectangle->hauteur, 1000);
}

TEST(BureauDeuxEcransParDefaut, UnSeulMoniteurSansSecondABrancher) {
  auto b = BureauVirtuel::demarrer();
  ASSERT_TRUE(b) << b.error();
  EXPECT_THAT(moniteurs(**b), ElementsAre("screen 1600x1000+0+0"));
  EXPECT_FALSE((*b)->second_ecran(true));
}

}  // namespace
}  // namespace orisande::e2e
