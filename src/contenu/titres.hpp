#pragma once
// Les titres liturgiques français et malgaches tirés des codes de jour de l'API.

#include <cstdint>
#include <string>
#include <string_view>

namespace orisande::contenu {

/// Le titre français d'un code : table des fêtes, sinon « DIMANCHE_<romain>_[AD_|AV_]<SAISON> »
/// (« 2e dimanche après Pâques »), sinon le code passé par `mots_en_titre`.
std::string titre_francais(std::string_view code);

/// Le titre malgache d'un code : table des fêtes, sinon « ALAHADY_<romain>_[AO_|AL_]<SAISON> »
/// (« Alahady faha-2 aorian'ny Paska »), sinon le code passé par `mots_en_titre`.
std::string titre_malgache(std::string_view code);

/// Coupe aux « _ », retire les morceaux vides, met chaque morceau en « Majuscule » puis minuscules
/// (casse Unicode complète) et les joint par une espace : « __JOUR__NOEL_ » donne « Jour Noel ».
std::string mots_en_titre(std::string_view texte);

/// La valeur d'un nombre romain écrit en I, V, X, L (tout autre caractère vaut 0), lu de droite à
/// gauche : « IV » 4, « XLIX » 49, « IIII » 4, « IL » 49 ; une somme inférieure à 1 donne 0.
std::uint64_t valeur_romaine(std::string_view texte);

}  // namespace orisande::contenu
