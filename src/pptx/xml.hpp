#pragma once
// Petits outils communs à toutes les parties XML du paquet PPTX.

#include <cstdint>
#include <string>
#include <string_view>

namespace orisande::pptx {

/// En-tête de chaque partie XML du paquet.
inline constexpr std::string_view declaration_xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

/// Les trois espaces de noms des parties PresentationML, dans l'ordre a, r, p.
inline constexpr std::string_view espaces_presentation =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

/// Ouverture commune des arbres de formes : le groupe n° 1, sans nom, transformation nulle.
inline constexpr std::string_view entete_arbre_formes =
    R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>)"
    R"(<p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/>)"
    R"(<a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>)";

/// Préfixe des types de relation de l'officeDocument.
inline constexpr std::string_view type_relation =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

/// Échappe un texte pour le XML : « & », « < », « > » et le guillemet double ; l'apostrophe
/// reste telle quelle ; le retour chariot devient « &#13; » pour être relu tel quel. Les
/// caractères que XML 1.0 interdit (caractères de contrôle autres que tabulation, saut de ligne
/// et retour chariot, U+FFFE, U+FFFF) sont retirés : un seul rendrait toute la présentation
/// illisible.
std::string echapper_xml(std::string_view texte);

/// Pouces en EMU (914 400 par pouce), arrondi au plus proche (moitiés loin de zéro) ;
/// une valeur qui n'est pas un nombre donne 0, une valeur hors de l'intervalle des entiers
/// signés de 64 bits donne la borne la plus proche.
std::int64_t emu(double pouces);

/// Points en centièmes de point (attributs sz et spcPts), arrondi au plus proche.
std::int64_t centiemes(double points);

}  // namespace orisande::pptx
