// Fichier de logo : les octets d'un fichier choisi comme logo, reconnus et mesurés par
// `logo_depuis_octets` (PNG par l'en-tête IHDR, JPEG par ses marqueurs).
//
// Vérifie : aucune exception ; le type et la taille en pixels sont exactement ceux d'une lecture
// des en-têtes écrite ici à part ; une taille nulle est refusée ; la taille affichée garde les
// proportions et tient dans 1,8 × 0,8 pouce en touchant l'un des deux bords ; le Base64 se décode
// en les octets du fichier ; la forme JSON s'écrit sans valeur qui ne soit pas un nombre.

#include <cmath>
#include <cstdint>

#include "logo/logo.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

struct Attendu {
  std::string mime;
  std::uint32_t largeur = 0, hauteur = 0;
  std::string erreur;
};

std::uint32_t o(std::string_view t, std::size_t i) { return static_cast<unsigned char>(t[i]); }

// Les en-têtes lus ici à part, octet par octet.
Attendu mesure_attendue(std::string_view t) {
  const std::size_t n = t.size();
  if (n >= 8 && t.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    if (n < 24 || t.substr(12, 4) != "IHDR") return {{}, 0, 0, "Logo PNG : en-tête invalide."};
    const std::uint32_t l = o(t, 16) << 24 | o(t, 17) << 16 | o(t, 18) << 8 | o(t, 19);
    const std::uint32_t h = o(t, 20) << 24 | o(t, 21) << 16 | o(t, 22) << 8 | o(t, 23);
    if (l == 0 || h == 0) return {{}, 0, 0, "Logo PNG : en-tête invalide."};
    return {"image/png", l, h, {}};
  }
  if (n >= 2 && o(t, 0) == 0xFF && o(t, 1) == 0xD8) {
    Attendu introuvable{{}, 0, 0, "Logo JPEG : dimensions introuvables."};
    std::size_t p = 2;
    // Le dernier octet lu d'un en-tête de trame est en p + 8 : il doit exister.
    while (p + 8 < n) {
      if (o(t, p) != 0xFF) {
        p += 1;
        continue;
      }
      const std::uint32_t m = o(t, p + 1);
      if (m == 0xFF) {
        p += 1;
      } else if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        const std::uint32_t h = o(t, p + 5) << 8 | o(t, p + 6);
        const std::uint32_t l = o(t, p + 7) << 8 | o(t, p + 8);
        if (l == 0 || h == 0) return introuvable;
        return {"image/jpeg", l, h, {}};
      } else if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
        p += 2;
      } else {
        const std::uint32_t longueur = o(t, p + 2) << 8 | o(t, p + 3);
        p += longueur < 3 ? 4 : 2 + longueur;
      }
    }
    return introuvable;
  }
  return {{}, 0, 0, "Logo : format non reconnu (PNG ou JPEG attendu)."};
}

std::string decoder_base64(std::string_view t) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sortie;
  std::uint32_t bloc = 0;
  int bits = 0;
  for (const char c : t) {
    if (c == '=') break;
    const auto v = alphabet.find(c);
    FUZZ_VERIFIER(v != std::string_view::npos, "caractère Base64 " + std::to_string(static_cast<unsigned char>(c)));
    bloc = bloc << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      sortie += static_cast<char>((bloc >> bits) & 0xFF);
    }
  }
  return sortie;
}

void essayer(std::string_view octets) {
  const auto logo = logo::logo_depuis_octets(std::string(octets));
  const Attendu attendu = mesure_attendue(octets);
  if (!logo) {
    FUZZ_VERIFIER(logo.error() == attendu.erreur, cite(logo.error()) + ", attendu " + cite(attendu.erreur));
    return;
  }
  FUZZ_VERIFIER(attendu.erreur.empty(), "accepté, attendu " + cite(attendu.erreur));
  FUZZ_VERIFIER(logo->mime == attendu.mime, cite(logo->mime));
  FUZZ_VERIFIER(logo->extension == (attendu.mime == "image/png" ? "png" : "jpeg"), cite(logo->extension));
  FUZZ_VERIFIER(logo->px_largeur == attendu.largeur && logo->px_hauteur == attendu.hauteur,
                std::to_string(logo->px_largeur) + " × " + std::to_string(logo->px_hauteur));
  FUZZ_VERIFIER(logo->octets == octets, "octets changés");
  FUZZ_VERIFIER(logo->base64.size() == (octets.size() + 2) / 3 * 4, std::to_string(logo->base64.size()));
  FUZZ_VERIFIER(decoder_base64(logo->base64) == octets, "Base64");

  const double l = logo->largeur, h = logo->hauteur;
  FUZZ_VERIFIER(std::isfinite(l) && std::isfinite(h) && l > 0 && h > 0, std::to_string(l) + " × " + std::to_string(h));
  FUZZ_VERIFIER(l <= 1.8 * (1 + 1e-12) && h <= 0.8 * (1 + 1e-12), std::to_string(l) + " × " + std::to_string(h));
  FUZZ_VERIFIER(std::abs(l - 1.8) <= 1.8e-12 || std::abs(h - 0.8) <= 0.8e-12,
                std::to_string(l) + " × " + std::to_string(h));
  const double proportion = static_cast<double>(logo->px_largeur) / logo->px_hauteur;
  FUZZ_VERIFIER(std::abs((l / h) - proportion) <= proportion * 1e-9, std::to_string(l / h));

  const Json forme = modele::logo_en_json(*logo);
  FUZZ_VERIFIER(forme["largeur"].is_number_float() && forme["hauteur"].is_number_float(), fuzz::ecrire_strict(forme));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
