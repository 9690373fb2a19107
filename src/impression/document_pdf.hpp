#pragma once
// Un document PDF A4 dessiné avec cairo et pango, écrit en mémoire : blocs de texte mesurés
// avant d'être posés, traits, pages. Interne à l'impression.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::impression {

/// Format A4 en points PDF, et marges de 18 mm.
inline constexpr double largeur_page = 595.276;
inline constexpr double hauteur_page = 841.89;
inline constexpr double marge_page = 18.0 / 25.4 * 72.0;
inline constexpr double largeur_utile = largeur_page - (2 * marge_page);
inline constexpr double hauteur_utile = hauteur_page - (2 * marge_page);

/// Le dossier des polices DejaVu de Debian (paquets fonts-dejavu-core et fonts-dejavu-extra).
inline constexpr const char* dossier_dejavu = "/usr/share/fonts/truetype/dejavu";

using ConfigurationPolices = std::unique_ptr<FcConfig, void (*)(FcConfig*)>;

/// Les polices des documents, à part de celles de la machine : une configuration fontconfig qui
/// ne connaît que les huit faces DejaVu employées (Serif étroite et Sans, droites, grasses,
/// italiques), prises dans `dossier` à travers le cache de fontconfig quand il est à jour.
/// Échec : « Impression impossible : la police {} manque dans {} (installez le paquet {}). » pour la
/// première face absente ou illisible.
Resultat<ConfigurationPolices> configuration_polices(const std::filesystem::path& dossier = dossier_dejavu);

/// Fait des polices des documents la configuration de fontconfig du processus. Seulement dans un
/// processus où rien d'autre n'emploie fontconfig (la ligne de commande ; pas la fenêtre, dont
/// GTK a chargé la configuration de la machine) : pango charge sinon, à la première carte de
/// polices, toute la configuration de la machine, dont les documents n'ont pas besoin. Sans les
/// polices, ne fait rien : chaque document le dira.
void polices_du_processus();

/// Texte courant en serif, titres en sans-serif.
enum class Famille { serif, sans };

struct Police {
  Famille famille = Famille::serif;
  double taille = 11;  ///< points
  bool italique = false;
  bool gras = false;
};

/// Un morceau de texte d'une seule police ; un bloc en met plusieurs bout à bout.
struct Morceau {
  std::string texte;
  Police police;
};

enum class Alignement { gauche, centre, droite };

/// Un bloc de texte mis en forme sur une largeur donnée, prêt à être posé.
class Bloc {
 public:
  explicit Bloc(PangoLayout* mise_en_forme) : mise_en_forme_(mise_en_forme, g_object_unref) {}
  /// Hauteur en points, interligne compris.
  double hauteur() const;
  /// Nombre de lignes après le retour à la ligne.
  int lignes() const;
  PangoLayout* mise_en_forme() const { return mise_en_forme_.get(); }

 private:
  std::unique_ptr<PangoLayout, void (*)(void*)> mise_en_forme_;
};

/// Un document PDF en cours de dessin. Les ligatures sont coupées (« fi », « ff » restent deux
/// lettres, pour que le texte se copie tel qu'il est écrit) ; les polices sont incluses en
/// sous-ensembles par cairo. Chaque document a ses propres polices (`configuration_polices`) :
/// deux documents peuvent se dessiner en même temps sur deux fils.
class DocumentPdf {
 public:
  /// Un document vide d'une page ; `titre` devient le titre de ses métadonnées. Échec : celui de
  /// `configuration_polices`.
  static Resultat<std::unique_ptr<DocumentPdf>> ouvrir(std::string_view titre);
  ~DocumentPdf();
  DocumentPdf(const DocumentPdf&) = delete;
  DocumentPdf& operator=(const DocumentPdf&) = delete;

  /// Met en forme `morceaux` sur `largeur` points ; `retrait` décale les lignes qui suivent la
  /// première de chaque ligne du texte (retrait suspendu), pour les vers trop longs.
  Bloc bloc(const std::vector<Morceau>& morceaux, double largeur, Alignement alignement = Alignement::gauche,
            double retrait = 0) const;
  /// Pose `bloc` avec son coin haut gauche en (`x`, `y`).
  void poser(const Bloc& bloc, double x, double y);
  /// Un trait horizontal fin de `x1` à `x2` à la hauteur `y`.
  void trait(double x1, double x2, double y, double epaisseur = 0.6);
  /// Termine la page en cours et en commence une autre.
  void page_suivante();
  /// Termine le document. Rend ses octets, ou « PDF impossible : {} » avec le texte de cairo.
  Resultat<std::string> terminer();

 private:
  DocumentPdf(std::string_view titre, FcConfig* polices);

  std::string octets_;
  PangoFontMap* carte_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* contexte_ = nullptr;
};

}  // namespace orisande::impression
