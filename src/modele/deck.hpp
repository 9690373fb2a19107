#pragma once
// Le deck : les slides de tout le culte, le plan, les avertissements et les valeurs communes.
// Partagé par l'aperçu (forme JSON) et l'export PPTX.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commun/resultat.hpp"
#include "modele/logo.hpp"

namespace orisande::modele {

/// Style d'un paragraphe, dans l'ordre de l'énumération.
enum class StyleParagraphe { normal, intro, verset, ligne };

/// Nom JSON d'un style : « normal », « intro », « verset », « ligne ».
std::string_view nom_style(StyleParagraphe style);

/// Le style de nom `nom` ; rien pour un nom inconnu.
std::optional<StyleParagraphe> style_de_nom(std::string_view nom);

struct Paragraphe {
  std::string texte;  ///< sans le numéro de verset
  StyleParagraphe style = StyleParagraphe::normal;
  std::optional<std::uint32_t> numero;  ///< numéro d'un verset ; absent sinon

  bool operator==(const Paragraphe&) const = default;
};

/// Page de couverture.
struct Couverture {
  std::string titre_fr, titre_mg, sous_fr, sous_mg, date_fr, date_mg, theme, couleur, paroisse;
  bool operator==(const Couverture&) const = default;
};

/// Intercalaire de section ; sous-titres vides quand il n'y en a pas.
struct Section {
  std::string fr, mg, sous_fr, sous_mg;
  bool operator==(const Section&) const = default;
};

/// Page de titre d'un cantique.
struct TitreCantique {
  std::uint32_t numero = 0;
  std::string titre_fr, titre_mg, auteur, detail_fr, detail_mg;
  bool operator==(const TitreCantique&) const = default;
};

/// Slide de texte à deux colonnes, français à gauche, malgache à droite.
struct Bilingue {
  std::string entete_fr, entete_mg, sous_fr, sous_mg;
  std::vector<Paragraphe> fr, mg;
  std::uint32_t taille = 26;  ///< points, commune aux deux colonnes
  std::string genre;          ///< « lecture », « cantique », « refrain », « priere » ou « chant »
  bool operator==(const Bilingue&) const = default;
};

/// Ce que montre une slide.
using Contenu = std::variant<Couverture, Section, TitreCantique, Bilingue>;

struct Slide {
  std::string cle;                  ///< libellé français de l'étape, « | », position dans l'étape
  std::optional<Contenu> original;  ///< le contenu avant ajustement, quand un ajustement a servi
  std::string section_fr;
  std::string section_mg;
  std::string pied;  ///< « 2/5 », ou vide quand l'étape n'a qu'une slide
  Contenu contenu;
};

/// Une strophe d'un cantique telle que la construction l'a retenue : lignes des deux langues,
/// le texte d'attente d'une traduction manquante déjà posé (celui des slides).
struct StropheEtape {
  std::uint32_t numero = 0;
  std::vector<std::string> fr, mg;
};

/// Le cantique d'une étape : ce que le programme imprimé et le livret des chants en montrent.
struct CantiqueEtape {
  std::string libelle_fr;  ///< le libellé français de l'étape, sans le numéro du cantique
  std::uint32_t numero = 0;
  std::string titre_fr, titre_mg;
  std::vector<StropheEtape> strophes;   ///< les strophes choisies, dans l'ordre
  std::optional<StropheEtape> refrain;  ///< numéro 0 ; « (refrain non traduit) » sans français
};

/// La lecture d'une étape : ses références dans les deux langues.
struct LectureEtape {
  std::string libelle_fr;  ///< le libellé français de l'étape, sans la référence
  std::string reference_fr, reference_mg;
};

/// Une étape du culte dans le plan.
struct EntreePlan {
  std::string fr;
  std::string mg;
  std::size_t index = 0;  ///< rang dans `slides` de la première slide de l'étape
  std::size_t nb = 0;     ///< nombre de slides de l'étape
  /// Le cantique ou la lecture de l'étape, pour l'impression ; absents de la forme JSON (la page
  /// a déjà les slides).
  std::optional<CantiqueEtape> cantique;
  std::optional<LectureEtape> lecture;
};

/// Ce que dit un avertissement, pour que la page le range : une entrée du formulaire qui n'a rien
/// donné (`echec`), un cantique non indiqué (`vide`) ou une simple remarque (`note`).
enum class GenreSignalement { note, echec, vide };

/// Le rang d'un avertissement : son genre, le champ du formulaire en cause (vide quand aucun
/// champ ne l'est) et le libellé de l'étape.
struct Signalement {
  GenreSignalement genre = GenreSignalement::note;
  std::string champ;
  std::string etape;
};

struct Deck {
  std::vector<Slide> slides;
  std::vector<EntreePlan> plan;
  std::vector<std::string> avertissements;
  std::vector<Signalement> signalements;  ///< un par avertissement, au même rang
  Json pericope = Json::object();         ///< la forme JSON de la péricope du jour, déjà écrite
  std::string couleur_hex;                ///< la couleur liturgique du jour, telle que la péricope la donne
  /// L'accent des slides (barres, numéros de versets), « # » et six chiffres hexadécimaux
  /// majuscules : la couleur liturgique, ou son remplaçant lisible sur le blanc.
  std::string accent_hex;
  std::string date_fr;
  std::string date_mg;
  std::string nom_fichier;
  std::string paroisse;
  std::optional<Logo> logo;
};

/// Ajoute une étape : une slide par contenu, dans l'ordre, avec clé et pied, puis une entrée
/// du plan. Une liste vide ne change rien.
void ajouter_etape(Deck& deck, const std::string& section_fr, const std::string& section_mg,
                   std::vector<Contenu> contenus);

/// Ajoute un avertissement à la fin de la liste (jamais retiré ni dédoublonné), avec son
/// signalement au même rang.
void ajouter_avertissement(Deck& deck, std::string texte, Signalement signalement = {});

/// Nom JSON d'un genre de signalement : « note », « echec », « vide ».
std::string_view nom_genre(GenreSignalement genre);

/// Forme JSON d'un paragraphe : texte, style, numero (null sans numéro).
Json paragraphe_en_json(const Paragraphe& paragraphe);

/// Forme JSON d'un contenu : `type` d'abord, puis les membres du genre dans l'ordre du modèle.
Json contenu_en_json(const Contenu& contenu);

/// Forme JSON d'une slide.
Json slide_en_json(const Slide& slide);

/// Forme JSON des signalements : genre, champ (null sans champ), étape.
Json signalements_en_json(const std::vector<Signalement>& signalements);

/// Forme JSON du deck entier, membres dans l'ordre du modèle ; les absents valent null.
Json deck_en_json(const Deck& deck);

}  // namespace orisande::modele
