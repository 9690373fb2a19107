// La fenêtre comme application de bureau : identifiant vu par le gestionnaire de fenêtres
// (WM_CLASS), icône, et culte enregistré ouvert par « orisande CULTE.json ».

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Bureau : public PageTest {
 protected:
  /// Le processus d'Orisande lancé pour ce test (reconnu à son XDG_DATA_HOME) et son écran.
  struct Processus {
    pid_t pid = -1;
    std::string ecran;
  };

  Processus processus_fenetre() {
    const std::string marque = "XDG_DATA_HOME=" + (dossier_->chemin() / "donnees").string();
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string nom = e.path().filename();
      if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      if (fs::read_symlink(e.path() / "exe", ec) != fs::path(ORISANDE_BINAIRE)) continue;
      std::ifstream f(e.path() / "environ", std::ios::binary);
      std::vector<std::string> variables;
      for (std::string v; std::getline(f, v, '\0');) variables.push_back(v);
      if (std::ranges::find(variables, marque) == variables.end()) continue;
      Processus p;
      p.pid = std::stoi(nom);
      for (const auto& v : variables) {
        if (v.starts_with("DISPLAY=")) p.ecran = v.substr(8);
      }
      return p;
    }
    return {};
  }

  /// Ce qu'écrit « xprop ARGUMENTS » sur l'écran `ecran`.
  std::string xprop(const std::string& ecran, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-display", ecran});
    const auto r = test::lancer_programme("/usr/bin/xprop", arguments, dossier_->chemin());
    EXPECT_EQ(r.code, 0) << r.erreurs;
    return r.sortie;
  }

  /// La fenêtre du processus `p`, d'après la liste des clients du gestionnaire de fenêtres.
  std::string fenetre_de(const Processus& p) {
    const std::string liste = xprop(p.ecran, {"-root", "_NET_CLIENT_LIST"});
    const std::regex identifiant("0x[0-9a-f]+");
    for (auto i = std::sregex_iterator(liste.begin(), liste.end(), identifiant); i != std::sregex_iterator(); ++i) {
      const std::string id = i->str();
      if (xprop(p.ecran, {"-id", id, "_NET_WM_PID"}) == "_NET_WM_PID(CARDINAL) = " + std::to_string(p.pid) + "\n") {
        return id;
      }
    }
    return "";
  }

  /// Écrit un culte enregistré dans le dossier du test.
  fs::path ecrire_culte(const std::string& nom, const std::string& contenu) {
    const fs::path chemin = dossier_->chemin() / nom;
    test::ecrire_texte(chemin, contenu);
    return chemin;
  }
};

TEST_F(Bureau, LaFenetrePorteLIdentifiantDeLApplicationEtSonIcone) {
  ouvrir();
  const Processus p = processus_fenetre();
  ASSERT_GT(p.pid, 0) << "processus d'Orisande introuvable";
  ASSERT_FALSE(p.ecran.empty());
  const std::string fenetre = fenetre_de(p);
  ASSERT_FALSE(fenetre.empty()) << "aucune fenêtre du processus " << p.pid;

  EXPECT_EQ(xprop(p.ecran, {"-id", fenetre, "WM_CLASS"}),
            "WM_CLASS(STRING) = \"org.orisande.Orisande\", \"org.orisande.Orisande\"\n");
  // Les trois images tiennent en 84 000 valeurs de 32 bits : « -len » (en octets) les laisse lire entières.
  const std::string icone = xprop(p.ecran, {"-len", "1000000", "-id", fenetre, "_NET_WM_ICON"});
  std::vector<std::string> tailles;
  const std::regex entete(R"(Icon \((\d+) x (\d+)\):)");
  for (auto i = std::sregex_iterator(icone.begin(), icone.end(), entete); i != std::sregex_iterator(); ++i) {
    tailles.push_back((*i)[1].str() + "x" + (*i)[2].str());
  }
  EXPECT_EQ(tailles, (std::vector<std::string>{"48x48", "128x128", "256x256"})) << icone.substr(0, 200);
}

TEST_F(Bureau, UnCulteDonneAuLancementSOuvreDansLeFormulaire) {
  struct Cas {
    std::string nom;
    std::string fichier;
    std::string contenu;
    std::string date;  // vide : la date n'est pas vérifiée
    std::string ouverture;
    std::string paroisse;
    std::string message;  // début du message affiché
  };
  const std::vector<Cas> cas = {
      {"culte complet", "culte du 15 mars.json",
       R"({"date":"2026-03-15","cantiques":{"ouverture":"13:1","fin_actes":"579:4"},"paroisse":"Paroisse « Ambohimanga »"})",
       "2026-03-15", "13:1", "Paroisse « Ambohimanga »", "Culte chargé."},
      {"membre d'un type faux", "faux.json", R"({"page_titre_cantiques":"true"})", "", "", "",
       "Configuration illisible : "},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const fs::path culte = ecrire_culte(c.fichier, c.contenu);
    ouvrir(OptionsPage{.arguments = {culte.string()}});
    ASSERT_TRUE(attendre("document.querySelector('#messages .message')"));
    EXPECT_THAT(texte("#messages .message"), StartsWith(c.message));
    if (c.date.empty()) continue;
    EXPECT_EQ(js("return document.getElementById('date').value;"), c.date);
    EXPECT_EQ(js("return document.querySelector('[data-cantique=ouverture]').value;"), c.ouverture);
    EXPECT_EQ(js("return document.querySelector('[data-cantique=fin_actes]').value;"), "579:4");
    EXPECT_EQ(js("return document.getElementById('paroisse').value;"), c.paroisse);
  }
}

// Sur un bus de session à lui, un premier lancement sans pilotage garde la fenêtre ; le second,
// « orisande B.json », confie son fichier à la fenêtre ouverte et s'arrête aussitôt, sans
// ouvrir d'autre fenêtre.
// Les constats vont dans « constats.txt » : la sortie du bus reçoit aussi celle de ses services.
constexpr const char* script_deux_lancements = R"sh(
exec 3>constats.txt
fenetres() {
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' | while read -r w; do
    xprop -id "$w" _NET_WM_PID
  done | grep -c "= $premier\$"
}
"$ORISANDE" "$1" >premier.log 2>&1 &
premier=$!
i=0
while [ "$(fenetres)" = 0 ] && [ $i -lt 600 ] && kill -0 $premier 2>/dev/null; do sleep 0.1; i=$((i + 1)); done
echo "premier : $(fenetres) fenêtre" >&3
timeout 60 "$ORISANDE" "$2" >second.log 2>&1
echo "second : code $?" >&3
echo "premier : $(fenetres) fenêtre" >&3
kill -0 $premier 2>/dev/null && echo "premier : en marche" >&3
kill $premier
wait $premier 2>/dev/null
exit 0
)sh";

TEST_F(Bureau, UnDeuxiemeLancementConfieSonCulteALaFenetreOuverte) {
  // L'écran du bureau virtuel, lu sur une fenêtre pilotée.
  ouvrir();
  const std::string ecran = processus_fenetre().ecran;
  ASSERT_FALSE(ecran.empty());
  (void)session_->fermer();
  session_.reset();

  const fs::path a = ecrire_culte("a.json", R"({"date":"2026-03-15"})");
  const fs::path b = ecrire_culte("b.json", R"({"date":"2026-04-05"})");
  const auto r = test::lancer_programme(
      "/usr/bin/dbus-run-session",
      {"--", "/bin/sh", "-c", script_deux_lancements, "deux-lancements", a.string(), b.string()}, dossier_->chemin(),
      {{"ORISANDE", ORISANDE_BINAIRE},
       {"DISPLAY", ecran},
       {"GDK_BACKEND", "x11"},
       {"WAYLAND_DISPLAY", std::nullopt},
       {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
       {"NO_AT_BRIDGE", "1"},
       {"GSETTINGS_BACKEND", "memory"},
       {"ORISANDE_API", serveur_->base()}},
      std::chrono::seconds(180));
  EXPECT_EQ(r.code, 0) << r.erreurs;
  EXPECT_EQ(test::lire_texte(dossier_->chemin() / "constats.txt"),
            "premier : 1 fenêtre\n"
            "second : code 0\n"
            "premier : 1 fenêtre\n"
            "premier : en marche\n")
      << "second lancement : " << test::lire_texte(dossier_->chemin() / "second.log");
}

// Sans écran, la demande de fenêtre se voit à son refus ; un mot qui n'est pas un culte
// existant reste une commande inconnue.
TEST(LigneDeCommande, SeulUnCulteExistantEnJsonDemandeLaFenetre) {
  test::DossierTemporaire d;
  test::ecrire_texte(d.chemin() / "a.json", "{}");
  test::ecrire_texte(d.chemin() / "b.json", "{}");
  fs::create_directories(d.chemin() / "dossier.json");
  struct Cas {
    std::string nom;
    std::vector<std::string> mots;
    int code;
    std::string erreurs;
  };
  const std::string sans_ecran =
      "erreur au lancement de Orisande\naucun affichage (DISPLAY et WAYLAND_DISPLAY absents)\n";
  const std::vector<Cas> cas = {
      {"culte existant", {"a.json"}, 1, sans_ecran},
      {"culte existant sous pilotage", {"--automation", "a.json"}, 1, sans_ecran},
      {"culte absent",
       {"absent.json"},
       2,
       "orisande : commande inconnue : absent.json\nEssayez « orisande --help ».\n"},
      {"deux cultes", {"a.json", "b.json"}, 2, "orisande : commande inconnue : a.json\nEssayez « orisande --help ».\n"},
      {"dossier", {"dossier.json"}, 2, "orisande : commande inconnue : dossier.json\nEssayez « orisande --help ».\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto r =
        test::lancer_orisande(c.mots, d.chemin(), {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.erreurs, c.erreurs);
  }
}

}  // namespace
}  // namespace orisande::e2e
