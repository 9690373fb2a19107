/*
 * Turns PNG bytes into a packed RGB array and back through gdk-pixbuf, with colour lookup in
 * between. Decoding fills the two dimensions and the array together; lookup and saving then rely
 * on three bytes per pixel with no gap between rows. Library failures come back as error text,
 * after the GLib objects are released.
 */
#include "image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fmt/format.h>

namespace orisande::e2e {

Resultat<Image> Image::depuis_png(const std::string& octets) {
  GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GError* e = nullptr;
  if (!gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(octets.data()), octets.size(), &e) ||
      !gdk_pixbuf_loader_close(lecteur, &e)) {
    std::string texte = e ? e->message : "PNG illisible";
    if (e) g_error_free(e);
    g_object_unref(lecteur);
    return erreur(texte);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(lecteur);
  Image image;
  image.largeur = gdk_pixbuf_get_width(pixbuf);
  image.hauteur = gdk_pixbuf_get_height(pixbuf);
  const int canaux = gdk_pixbuf_get_n_channels(pixbuf);
  const int pas = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* donnees = gdk_pixbuf_read_pixels(pixbuf);
  image.rgb.reserve(static_cast<std::size_t>(image.largeur) * image.hauteur * 3);
  for (int y = 0; y < image.hauteur; ++y) {
    for (int x = 0; x < image.largeur; ++x) {
      // Rows may end in padding, so the row offset uses the stride and not the width times the
      // channels. Copying three bytes drops the fourth channel of a PNG with alpha.
      const guchar* p = donnees + (static_cast<std::ptrdiff_t>(y) * pas) + (static_cast<std::ptrdiff_t>(x) * canaux);
      image.rgb.insert(image.rgb.end(), p, p + 3);
    }
  }
  g_object_unref(lecteur);
  return image;
}

std::string Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= largeur || y >= hauteur) return "";
  // In an image 10 pixels wide, (2, 1) gives (1 * 10 + 2) * 3 = 36, so bytes 36 to 38 are read.
  const auto i = (static_cast<std::size_t>(y) * largeur + x) * 3;
  return fmt::format("#{:02X}{:02X}{:02X}", rgb[i], rgb[i + 1], rgb[i + 2]);
}

Resultat<void> Image::enregistrer_png(const std::filesystem::path& chemin) const {
  // The encoder trusts the dimensions it is given, so a shorter array would be read past its end.
  if (largeur <= 0 || hauteur <= 0 || rgb.size() != static_cast<std::size_t>(largeur) * hauteur * 3) {
    return erreur("image vide ou incomplète");
  }
  // Le pixbuf emprunte les octets de l'image, sans les copier ni les libérer.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, largeur, hauteur, largeur * 3,
                                               nullptr, nullptr);
  GError* e = nullptr;
  const bool ecrit = gdk_pixbuf_save(pixbuf, chemin.c_str(), "png", &e, nullptr);
  g_object_unref(pixbuf);
  if (!ecrit) {
    std::string texte = fmt::format("{} : {}", chemin.string(), e ? e->message : "PNG non écrit");
    if (e) g_error_free(e);
    return erreur(texte);
  }
  return {};
}

}  // namespace orisande::e2e
