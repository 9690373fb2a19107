// Écriture atomique : droits du fichier créé ou remplacé.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commun/fichiers.hpp"
#include "outils_test.hpp"

namespace orisande::commun {
namespace {

namespace fs = std::filesystem;

// Checks the permission bits that ecrire_fichier_atomique leaves on disk, for a new file and for
// one that already exists. Each case works in its own temporary folder, sets the umask through a
// scoped object, writes, then compares the mode that stat reads back. The umask belongs to the
// whole process, so it has to be restored before the next case starts.
mode_t droits(const fs::path& chemin) {
  struct stat infos{};
  // 07777 equals none of the modes expected below, so a failed stat shows up as a mismatch.
  if (::stat(chemin.c_str(), &infos) != 0) return 07777;
  return infos.st_mode & 07777;
}

/// Remet le masque de création du processus à la fin de la portée.
class MasqueTemporaire {
 public:
  explicit MasqueTemporaire(mode_t masque) : ancien_(::umask(masque)) {}
  ~MasqueTemporaire() { ::umask(ancien_); }

 private:
  mode_t ancien_;
};

TEST(EcritureAtomique, NouveauFichierAuxDroitsUsuelsMoinsLeMasque) {
  struct Cas {
    mode_t masque;
    mode_t attendu;
  };
  // Comme un fichier créé par open(…, 0666) : le fichier temporaire (0600) n'y paraît pas.
  const std::vector<Cas> cas = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}, {0, 0666}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.masque);
    test::DossierTemporaire d;
    const MasqueTemporaire masque(c.masque);
    const fs::path fichier = d.chemin() / "culte.json";
    ASSERT_TRUE(ecrire_fichier_atomique(fichier, "{}"));
    EXPECT_EQ(droits(fichier), c.attendu);
    EXPECT_EQ(test::lire_texte(fichier), "{}");
  }
}

TEST(EcritureAtomique, FichierRemplaceGardeSesDroits) {
  const std::vector<mode_t> cas = {0600, 0640, 0644, 0666, 0604};
  for (const mode_t avant : cas) {
    SCOPED_TRACE(avant);
    test::DossierTemporaire d;
    const MasqueTemporaire masque(022);
    const fs::path fichier = d.chemin() / "culte.pptx";
    test::ecrire_texte(fichier, "ancien");
    // chmod ignores the umask, so the starting mode is exact: 0666 stays 0666 even under 022.
    ASSERT_EQ(::chmod(fichier.c_str(), avant), 0);
    // The second pass replaces the file written by the first, so the mode must survive two
    // replacements in a row.
    for (const auto sync : {Synchronisation::disque, Synchronisation::aucune}) {
      ASSERT_TRUE(ecrire_fichier_atomique(fichier, "nouveau", sync));
      EXPECT_EQ(droits(fichier), avant);
    }
    EXPECT_EQ(test::lire_texte(fichier), "nouveau");
  }
}

}  // namespace
}  // namespace orisande::commun
