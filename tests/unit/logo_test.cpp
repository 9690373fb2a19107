// Lecture du logo : reconnaissance par les octets, taille d'en-tête, Base64, taille affichée,
// et les deux commandes du logo.

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "commandes/commandes.hpp"
#include "commandes/commandes_logo.hpp"
#include "logo/logo.hpp"
#include "outils_test.hpp"

namespace orisande {
namespace {

using modele::Logo;

// Builds images byte by byte and checks how the logo code recognises them, reads their size from
// the header, refuses malformed input, encodes Base64 and scales to the display box. The small
// helpers stack up: raw bytes make big-endian numbers and JPEG segments, which make PNG headers
// and JPEG frames, so a table row needs no file and no decodable picture. A fixture then adds
// files on disk for the reading tests, and the last tests go through the two commands and their
// entries in the command table.
std::string octets(std::initializer_list<int> valeurs) {
  std::string s;
  for (int v : valeurs) s += static_cast<char>(v);
  return s;
}

// Most significant byte first: 500 is 0x1F4 and gives 00 00 01 F4. The casts are needed because a
// braced list of int refuses an unsigned value that might not fit.
std::string gros_boutiste_32(std::uint32_t v) {
  return octets({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                 static_cast<int>(v & 0xFF)});
}

const std::string signature_png = octets({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});

/// Signature, longueur 13, « IHDR », largeur, hauteur : 24 octets.
std::string entete_png(std::uint32_t largeur, std::uint32_t hauteur) {
  // Nothing follows the height, neither the remaining IHDR fields nor a checksum, so the cases
  // that succeed show that these 24 bytes are enough.
  return signature_png + gros_boutiste_32(13) + "IHDR" + gros_boutiste_32(largeur) + gros_boutiste_32(hauteur);
}

/// Un segment JPEG de marqueur `m` portant `charge` (longueur = charge + 2).
std::string segment(int m, const std::string& charge) {
  // The length field counts its own two bytes but not the marker: a payload of "ab" gives 00 04.
  // It has 16 bits, so the payload must not exceed 65533 bytes.
  const auto l = charge.size() + 2;
  return octets({0xFF, m, static_cast<int>(l >> 8), static_cast<int>(l & 0xFF)}) + charge;
}

/// Un en-tête de trame : précision 8, hauteur, largeur, 3 composantes.
std::string trame(int marqueur, int hauteur, int largeur) {
  // Height comes before width, the reverse of entete_png: trame(0xC0, 100, 400) writes 00 64 then
  // 01 90, and the expected size is 400 by 100.
  return segment(marqueur, octets({8, hauteur >> 8, hauteur & 0xFF, largeur >> 8, largeur & 0xFF, 3, 1, 0x22, 0, 2,
                                   0x11, 1, 3, 0x11, 1}));
}

const std::string soi = octets({0xFF, 0xD8});
const std::string eoi = octets({0xFF, 0xD9});

std::string texte_json(const Logo& l) { return modele::logo_en_json(l).dump(); }

TEST(LireLogo, OctetsReconnusEtMesures) {
  struct Cas {
    std::string nom;
    std::string octets;
    std::string mime;
    std::string extension;
    std::uint32_t largeur;
    std::uint32_t hauteur;
  };
  // Un segment DHT contenant des octets FF ne doit pas être lu comme des marqueurs : on le saute par sa longueur.
  const std::string dht = segment(0xC4, octets({0x00, 0xFF, 0xC0, 0xFF, 0xC0, 0x01, 0x02}));
  // The awkward rows test how the scan moves on. Repeated FF bytes are padding, and D0 and 01 are
  // markers without a length, so taking the next bytes for one would jump past the frame. A length
  // of 1 is less than the two bytes of the field itself; stepping over the four bytes FF E1 00 01
  // still lands on the frame. The JFIF payload is given an explicit size because it contains a
  // zero byte.
  const std::vector<Cas> cas = {
      {"PNG de 24 octets", entete_png(500, 250), "image/png", "png", 500, 250},
      {"PNG suivi de données", entete_png(7, 3) + std::string(100, 'x'), "image/png", "png", 7, 3},
      {"JPEG SOF0", soi + segment(0xE0, std::string("JFIF\0\1\1", 7)) + trame(0xC0, 100, 400) + eoi, "image/jpeg",
       "jpeg", 400, 100},
      {"JPEG SOF2 après un DHT", soi + dht + trame(0xC2, 30, 40) + eoi, "image/jpeg", "jpeg", 40, 30},
      {"JPEG octets de remplissage et RST",
       soi + octets({0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01}) + trame(0xC1, 2, 3) + eoi, "image/jpeg", "jpeg", 3, 2},
      {"JPEG longueur trop petite (avance de 4)", soi + octets({0xFF, 0xE1, 0x00, 0x01}) + trame(0xC0, 5, 6),
       "image/jpeg", "jpeg", 6, 5},
      {"JPEG données hors marqueur parcourues", soi + "abc" + trame(0xCF, 9, 8), "image/jpeg", "jpeg", 8, 9},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    auto l = logo::logo_depuis_octets(c.octets);
    ASSERT_TRUE(l.has_value()) << l.error();
    EXPECT_EQ(l->mime, c.mime);
    EXPECT_EQ(l->extension, c.extension);
    EXPECT_EQ(l->px_largeur, c.largeur);
    EXPECT_EQ(l->px_hauteur, c.hauteur);
    // The input is kept whole: in the second row, the 100 bytes after the header must still be
    // there.
    EXPECT_EQ(l->octets, c.octets);
    // Le Base64 rendu, relu par le décodeur de GLib, redonne les octets.
    gsize taille = 0;
    guchar* decode = g_base64_decode(l->base64.c_str(), &taille);
    // EXPECT rather than ASSERT: an early return would skip g_free, and the buffer allocated by
    // GLib belongs to the caller. The size is passed because image bytes can contain zeros.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decode), taille), c.octets);
    g_free(decode);
    // Four characters for each started group of three bytes: 24 bytes give 32 characters, 124 give
    // 168.
    EXPECT_EQ(l->base64.size(), 4 * ((c.octets.size() + 2) / 3));
  }
}

TEST(LireLogo, RefusAvecLeTexteDuFormat) {
  const std::string png = "Logo PNG : en-tête invalide.";
  const std::string jpeg = "Logo JPEG : dimensions introuvables.";
  const std::string format = "Logo : format non reconnu (PNG ou JPEG attendu).";
  const std::string entete = entete_png(500, 250);
  struct Cas {
    std::string nom;
    std::string octets;
    std::string erreur;
  };
  // The opening bytes decide which message applies. A complete PNG signature or FF D8 FF commits
  // to that format, and later faults get its message; a lone FF or seven bytes of the PNG
  // signature get the general one. The frame cut to 8 bytes reads FF C0 00 11 08 00 0A 00, so only
  // the low byte of the width is lacking.
  const std::vector<Cas> cas = {
      {"PNG coupé après 20 octets", entete.substr(0, 20), png},
      {"PNG de 23 octets", entete.substr(0, 23), png},
      {"PNG sans IHDR", signature_png + gros_boutiste_32(13) + "IDAT" + gros_boutiste_32(1) + gros_boutiste_32(1), png},
      {"PNG de largeur nulle", entete_png(0, 250), png},
      {"PNG de hauteur nulle", entete_png(500, 0), png},
      {"JPEG sans trame", soi + segment(0xE0, std::string(20, 'j')) + eoi, jpeg},
      {"trois octets FF D8 FF", octets({0xFF, 0xD8, 0xFF}), jpeg},
      {"JPEG trame coupée avant son dernier octet", soi + trame(0xC0, 10, 10).substr(0, 8), jpeg},
      {"JPEG de hauteur nulle", soi + trame(0xC0, 0, 10) + eoi, jpeg},
      {"JPEG de largeur nulle", soi + trame(0xC2, 10, 0) + eoi, jpeg},
      {"DHT, DAC et JPG ne sont pas des trames",
       soi + segment(0xC4, "ab") + segment(0xC8, "cd") + segment(0xCC, "ef") + eoi, jpeg},
      {"fichier vide", "", format},
      {"un octet", octets({0xFF}), format},
      {"GIF", "GIF89a" + octets({1, 0, 1, 0, 0, 0, 0}), format},
      {"signature PNG incomplète", signature_png.substr(0, 7), format},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    auto l = logo::logo_depuis_octets(c.octets);
    ASSERT_FALSE(l.has_value());
    EXPECT_EQ(l.error(), c.erreur);
  }
}

TEST(LireLogo, TailleAffichageDansLaBoite) {
  struct Cas {
    std::uint32_t largeur, hauteur;
    std::string json;  // largeur et hauteur telles qu'écrites
  };
  // The box is 1.8 by 0.8, and the smaller of the two ratios applies to both sides. For 500×250,
  // 0.8/250 = 0.0032 is below 1.8/500 = 0.0036, giving 1.6 by 0.8. For 400×100, the width limits:
  // 1.8/400 = 0.0045, giving 1.8 by 0.45. The long decimals are expected as written, so merely
  // reordering the arithmetic can break this table.
  const std::vector<Cas> cas = {
      {500, 250, R"("largeur":1.6,"hauteur":0.8)"},
      {100, 100, R"("largeur":0.8,"hauteur":0.8)"},
      {400, 100, R"("largeur":1.8000000000000003,"hauteur":0.45000000000000007)"},
      {10, 1000, R"("largeur":0.008,"hauteur":0.8)"},
      {1, 1, R"("largeur":0.8,"hauteur":0.8)"},  // agrandi comme réduit
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.largeur << "×" << c.hauteur);
    auto l = logo::logo_depuis_octets(entete_png(c.largeur, c.hauteur));
    ASSERT_TRUE(l.has_value());
    EXPECT_NE(texte_json(*l).find(c.json), std::string::npos) << texte_json(*l);
    // The margin is needed: the 400×100 case yields 1.8000000000000003, slightly above the limit.
    EXPECT_LE(l->largeur, 1.8 + 1e-12);
    EXPECT_LE(l->hauteur, 0.8 + 1e-12);
  }
}

TEST(LireLogo, FormeJsonDansLOrdre) {
  auto l = logo::logo_depuis_octets(entete_png(500, 250));
  ASSERT_TRUE(l.has_value());
  // Comparing the text instead of the values also pins the order of the keys. The 24 header bytes
  // divide evenly by three, so their Base64 ends without "=".
  EXPECT_EQ(texte_json(*l), R"({"mime":"image/png","extension":"png","base64":"iVBORw0KGgoAAAANSUhEUgAAAfQAAAD6",)"
                            R"("px_largeur":500,"px_hauteur":250,"largeur":1.6,"hauteur":0.8})");
}

TEST(Base64, LongueurEtRemplissage) {
  struct Cas {
    std::string octets, attendu;
  };
  // One leftover byte gives "==", two give "=", none gives no padding. FB FF BF splits into the
  // six-bit values 62, 63, 62, 63, which shows that the alphabet uses "+" and "/", not the "-" and
  // "_" of the URL variant.
  const std::vector<Cas> cas = {
      {"", ""},        {"a", "YQ=="},        {"ab", "YWI="},
      {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {octets({0xFB, 0xFF, 0xBF}), "+/+/"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.attendu);
    EXPECT_EQ(logo::base64(c.octets), c.attendu);
  }
  // Un fichier de 4 000 octets tient sur une seule ligne, sans saut.
  const std::string long_texte = logo::base64(std::string(4000, 'z'));
  // 4002 / 3 = 1334 groups, hence 5336 characters.
  EXPECT_EQ(long_texte.size(), 4 * ((4000 + 2) / 3));
  EXPECT_EQ(long_texte.find('\n'), std::string::npos);
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and file names
// cannot clash.
class LireLogoFichier : public testing::Test {
 protected:
  std::string ecrire(const std::string& nom, const std::string& contenu) {
    const auto chemin = dossier_.chemin() / nom;
    // The unnamed stream is closed at the end of this statement, so the content is written out
    // before the path is returned. Binary mode keeps the bytes unchanged.
    std::ofstream(chemin, std::ios::binary) << contenu;
    return chemin.string();
  }
  test::DossierTemporaire dossier_;
};

TEST_F(LireLogoFichier, FichiersReelsReconnusParLeurContenu) {
  // ORISANDE_FIXTURES has to be defined by the build as a string literal, since it is joined here
  // to the next literal.
  const std::string fixtures = ORISANDE_FIXTURES "/logo/";
  auto png = logo::lire_logo(fixtures + "logo_500x250.png");
  ASSERT_TRUE(png.has_value()) << png.error();
  EXPECT_EQ(png->mime, "image/png");
  EXPECT_EQ(png->px_largeur, 500u);
  EXPECT_EQ(png->px_hauteur, 250u);

  auto jpeg = logo::lire_logo(fixtures + "logo_400x100.jpg");
  ASSERT_TRUE(jpeg.has_value()) << jpeg.error();
  EXPECT_EQ(jpeg->mime, "image/jpeg");
  EXPECT_EQ(jpeg->extension, "jpeg");
  EXPECT_EQ(jpeg->px_largeur, 400u);
  EXPECT_EQ(jpeg->px_hauteur, 100u);
  EXPECT_EQ(jpeg->base64.size(), 4 * ((jpeg->octets.size() + 2) / 3));

  // Le nom ne compte pas : un PNG nommé « .jpg » reste un PNG.
  auto deguise = logo::lire_logo(ecrire("vrai_png.jpg", png->octets));
  // The bytes come from the real PNG read above; only the extension lies.
  ASSERT_TRUE(deguise.has_value());
  EXPECT_EQ(deguise->extension, "png");
}

TEST_F(LireLogoFichier, CheminIllisibleRefuseAussitot) {
  const std::string absent = (dossier_.chemin() / "absent.png").string();
  const std::string tube = (dossier_.chemin() / "tube.png").string();
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The file's type must therefore be checked before it is opened; otherwise this test would hang
  // instead of failing.
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  struct Cas {
    std::string chemin, erreur;
  };
  // /dev/zero never reaches an end, so reading it whole would not finish. Each refusal quotes the
  // path and gives its own reason.
  const std::vector<Cas> cas = {
      {absent, "Logo illisible (" + absent + ") : Fichier introuvable"},
      {dossier_.chemin().string(),
       "Logo illisible (" + dossier_.chemin().string() + ") : C'est un dossier, pas un fichier"},
      {tube, "Logo illisible (" + tube + ") : Ce n'est pas un fichier ordinaire"},
      {"/dev/zero", "Logo illisible (/dev/zero) : Ce n'est pas un fichier ordinaire"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin);
    auto l = logo::lire_logo(c.chemin);
    ASSERT_FALSE(l.has_value());
    EXPECT_EQ(l.error(), c.erreur);
  }
}

TEST_F(LireLogoFichier, ApercuLitLeCheminTelQuel) {
  const std::string chemin = ecrire("logo.png", entete_png(100, 100));
  auto apercu = commandes::commande_logo_apercu(chemin);
  ASSERT_TRUE(apercu.has_value()) << apercu.error();
  EXPECT_EQ((*apercu)["px_largeur"], 100);
  EXPECT_EQ((*apercu)["largeur"].get<double>(), 0.8);

  // The added space is not trimmed: it names another file, which does not exist, and it shows up
  // in the message before the parenthesis.
  auto avec_espace = commandes::commande_logo_apercu(chemin + " ");
  ASSERT_FALSE(avec_espace.has_value());
  EXPECT_EQ(avec_espace.error(), "Logo illisible (" + chemin + " ) : Fichier introuvable");

  // This file can be read, so the refusal comes from its content, and the message carries no path.
  auto gif = commandes::commande_logo_apercu(ecrire("image.gif", "GIF89a......"));
  ASSERT_FALSE(gif.has_value());
  EXPECT_EQ(gif.error(), "Logo : format non reconnu (PNG ou JPEG attendu).");
}

TEST(ChoisirLogo, DialogueFiltreSurLesImages) {
  commandes::DialoguesReponseFixe choix(std::string("/images/paroisse.png"));
  auto reponse = commandes::commande_choisir_logo(choix);
  ASSERT_TRUE(reponse.has_value());
  EXPECT_EQ(*reponse, Json("/images/paroisse.png"));
  // The dialogue object keeps the last request it received, which shows what the command asked for
  // and not just what it returned.
  const auto& demande = choix.derniere_demande();
  ASSERT_TRUE(demande.has_value());
  EXPECT_EQ(demande->genre, commandes::GenreDialogue::ouvrir);
  EXPECT_EQ(demande->filtre.nom, "Image (PNG, JPEG)");
  EXPECT_EQ(demande->filtre.extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
  EXPECT_TRUE(demande->dossier_depart.empty());

  // No chosen path means that the user cancelled. The command still succeeds and answers JSON
  // null, so callers must not treat cancelling as an error.
  commandes::DialoguesReponseFixe annule(std::nullopt);
  auto nul = commandes::commande_choisir_logo(annule);
  ASSERT_TRUE(nul.has_value());
  EXPECT_TRUE(nul->is_null());
}

TEST(ChoisirLogo, CommandesDansLaTable) {
  const auto* apercu = commandes::trouver_commande("logo_apercu");
  // The lookup returns a pointer, checked before use; the size check below likewise protects the
  // access to the first argument.
  ASSERT_NE(apercu, nullptr);
  EXPECT_EQ(apercu->execution, commandes::Execution::sync);
  ASSERT_EQ(apercu->arguments.size(), 1u);
  EXPECT_EQ(apercu->arguments[0].nom, "chemin");
  const auto* choisir = commandes::trouver_commande("choisir_logo");
  ASSERT_NE(choisir, nullptr);
  // Unlike the preview, which is sync, the dialogue command is declared async and takes no
  // arguments.
  EXPECT_EQ(choisir->execution, commandes::Execution::async);
  EXPECT_TRUE(choisir->arguments.empty());
}

}  // namespace
}  // namespace orisande
