#include "pptx/archive_zip.hpp"

#include <libdeflate.h>

#include <limits>

namespace orisande::pptx {

namespace {

constexpr std::string_view erreur_memoire = "Archive ZIP : mémoire insuffisante";
constexpr std::string_view erreur_compression = "Archive ZIP : erreur de compression";
constexpr std::string_view erreur_taille = "Archive ZIP : trop grande (au plus 65 535 parties et 4 Gio)";

constexpr std::uint32_t signature_entree = 0x04034B50;
constexpr std::uint32_t signature_repertoire = 0x02014B50;
constexpr std::uint32_t signature_fin = 0x06054B50;
// Version 2.0 du format, la première qui connaît Deflate : celle qu'il faut pour extraire.
constexpr std::uint16_t version_requise = 20;
// Écrite sous Unix (3), format 6.3 : les en-têtes restent ceux des archives qu'écrivait libzip.
constexpr std::uint16_t version_auteur = (3 << 8) | 63;
constexpr std::uint16_t methode_deflate = 8;
constexpr std::uint16_t heure_dos = 0;
constexpr std::uint16_t date_dos = 0x0021;  // 1980-01-01
// Un fichier ordinaire lisible et modifiable par tous (0100666), pour qui extrait l'archive.
constexpr std::uint32_t attributs_unix = 0100666U << 16;
constexpr std::uint64_t taille_maximum = std::numeric_limits<std::uint32_t>::max();

void ecrire_16(std::string& o, std::uint16_t v) {
  o.push_back(static_cast<char>(v & 0xFF));
  o.push_back(static_cast<char>(v >> 8));
}

void ecrire_32(std::string& o, std::uint32_t v) {
  for (int decalage = 0; decalage < 32; decalage += 8) o.push_back(static_cast<char>((v >> decalage) & 0xFF));
}

}  // namespace

void ArchiveZip::Liberer::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

ArchiveZip::ArchiveZip() : compresseur_(libdeflate_alloc_compressor(niveau_deflate)) {
  if (!compresseur_) erreur_ = erreur_memoire;
}

ArchiveZip::~ArchiveZip() = default;

void ArchiveZip::ajouter(std::string_view nom, std::string_view contenu) {
  if (!erreur_.empty()) return;
  const std::size_t debut = octets_.size();
  const std::size_t debut_donnees = debut + 30 + nom.size();
  // Une petite partie déjà vue (les relations de chaque slide sont les mêmes) reprend ses
  // octets compressés : pour elle, la mise en route du compresseur coûtait plus que le reste.
  const bool petite = contenu.size() <= taille_petite_partie;
  const auto deja = petite ? petites_parties_.find(std::string(contenu)) : petites_parties_.end();
  const std::size_t borne = deja != petites_parties_.end()
                                ? deja->second.octets.size()
                                : libdeflate_deflate_compress_bound(compresseur_.get(), contenu.size());
  // Toute entrée doit commencer et finir avant 4 Gio : les positions tiennent sur 32 bits.
  if (entrees_ == entrees_zip_maximum || nom.size() > 0xFFFF || debut_donnees + borne > taille_maximum) {
    erreur_ = erreur_taille;
    return;
  }
  std::uint32_t crc = 0;
  std::size_t compresse = 0;
  if (deja != petites_parties_.end()) {
    crc = deja->second.crc;
    compresse = deja->second.octets.size();
    octets_.resize(debut_donnees);
    octets_.append(deja->second.octets);
  } else {
    // Les données compressées s'écrivent à leur place, après l'en-tête : ni copie, ni mise à zéro.
    octets_.resize_and_overwrite(debut_donnees + borne, [&](char* o, std::size_t) {
      compresse =
          libdeflate_deflate_compress(compresseur_.get(), contenu.data(), contenu.size(), o + debut_donnees, borne);
      return debut_donnees + compresse;
    });
    if (compresse == 0) {
      erreur_ = erreur_compression;
      return;
    }
    crc = libdeflate_crc32(0, contenu.data(), contenu.size());
    if (petite) petites_parties_.emplace(contenu, Compressee{crc, octets_.substr(debut_donnees, compresse)});
  }

  std::string entete;
  entete.reserve(30);
  ecrire_32(entete, signature_entree);
  ecrire_16(entete, version_requise);
  ecrire_16(entete, 0);  // drapeaux : ni chiffrement, ni descripteur de données
  ecrire_16(entete, methode_deflate);
  ecrire_16(entete, heure_dos);
  ecrire_16(entete, date_dos);
  ecrire_32(entete, crc);
  ecrire_32(entete, static_cast<std::uint32_t>(compresse));
  ecrire_32(entete, static_cast<std::uint32_t>(contenu.size()));
  ecrire_16(entete, static_cast<std::uint16_t>(nom.size()));
  ecrire_16(entete, 0);  // aucun champ supplémentaire
  octets_.replace(debut, entete.size(), entete);
  octets_.replace(debut + entete.size(), nom.size(), nom);

  ecrire_32(repertoire_, signature_repertoire);
  ecrire_16(repertoire_, version_auteur);
  // Le reste de l'en-tête local, à l'identique, de la version requise à la longueur du nom.
  repertoire_.append(entete, 4, 24);
  ecrire_16(repertoire_, 0);  // aucun champ supplémentaire
  ecrire_16(repertoire_, 0);  // aucun commentaire
  ecrire_16(repertoire_, 0);  // premier disque
  ecrire_16(repertoire_, 0);  // attributs internes
  ecrire_32(repertoire_, attributs_unix);
  ecrire_32(repertoire_, static_cast<std::uint32_t>(debut));
  repertoire_.append(nom);
  ++entrees_;
}

Resultat<std::string> ArchiveZip::terminer() {
  if (!erreur_.empty()) return erreur(erreur_);
  const std::size_t debut_repertoire = octets_.size();
  if (debut_repertoire + repertoire_.size() + 22 > taille_maximum) return erreur(std::string(erreur_taille));
  std::string archive = std::move(octets_);
  archive.append(repertoire_);
  ecrire_32(archive, signature_fin);
  ecrire_16(archive, 0);  // ce disque
  ecrire_16(archive, 0);  // disque du répertoire central
  ecrire_16(archive, static_cast<std::uint16_t>(entrees_));
  ecrire_16(archive, static_cast<std::uint16_t>(entrees_));
  ecrire_32(archive, static_cast<std::uint32_t>(repertoire_.size()));
  ecrire_32(archive, static_cast<std::uint32_t>(debut_repertoire));
  ecrire_16(archive, 0);  // aucun commentaire
  octets_.clear();
  repertoire_.clear();
  petites_parties_.clear();
  entrees_ = 0;
  return archive;
}

}  // namespace orisande::pptx
