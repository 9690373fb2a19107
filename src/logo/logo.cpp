/*
 * Turns the raw bytes of an image into a `modele::Logo` without decoding any pixels. The leading
 * bytes pick the PNG or JPEG reader, which takes the pixel size straight from the headers; that
 * size is then scaled to inches and the bytes are kept both raw and in Base64. Failures travel
 * back as ready-made messages, and reading from disk is only a thin layer over the in-memory path.
 */
#include "logo/logo.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "commun/fichiers.hpp"

namespace orisande::logo {

namespace {

constexpr double largeur_boite = 1.8;  // pouces
constexpr double hauteur_boite = 0.8;  // pouces

constexpr std::string_view erreur_png = "Logo PNG : en-tête invalide.";
constexpr std::string_view erreur_jpeg = "Logo JPEG : dimensions introuvables.";
constexpr std::string_view erreur_format = "Logo : format non reconnu (PNG ou JPEG attendu).";

// Going through `unsigned char` matters: where `char` is signed, 0xFF would widen to 0xFFFFFFFF
// and spoil both the comparisons and the shifts.
std::uint32_t octet(std::string_view o, std::size_t i) { return static_cast<unsigned char>(o[i]); }

std::uint32_t gros_boutiste_32(std::string_view o, std::size_t i) {
  return octet(o, i) << 24 | octet(o, i + 1) << 16 | octet(o, i + 2) << 8 | octet(o, i + 3);
}

std::uint32_t gros_boutiste_16(std::string_view o, std::size_t i) { return octet(o, i) << 8 | octet(o, i + 1); }

struct Mesure {
  std::string_view mime;
  std::string_view extension;
  std::uint32_t largeur;
  std::uint32_t hauteur;
};

bool est_png(std::string_view o) {
  static constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return o.size() >= 8 && std::memcmp(o.data(), signature.data(), signature.size()) == 0;
}

// The signature fills bytes 0 to 7, then come the chunk's length (8 to 11) and type (12 to 15),
// the width (16 to 19) and the height (20 to 23): hence the minimum of 24 bytes.
Resultat<Mesure> mesurer_png(std::string_view o) {
  if (o.size() < 24 || o.substr(12, 4) != "IHDR") return erreur(std::string(erreur_png));
  const Mesure m{"image/png", "png", gros_boutiste_32(o, 16), gros_boutiste_32(o, 20)};
  // Une taille nulle donnerait une taille d'affichage qui n'est pas un nombre.
  if (m.largeur == 0 || m.hauteur == 0) return erreur(std::string(erreur_png));
  return m;
}

bool est_jpeg(std::string_view o) { return o.size() >= 2 && octet(o, 0) == 0xFF && octet(o, 1) == 0xD8; }

// C4, C8 and CC lie within the range but do not open a frame; taking one for a frame would read a
// size out of unrelated data.
bool debut_de_trame(std::uint32_t marqueur) {
  return marqueur >= 0xC0 && marqueur <= 0xCF && marqueur != 0xC4 && marqueur != 0xC8 && marqueur != 0xCC;
}

bool sans_longueur(std::uint32_t marqueur) {
  return marqueur == 0xD8 || marqueur == 0x01 || (marqueur >= 0xD0 && marqueur <= 0xD7);
}

Resultat<Mesure> mesurer_jpeg(std::string_view o) {
  const std::size_t n = o.size();
  std::size_t i = 2;
  for (;;) {
    // L'en-tête de trame le plus court va jusqu'à l'octet i + 8 (la largeur en i + 7 et i + 8).
    if (i + 8 >= n) return erreur(std::string(erreur_jpeg));
    // Off a marker, creep forward one byte at a time until the next 0xFF.
    if (octet(o, i) != 0xFF) {
      ++i;
      continue;
    }
    const std::uint32_t marqueur = octet(o, i + 1);
    // Several 0xFF may pad a marker: step over one and let the next take its place.
    if (marqueur == 0xFF) {
      ++i;
    } else if (debut_de_trame(marqueur)) {
      const Mesure m{"image/jpeg", "jpeg", gros_boutiste_16(o, i + 7), gros_boutiste_16(o, i + 5)};
      if (m.largeur == 0 || m.hauteur == 0) return erreur(std::string(erreur_jpeg));
      return m;
    } else if (sans_longueur(marqueur)) {
      i += 2;
    } else {
      const std::uint32_t longueur = gros_boutiste_16(o, i + 2);
      // The length counts its own two bytes but not the marker's: a length of 16 advances by 18.
      // Below 3 the step is 4, so the walk moves on even with a length of 0.
      i += longueur < 3 ? 4 : 2 + longueur;
    }
  }
}

}  // namespace

TailleAffichage taille_affichage(std::uint32_t px_largeur, std::uint32_t px_hauteur) {
  const double largeur = px_largeur;
  const double hauteur = px_hauteur;
  // The tighter side decides: 400 × 100 pixels gives min(0.008, 0.0045), so 1.8 × 0.45 inches.
  const double echelle = std::min(hauteur_boite / hauteur, largeur_boite / largeur);
  return {largeur * echelle, hauteur * echelle};
}

std::string base64(std::string_view octets) {
  const std::unique_ptr<gchar, decltype(&g_free)> texte(
      g_base64_encode(reinterpret_cast<const guchar*>(octets.data()), octets.size()), &g_free);
  return texte ? std::string(texte.get()) : std::string();
}

Resultat<modele::Logo> logo_depuis_octets(std::string octets) {
  // Starts out as the failure, which stands if neither signature matches.
  Resultat<Mesure> mesure = erreur(std::string(erreur_format));
  if (est_png(octets)) {
    mesure = mesurer_png(octets);
  } else if (est_jpeg(octets)) {
    mesure = mesurer_jpeg(octets);
  }
  if (!mesure) return erreur(mesure.error());

  modele::Logo logo;
  logo.mime = mesure->mime;
  logo.extension = mesure->extension;
  logo.base64 = base64(octets);
  logo.px_largeur = mesure->largeur;
  logo.px_hauteur = mesure->hauteur;
  const TailleAffichage taille = taille_affichage(mesure->largeur, mesure->hauteur);
  logo.largeur = taille.largeur;
  logo.hauteur = taille.hauteur;
  // Must come after the Base64 encoding, which still reads `octets`.
  logo.octets = std::move(octets);
  return logo;
}

Resultat<modele::Logo> lire_logo(const std::string& chemin) {
  auto octets = commun::lire_fichier(chemin, commun::Nommer::non);
  if (!octets) return erreur(fmt::format("Logo illisible ({}) : {}", chemin, octets.error()));
  return logo_depuis_octets(std::move(*octets));
}

}  // namespace orisande::logo
