// L'archive ZIP du paquet PPTX, relue par deux lecteurs indépendants de l'écrivain : libzip
// (structure, contenus) et unzip (sommes de contrôle).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controle_xml.hpp"
#include "outils_test.hpp"
#include "pptx/archive_zip.hpp"

namespace orisande::pptx {
namespace {

// Des octets qui ne se compressent pas : Deflate doit les garder tels quels, en blocs stockés.
std::string octets_au_hasard(std::size_t taille) {
  std::string o(taille, '\0');
  std::uint32_t x = 2463534242U;
  for (auto& c : o) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return o;
}

std::string xml_repete(std::size_t fois) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld>)";
  for (std::size_t i = 0; i < fois; ++i)
    xml += R"(<a:p><a:r><a:t>Andininy )" + std::to_string(i) + "</a:t></a:r></a:p>";
  return xml + "</p:sld>";
}

TEST(ArchiveZip, RelueParLibzipEtUnzipAvecLesMemesContenus) {
  const std::vector<std::pair<std::string, std::string>> entrees = {
      {"[Content_Types].xml", R"(<?xml version="1.0"?><Types/>)"},
      {"vide.xml", ""},
      {"ppt/media/logo.png", octets_au_hasard(100'000)},
      {"ppt/slides/slide1.xml", xml_repete(20'000)},
      {"ppt/slides/_rels/slide1.xml.rels", "Fiangonana « Loterana » — n̈ ô"},
      // Une petite partie déjà vue reprend ses octets compressés ; une grande est compressée de nouveau.
      {"ppt/slides/_rels/slide2.xml.rels", "Fiangonana « Loterana » — n̈ ô"},
      {"ppt/slides/slide2.xml", xml_repete(20'000)},
      {"vide2.xml", ""},
  };
  ArchiveZip archive;
  for (const auto& [nom, contenu] : entrees) archive.ajouter(nom, contenu);
  const auto octets = archive.terminer();
  ASSERT_TRUE(octets) << octets.error();

  const test::ArchiveLue a = test::lire_archive(*octets);
  ASSERT_EQ(a.erreur, "");
  EXPECT_FALSE(a.zip64);
  EXPECT_EQ(a.commentaire_archive, 0u);
  ASSERT_EQ(a.entrees.size(), entrees.size());
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    const auto& e = a.entrees[i];
    SCOPED_TRACE(e.nom);
    EXPECT_EQ(e.nom, entrees[i].first);
    EXPECT_EQ(e.contenu, entrees[i].second);
    EXPECT_EQ(e.methode, 8u);  // Deflate
    EXPECT_EQ(e.date_dos, 0x0021u);
    EXPECT_EQ(e.heure_dos, 0u);
    EXPECT_EQ(e.drapeaux, 0u);
    EXPECT_EQ(e.extra_local, 0u);
    EXPECT_EQ(e.extra_central, 0u);
    EXPECT_EQ(e.commentaire, 0u);
  }
  // Le XML répétitif se compresse, le hasard ne grossit presque pas.
  EXPECT_LT(octets->size(), entrees[2].second.size() + (entrees[3].second.size() / 2));

  // unzip vérifie le CRC de chaque entrée.
  test::DossierTemporaire dossier;
  test::ecrire_texte(dossier.chemin() / "archive.zip", *octets);
  const auto r = test::lancer_programme("/usr/bin/unzip", {"-tq", "archive.zip"}, dossier.chemin());
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreurs;
  EXPECT_EQ(r.sortie, "No errors detected in compressed data of archive.zip.\n");

  // Les mêmes entrées, une seconde fois : les mêmes octets ; l'archive terminée repart vide.
  for (const auto& [nom, contenu] : entrees) archive.ajouter(nom, contenu);
  EXPECT_EQ(archive.terminer(), octets);
  const auto vide = archive.terminer();
  ASSERT_TRUE(vide) << vide.error();
  EXPECT_EQ(test::lire_archive(*vide).erreur, "");
  EXPECT_TRUE(test::lire_archive(*vide).entrees.empty());
}

// Sans ZIP64, une archive tient au plus 65 535 entrées : la suivante est refusée en français et
// rien n'est rendu, au lieu d'un répertoire central dont le compte déborde.
TEST(ArchiveZip, AuPlus65535Entrees) {
  struct Cas {
    std::size_t entrees;
    std::string erreur;
  };
  const std::vector<Cas> cas = {
      {entrees_zip_maximum, ""},
      {entrees_zip_maximum + 1, "Archive ZIP : trop grande (au plus 65 535 parties et 4 Gio)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.entrees);
    ArchiveZip archive;
    for (std::size_t i = 0; i < c.entrees; ++i) archive.ajouter("p" + std::to_string(i), "x");
    const auto octets = archive.terminer();
    if (!c.erreur.empty()) {
      ASSERT_FALSE(octets);
      EXPECT_EQ(octets.error(), c.erreur);
      continue;
    }
    ASSERT_TRUE(octets) << octets.error();
    const test::ArchiveLue a = test::lire_archive(*octets);
    ASSERT_EQ(a.erreur, "");
    ASSERT_EQ(a.entrees.size(), c.entrees);
    EXPECT_EQ(a.entrees.back().nom, "p" + std::to_string(c.entrees - 1));
    EXPECT_EQ(a.entrees.back().contenu, "x");
  }
}

}  // namespace
}  // namespace orisande::pptx
