// Le sens des couches : chaque « #include "…" » de src/ vise sa propre couche ou une couche que
// la table permet, en dessous d'elle ; jamais une couche au-dessus ni une couche voisine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "outils_test.hpp"

namespace orisande {
namespace {

namespace fs = std::filesystem;

/// Le graphe des couches tel que CMakeLists.txt le déclare : une ligne « nom:dessous dessous… » par
/// couche (un dossier de src/, ou un fichier posé à la racine de src/ sans son extension : « main »).
std::map<std::string, std::set<std::string>> lire_graphe(const fs::path& fichier) {
  std::map<std::string, std::set<std::string>> graphe;
  std::ifstream flux(fichier);
  std::string ligne;
  while (std::getline(flux, ligne)) {
    const auto deux_points = ligne.find(':');
    if (deux_points == std::string::npos) continue;
    auto& dessous = graphe[ligne.substr(0, deux_points)];
    std::istringstream mots(ligne.substr(deux_points + 1));
    for (std::string mot; mots >> mot;) dessous.insert(mot);
  }
  return graphe;
}

/// Couche → couches qu'elle peut inclure en plus de la sienne : toutes celles qui sont en dessous
/// d'elle dans le graphe, de proche en proche.
std::map<std::string, std::set<std::string>> fermeture(const std::map<std::string, std::set<std::string>>& graphe) {
  std::map<std::string, std::set<std::string>> table;
  std::function<void(const std::string&, std::set<std::string>&)> descendre = [&](const std::string& couche,
                                                                                  std::set<std::string>& vues) {
    const auto it = graphe.find(couche);
    if (it == graphe.end()) return;
    for (const auto& d : it->second) {
      if (vues.insert(d).second) descendre(d, vues);
    }
  };
  for (const auto& [couche, dessous] : graphe) descendre(couche, table[couche]);
  return table;
}

const std::map<std::string, std::set<std::string>>& graphe_declare() {
  static const auto graphe = lire_graphe(ORISANDE_GRAPHE_COUCHES);
  return graphe;
}

const std::map<std::string, std::set<std::string>>& couches_permises() {
  static const auto table = fermeture(graphe_declare());
  return table;
}

const fs::path racine_sources = fs::path(ORISANDE_DOSSIER_SOURCES) / "src";

bool est_source_cpp(const fs::path& chemin) {
  const auto ext = chemin.extension();
  return ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".c";
}

/// La couche d'un fichier de src/ : son premier dossier, ou son nom sans extension à la racine.
std::string couche_du_fichier(const fs::path& relatif) {
  const auto debut = relatif.begin();
  return std::next(debut) == relatif.end() ? relatif.stem().string() : debut->string();
}

/// Le chemin d'une ligne « #include "chemin" » (blancs permis autour de « # »), ou rien.
std::optional<std::string> inclusion_entre_guillemets(std::string_view ligne) {
  const auto sauter_blancs = [&ligne] {
    while (!ligne.empty() && (ligne.front() == ' ' || ligne.front() == '\t')) ligne.remove_prefix(1);
  };
  sauter_blancs();
  if (!ligne.starts_with('#')) return std::nullopt;
  ligne.remove_prefix(1);
  sauter_blancs();
  if (!ligne.starts_with("include")) return std::nullopt;
  ligne.remove_prefix(7);
  sauter_blancs();
  if (!ligne.starts_with('"')) return std::nullopt;
  ligne.remove_prefix(1);
  const auto fin = ligne.find('"');
  if (fin == std::string_view::npos) return std::nullopt;
  return std::string(ligne.substr(0, fin));
}

std::string liste(const std::set<std::string>& couches) {
  std::string texte;
  for (const auto& c : couches) texte += (texte.empty() ? "" : ", ") + c;
  return texte.empty() ? "aucune" : texte;
}

struct Examen {
  std::size_t fichiers = 0;
  std::size_t inclusions = 0;
  std::vector<std::string> fautes;  ///< « src/…:ligne : … », une par inclusion refusée
};

/// Lit chaque « #include "…" » de `racine` et note celles que `table` ne permet pas.
Examen examiner(const fs::path& racine, const std::map<std::string, std::set<std::string>>& table) {
  Examen examen;
  for (const auto& entree : fs::recursive_directory_iterator(racine)) {
    if (!entree.is_regular_file() || !est_source_cpp(entree.path())) continue;
    ++examen.fichiers;
    const fs::path relatif = entree.path().lexically_relative(racine);
    const std::string couche = couche_du_fichier(relatif);
    const std::string nom = (fs::path("src") / relatif).generic_string();
    const auto permises = table.find(couche);
    std::ifstream flux(entree.path());
    std::string ligne;
    for (std::size_t numero = 1; std::getline(flux, ligne); ++numero) {
      const auto inclus = inclusion_entre_guillemets(ligne);
      if (!inclus) continue;
      ++examen.inclusions;
      const std::string lieu = nom + ":" + std::to_string(numero) + " : " + ligne + " — ";
      if (permises == table.end()) {
        examen.fautes.push_back(lieu + "le dossier « " + couche + " » n'est pas dans la table des couches");
        continue;
      }
      const auto barre = inclus->find('/');
      if (barre == std::string::npos) {
        examen.fautes.push_back(lieu + "inclusion sans dossier de couche");
        continue;
      }
      const std::string cible = inclus->substr(0, barre);
      if (cible == couche || permises->second.contains(cible)) continue;
      examen.fautes.push_back(lieu + "la couche « " + couche + " » ne peut pas inclure « " + cible +
                              " » (permises : " + liste(permises->second) + ")");
    }
  }
  return examen;
}

TEST(Couches, ChaqueInclusionDescend) {
  const Examen examen = examiner(racine_sources, couches_permises());
  // Un dossier mal trouvé ne doit pas passer pour un code sans faute.
  EXPECT_GT(examen.fichiers, 100u);
  EXPECT_GT(examen.inclusions, 200u);
  for (const auto& faute : examen.fautes) ADD_FAILURE() << faute;
}

TEST(Couches, ChaqueDossierDeSrcEstDansLaTable) {
  std::set<std::string> presents;
  for (const auto& entree : fs::directory_iterator(racine_sources)) {
    if (entree.is_directory()) presents.insert(entree.path().filename().string());
    if (entree.is_regular_file() && est_source_cpp(entree.path())) presents.insert(entree.path().stem().string());
  }
  std::set<std::string> dans_la_table;
  for (const auto& [couche, permises] : couches_permises()) dans_la_table.insert(couche);
  EXPECT_EQ(presents, dans_la_table);
}

TEST(Couches, LeGrapheDeCMakeSeLitDuBasVersLeHaut) {
  // Quelques relations qui ne doivent jamais changer : un graphe mal lu ne passe pas pour juste.
  const auto& table = couches_permises();
  ASSERT_TRUE(table.contains("commun")) << "graphe illisible : " << ORISANDE_GRAPHE_COUCHES;
  EXPECT_TRUE(table.at("commun").empty());
  EXPECT_EQ(table.at("modele"), (std::set<std::string>{"commun", "textes"}));
  EXPECT_FALSE(table.at("api").contains("logo"));
  EXPECT_FALSE(table.at("logo").contains("api"));
  EXPECT_FALSE(table.at("slides").contains("commandes"));
  EXPECT_TRUE(table.at("shell").contains("commun"));
  EXPECT_FALSE(table.at("shell").contains("cli"));
}

TEST(Couches, LaTableNeTournePasEnRond) {
  const auto& table = graphe_declare();
  for (const auto& [couche, permises] : table) {
    for (const auto& dessous : permises) {
      SCOPED_TRACE(couche + " → " + dessous);
      ASSERT_TRUE(table.contains(dessous));
      EXPECT_NE(dessous, couche);
    }
  }
  // Aucun chemin d'inclusions permises ne revient à son point de départ.
  for (const auto& [depart, permises] : table) {
    std::set<std::string> vues;
    std::function<bool(const std::string&)> revient = [&](const std::string& couche) {
      if (couche == depart) return true;
      if (!vues.insert(couche).second) return false;
      return std::ranges::any_of(table.at(couche), revient);
    };
    for (const auto& dessous : permises) EXPECT_FALSE(revient(dessous)) << depart << " se retrouve sous " << dessous;
  }
}

TEST(Couches, UneInclusionQuiRemonteEstNommeeAvecSaLigne) {
  // Un petit src/ écrit pour l'occasion : une inclusion permise, une qui remonte, une voisine,
  // une sans dossier et un dossier que la table ne connaît pas.
  test::DossierTemporaire dossier;
  const fs::path racine = dossier.chemin() / "src";
  const auto ecrire = [&racine](const std::string& chemin, const std::string& texte) {
    fs::create_directories((racine / chemin).parent_path());
    test::ecrire_texte(racine / chemin, texte);
  };
  ecrire("api/a.hpp", "#pragma once\n#include \"commun/resultat.hpp\"\n  #  include \"commandes/etat.hpp\"\n");
  ecrire("api/b.cpp", "#include <string>\n#include \"api/a.hpp\"\n#include \"logo/logo.hpp\"\n#include \"a.hpp\"\n");
  ecrire("inconnu/c.cpp", "#include \"commun/json.hpp\"\n");

  const Examen examen = examiner(racine, couches_permises());
  EXPECT_EQ(examen.fichiers, 3u);
  EXPECT_EQ(examen.inclusions, 6u);
  EXPECT_EQ(std::set<std::string>(examen.fautes.begin(), examen.fautes.end()),
            (std::set<std::string>{
                "src/api/a.hpp:3 :   #  include \"commandes/etat.hpp\" — la couche « api » ne peut pas inclure "
                "« commandes » (permises : commun, http, modele, textes)",
                "src/api/b.cpp:3 : #include \"logo/logo.hpp\" — la couche « api » ne peut pas inclure « logo » "
                "(permises : commun, http, modele, textes)",
                "src/api/b.cpp:4 : #include \"a.hpp\" — inclusion sans dossier de couche",
                "src/inconnu/c.cpp:1 : #include \"commun/json.hpp\" — le dossier « inconnu » n'est pas dans la "
                "table des couches",
            }));
}

}  // namespace
}  // namespace orisande
