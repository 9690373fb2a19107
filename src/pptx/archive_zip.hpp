#pragma once
// Une archive ZIP écrite en mémoire, chaque entrée compressée en Deflate par libdeflate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commun/resultat.hpp"

struct libdeflate_compressor;

namespace orisande::pptx {

/// Le plus d'entrées qu'une archive tient sans ZIP64 ; au-delà, `ArchiveZip::terminer` échoue.
inline constexpr std::size_t entrees_zip_maximum = 0xFFFF;

/// Une archive ZIP en mémoire, dans la forme que lisent tous les lecteurs de présentations :
/// chaque entrée compressée en Deflate (libdeflate, niveau `niveau_deflate`), datée du
/// 1980-01-01 00:00:00, tailles et CRC dans son en-tête (sans descripteur de données), sans champ
/// supplémentaire, commentaire ni ZIP64. Deux archives des mêmes entrées sont identiques à l'octet.
class ArchiveZip {
 public:
  /// Le niveau de compression de chaque entrée : le plus rapide de libdeflate, qui compresse
  /// encore le XML des slides d'un facteur six.
  static constexpr int niveau_deflate = 1;
  /// Les parties d'au plus cette taille ne sont compressées qu'une fois par contenu.
  static constexpr std::size_t taille_petite_partie = 4096;

  ArchiveZip();
  ~ArchiveZip();
  ArchiveZip(const ArchiveZip&) = delete;
  ArchiveZip& operator=(const ArchiveZip&) = delete;

  /// Ajoute l'entrée `nom` (chemin relatif, « / » entre les dossiers) de contenu `contenu`,
  /// compressée tout de suite ; après un échec, les ajouts suivants ne font plus rien.
  void ajouter(std::string_view nom, std::string_view contenu);

  /// Écrit le répertoire central et rend les octets de l'archive, qui repart vide. Échecs : « Archive ZIP :
  /// mémoire insuffisante », « Archive ZIP : erreur de compression », « Archive ZIP : trop
  /// grande (au plus 65 535 parties et 4 Gio) ».
  Resultat<std::string> terminer();

 private:
  struct Liberer {
    void operator()(libdeflate_compressor* c) const;
  };
  struct Compressee {
    std::uint32_t crc;
    std::string octets;
  };
  std::unique_ptr<libdeflate_compressor, Liberer> compresseur_;
  std::unordered_map<std::string, Compressee> petites_parties_;
  std::string octets_;
  std::string repertoire_;
  std::size_t entrees_ = 0;
  std::string erreur_;
};

}  // namespace orisande::pptx
