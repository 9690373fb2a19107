/*
 * Writes a logo as JSON, leaving out the raw bytes because the Base64 member already carries the
 * file.
 */
#include "modele/logo.hpp"

namespace orisande::modele {

Json logo_en_json(const Logo& logo) {
  Json j = Json::object();
  j["mime"] = logo.mime;
  j["extension"] = logo.extension;
  j["base64"] = logo.base64;
  j["px_largeur"] = logo.px_largeur;
  j["px_hauteur"] = logo.px_hauteur;
  j["largeur"] = logo.largeur;
  j["hauteur"] = logo.hauteur;
  return j;
}

}  // namespace orisande::modele
