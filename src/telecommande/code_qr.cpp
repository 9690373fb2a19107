/*
 * Encodes a text as a QR code and turns its dark modules into one SVG path, merging horizontal
 * neighbours into a single rectangle.
 */
#include "telecommande/code_qr.hpp"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

namespace orisande::telecommande {

Resultat<Json> code_qr(std::string_view texte) {
  // The library expects a zero-terminated string, which a string_view does not guarantee.
  const std::string chaine(texte);
  // Cleared so that an older error is not reported if encoding fails.
  errno = 0;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(chaine.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return erreur(fmt::format("Code QR impossible : {}", std::strerror(errno ? errno : EINVAL)));
  const int n = code->width;
  std::string chemin;
  for (int y = 0; y < n; ++y) {
    int x = 0;
    while (x < n) {
      // Bit 0 de chaque octet : le module est noir.
      if ((code->data[y * n + x] & 1) == 0) {
        ++x;
        continue;
      }
      int fin = x;
      while (fin < n && (code->data[y * n + fin] & 1) != 0) ++fin;
      // Seven dark modules from the top left corner give "M4 4h7v1h-7z", shifted by the margin.
      chemin += fmt::format("M{} {}h{}v1h-{}z", x + marge_qr, y + marge_qr, fin - x, fin - x);
      x = fin;
    }
  }
  Json j = Json::object();
  j["taille"] = n + 2 * marge_qr;
  j["chemin"] = std::move(chemin);
  return j;
}

}  // namespace orisande::telecommande
