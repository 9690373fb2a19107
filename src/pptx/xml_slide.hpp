#pragma once
// Dessin d'une slide du deck en PresentationML : formes placées au centième de pouce.

#include <cstdint>
#include <string>
#include <string_view>

#include "modele/deck.hpp"

namespace orisande::pptx {

/// Taille en points d'un texte de pied de page dans une boîte de `largeur` pouces :
/// la première de 12, 11, 10 à laquelle n × taille / 72 × 0,5 ≤ largeur (n caractères), sinon 9.
std::uint32_t pt_pied(std::string_view texte, double largeur);

/// Vrai quand les slides portent le logo du deck (un logo avec ses octets).
bool deck_avec_logo(const modele::Deck& deck);

/// La partie XML de la slide `index` (à partir de 0) du deck : les formes de son contenu,
/// le logo quand le deck en a un, puis le pied de page.
std::string xml_slide(const modele::Deck& deck, const modele::Slide& slide, std::size_t index,
                      std::string_view couleur_accent);

/// Les relations d'une slide : la mise en page, puis l'image du logo quand le paquet la contient.
std::string xml_rels_slide(bool avec_media, std::string_view extension_logo);

}  // namespace orisande::pptx
