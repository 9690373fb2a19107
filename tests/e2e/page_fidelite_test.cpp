// L'aperçu ressemble à la slide exportée : même culte, vu dans la fenêtre et dans le fichier
// PPTX rendu par LibreOffice Impress.
//
// Méthode : le culte d'exemple est construit dans la fenêtre, puis exporté. Pour quelques slides
// de chaque genre, on prend la capture de l'aperçu (la slide seule, découpée d'après sa place dans
// la page) et la page correspondante du PDF qu'Impress tire du fichier (pdftoppm à 72 points par
// pouce, soit 960 × 540 pixels). Sur les deux images, ramenées en points de slide, on cherche les
// mêmes repères : la ligne médiane de la barre d'accent, la colonne du séparateur, le haut de
// l'encre de la colonne française, du titre, et la bande du pied de page. Chaque repère doit
// tomber au même endroit à quelques points près (les polices et le lissage diffèrent un peu).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "image.hpp"
#include "page_commun.hpp"

namespace orisande::e2e {
namespace {

using namespace std::chrono_literals;

/// Une image vue en points de slide : (x, y) en points → pixel.
struct VueSlide {
  const Image& image;
  double x0, y0, echelle;  // pixels par point

  std::array<int, 3> couleur(double x, double y) const {
    const int px = static_cast<int>(std::lround(x0 + (x * echelle)));
    const int py = static_cast<int>(std::lround(y0 + (y * echelle)));
    const auto i = (static_cast<std::size_t>(py) * image.largeur + px) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  }
};

bool proche(const std::array<int, 3>& c, const std::array<int, 3>& ref, int tolerance) {
  return std::abs(c[0] - ref[0]) + std::abs(c[1] - ref[1]) + std::abs(c[2] - ref[2]) <= tolerance;
}

bool encre(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 600; }

/// Milieu des lignes (pas d'un demi-point) où la plupart des pixels de [xa, xb] ont la couleur `ref`.
std::optional<double> ligne_de_couleur(const VueSlide& v, double ya, double yb, double xa, double xb,
                                       std::array<int, 3> ref) {
  double somme = 0;
  int n = 0;
  for (double y = ya; y <= yb; y += 0.5) {
    int oui = 0, tous = 0;
    for (double x = xa; x <= xb; x += 2) {
      ++tous;
      if (proche(v.couleur(x, y), ref, 60)) ++oui;
    }
    if (oui * 10 >= tous * 8) {
      somme += y;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  return somme / n;
}

/// Colonne de [xa, xb] la plus proche de la couleur `ref` sur toute la hauteur [ya, yb] : un trait
/// d'un pixel est lissé différemment à l'écran et dans Impress, on prend donc le plus marqué.
std::optional<double> colonne_de_couleur(const VueSlide& v, double xa, double xb, double ya, double yb,
                                         std::array<int, 3> ref) {
  std::optional<double> meilleure;
  double meilleur_ecart = 1e9;
  for (double x = xa; x <= xb; x += 0.25) {
    double ecart = 0;
    int n = 0;
    for (double y = ya; y <= yb; y += 4, ++n) {
      const auto c = v.couleur(x, y);
      ecart += std::abs(c[0] - ref[0]) + std::abs(c[1] - ref[1]) + std::abs(c[2] - ref[2]);
    }
    ecart /= n;
    if (ecart < meilleur_ecart) {
      meilleur_ecart = ecart;
      meilleure = x;
    }
  }
  // Une colonne blanche est à 3 × 23 + 36 = 105 de la couleur du séparateur en moyenne : il faut
  // nettement mieux pour dire qu'on l'a trouvé.
  if (meilleur_ecart > 60) return std::nullopt;
  return meilleure;
}

/// Première ligne (de haut en bas) où une encre sombre apparaît dans le rectangle.
std::optional<double> haut_encre(const VueSlide& v, double xa, double xb, double ya, double yb) {
  for (double y = ya; y <= yb; y += 0.5) {
    for (double x = xa; x <= xb; x += 0.5) {
      if (encre(v.couleur(x, y))) return y;
    }
  }
  return std::nullopt;
}

/// Milieu vertical de l'encre du rectangle.
std::optional<double> milieu_encre(const VueSlide& v, double xa, double xb, double ya, double yb) {
  std::optional<double> haut, bas;
  for (double y = ya; y <= yb; y += 0.5) {
    for (double x = xa; x <= xb; x += 0.5) {
      if (encre(v.couleur(x, y))) {
        if (!haut) haut = y;
        bas = y;
        break;
      }
    }
  }
  if (!haut) return std::nullopt;
  return (*haut + *bas) / 2;
}

struct Reperes {
  std::map<std::string, std::optional<double>> valeurs;
};

Reperes reperes(const VueSlide& v, const std::string& type, std::array<int, 3> accent) {
  Reperes r;
  if (type == "bilingue") {
    r.valeurs["barre d'accent"] = ligne_de_couleur(v, 85, 100, 60, 900, accent);
    r.valeurs["séparateur"] = colonne_de_couleur(v, 470, 490, 130, 470, {0xD5, 0xDC, 0xE8});
    r.valeurs["haut du texte français"] = haut_encre(v, 36, 460, 100, 480);
    r.valeurs["haut de l'en-tête"] = haut_encre(v, 36, 460, 10, 88);
  } else if (type == "couverture") {
    r.valeurs["barre d'accent"] = ligne_de_couleur(v, 290, 310, 350, 610, accent);
    r.valeurs["haut du titre"] = haut_encre(v, 36, 924, 110, 218);
    r.valeurs["milieu de la date"] = milieu_encre(v, 36, 924, 318, 372);
  } else if (type == "titre_cantique") {
    r.valeurs["barre d'accent"] = ligne_de_couleur(v, 265, 282, 390, 570, accent);
    r.valeurs["milieu du numéro"] = milieu_encre(v, 36, 924, 100, 266);
  } else if (type == "section") {
    r.valeurs["barre d'accent"] = ligne_de_couleur(v, 335, 350, 390, 570, accent);
  }
  r.valeurs["milieu du pied"] = milieu_encre(v, 40, 920, 496, 528);
  return r;
}

std::string executer_commande(const std::string& ligne) {
  FILE* p = ::popen(ligne.c_str(), "r");
  if (!p) return {};
  std::string sortie;
  std::array<char, 4096> tampon{};
  while (const auto n = std::fread(tampon.data(), 1, tampon.size(), p)) sortie.append(tampon.data(), n);
  ::pclose(p);
  return sortie;
}

using Fidelite = PageTest;

TEST_F(Fidelite, LAperçuPlaceLesElementsCommeLaSlideExportee) {
  ouvrir();
  remplir(culte_exemple());
  construire();
  ASSERT_TRUE(attendre("document.getElementById('compteur').textContent === '1 / 122'"));
  js_async(R"(const fin = arguments[arguments.length - 1];
    import("./js/etat.js").then((m) => { window.__etat = () => m.etat; fin(true); });)");
  // Une slide de chaque genre (la première), plus une lecture.
  const Json choix = js(R"(
    const s = window.__etat().deck.slides;
    const premiere = (f) => s.findIndex(f);
    return [premiere((x) => x.contenu.type === 'couverture'), premiere((x) => x.contenu.type === 'titre_cantique'),
            premiere((x) => x.contenu.type === 'section'),
            premiere((x) => x.contenu.type === 'bilingue' && x.contenu.genre === 'lecture'),
            premiere((x) => x.contenu.type === 'bilingue' && x.contenu.genre === 'priere')].filter((i) => i >= 0);
  )");
  ASSERT_GE(choix.size(), 4u) << choix.dump();

  // Les tailles extrêmes de « A− » et « A+ » : une lecture à 12 points (indication et numéros à
  // leur plancher) et une prière à 72 points, reconstruites avec ces corrections.
  const Json extremes = js(R"(
    const s = window.__etat().deck.slides;
    const lecture = s.findIndex((x) => x.contenu.type === 'bilingue' && x.contenu.genre === 'lecture');
    const priere = s.findIndex((x) => x.contenu.type === 'bilingue' && x.contenu.genre === 'priere');
    return [[s[lecture].cle, lecture, 12], [s[priere].cle, priere, 72]];
  )");
  Json config = culte_exemple();
  config["ajustements"] = Json::object();
  for (const auto& e : extremes) config["ajustements"][e[0].get<std::string>()] = {{"taille", e[2]}};
  remplir(config);
  construire();
  ASSERT_TRUE(attendre("document.getElementById('compteur').textContent.endsWith(' / 122')"));
  for (const auto& e : extremes) {
    EXPECT_EQ(js("return window.__etat().deck.slides[arguments[0]].contenu.taille;", Json::array({e[1]})), e[2]);
  }

  const fs::path pptx = dossier_->chemin() / "fidelite.pptx";
  repondre_dialogues({pptx.string()});
  cliquer("#btn_exporter");
  ASSERT_TRUE(attendre("document.querySelector('#messages .message.ok code')", 180s));
  // Impress avec son propre dossier personnel : rien n'est écrit dans celui de l'utilisateur.
  const fs::path maison = dossier_->chemin() / "maison";
  fs::create_directories(maison);
  const std::string env = "env HOME='" + maison.string() + "' XDG_CONFIG_HOME='" + maison.string() +
                          "/config' XDG_CACHE_HOME='" + maison.string() + "/cache' ";
  executer_commande(env + "soffice --headless --norestore --convert-to pdf --outdir '" + dossier_->chemin().string() +
                    "' '" + pptx.string() + "' >/dev/null 2>&1");
  const fs::path pdf = dossier_->chemin() / "fidelite.pdf";
  ASSERT_TRUE(fs::is_regular_file(pdf)) << "Impress n'a pas converti le fichier";

  for (const auto& i_json : choix) {
    const int i = i_json.get<int>();
    SCOPED_TRACE("slide " + std::to_string(i + 1));
    js("window.__etat && import('./js/vues/apercu.js').then((m) => m.afficher(arguments[0]));", Json::array({i}));
    ASSERT_TRUE(attendre("document.getElementById('compteur').textContent === '" + std::to_string(i + 1) + " / 122'"));
    js_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0](true)));");
    const Json cadre = js(R"(const r = document.getElementById('slide').getBoundingClientRect();
      return [r.left, r.top, r.width, window.__etat().deck.slides[arguments[0]].contenu.type,
              window.__etat().deck.couleur_hex];)",
                          Json::array({i}));
    auto png = session_->capture_png();
    ASSERT_TRUE(png) << png.error();
    auto apercu = Image::depuis_png(*png);
    ASSERT_TRUE(apercu) << apercu.error();

    const std::string prefixe = (dossier_->chemin() / ("page-" + std::to_string(i + 1))).string();
    executer_commande(
        fmt::format("pdftoppm -png -r 72 -singlefile -f {0} -l {0} '{1}' '{2}'", i + 1, pdf.string(), prefixe));
    auto page = Image::depuis_png(test::lire_texte(prefixe + ".png"));
    ASSERT_TRUE(page) << page.error();

    const std::string hex = cadre[4].get<std::string>();
    const std::array<int, 3> accent = {std::stoi(hex.substr(1, 2), nullptr, 16),
                                       std::stoi(hex.substr(3, 2), nullptr, 16),
                                       std::stoi(hex.substr(5, 2), nullptr, 16)};
    const std::string type = cadre[3].get<std::string>();
    const VueSlide vue_apercu{*apercu, cadre[0].get<double>(), cadre[1].get<double>(), cadre[2].get<double>() / 960.0};
    const VueSlide vue_export{*page, 0, 0, page->largeur / 960.0};
    const Reperes a = reperes(vue_apercu, type, accent);
    const Reperes e = reperes(vue_export, type, accent);
    for (const auto& [nom, valeur] : e.valeurs) {
      SCOPED_TRACE(type + " : " + nom);
      ASSERT_TRUE(valeur.has_value()) << "repère absent de la slide exportée";
      ASSERT_TRUE(a.valeurs.at(nom).has_value()) << "repère absent de l'aperçu";
      // Barres et séparateur : 2 points ; l'encre du texte dépend des polices : 6 points.
      const double tolerance = nom.starts_with("barre") || nom == "séparateur" ? 2.0 : 6.0;
      EXPECT_NEAR(*a.valeurs.at(nom), *valeur, tolerance);
    }
  }
}

}  // namespace
}  // namespace orisande::e2e
