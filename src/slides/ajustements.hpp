#pragma once
// Les corrections de l'utilisateur, appliquées au deck construit, slide par slide.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "modele/config.hpp"
#include "modele/deck.hpp"

namespace orisande::slides {

/// Un texte de la couverture que l'utilisateur peut corriger, avec son étiquette dans l'éditeur ;
/// `large` : le champ prend toute la largeur de l'éditeur.
struct ChampCouverture {
  std::string_view nom;
  std::string modele::Couverture::* membre;
  std::string_view etiquette;
  bool large = false;
};

/// Les textes corrigeables de la couverture, dans l'ordre de l'éditeur.
inline constexpr std::array<ChampCouverture, 9> champs_couverture{{
    {"titre_fr", &modele::Couverture::titre_fr, "Titre (FR)"},
    {"titre_mg", &modele::Couverture::titre_mg, "Titre (MG)"},
    {"sous_fr", &modele::Couverture::sous_fr, "Sous-titre (FR)"},
    {"sous_mg", &modele::Couverture::sous_mg, "Sous-titre (MG)"},
    {"date_fr", &modele::Couverture::date_fr, "Date (FR)"},
    {"date_mg", &modele::Couverture::date_mg, "Date (MG)"},
    {"theme", &modele::Couverture::theme, "Thème", true},
    {"couleur", &modele::Couverture::couleur, "Couleur liturgique", true},
    {"paroisse", &modele::Couverture::paroisse, "Paroisse", true},
}};

/// Les bornes de la taille du texte d'une slide corrigée (« A− », « A+ »), en points.
inline constexpr std::uint32_t taille_corrigee_min = 12;
inline constexpr std::uint32_t taille_corrigee_max = 72;

/// Paragraphes d'un texte corrigé, une ligne par paragraphe : « § » donne une introduction ;
/// sur un modèle de versets, « 3 texte » donne le verset 3 ; sinon le style du modèle.
std::vector<modele::Paragraphe> lignes_en_paragraphes(const std::vector<std::string>& lignes,
                                                      const std::vector<modele::Paragraphe>& modele);

/// Applique les ajustements aux slides dont la clé en a un : `original` reçoit le contenu tel
/// que construit, puis la couverture, les paragraphes et la taille (ramenée entre les bornes)
/// sont remplacés. Le nombre de slides, les clés, les pieds et le plan ne changent pas.
void appliquer_ajustements(modele::Deck& deck, const std::map<std::string, modele::Ajustement>& ajustements);

}  // namespace orisande::slides
