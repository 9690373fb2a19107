#pragma once
// La date du culte : lecture du texte du formulaire et écriture en français et en malgache.

#include <chrono>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace orisande::contenu {

/// Lit une date « AAAA-MM-JJ » (année de quatre chiffres, mois et jour d'un ou deux chiffres),
/// blancs de tête et de queue ignorés ; la date doit exister dans le calendrier grégorien.
/// Échec : « Date invalide : « {} » (attendu AAAA-MM-JJ) » avec le texte tel que reçu.
Resultat<std::chrono::year_month_day> lire_date(std::string_view texte);

/// « Dimanche 1er juin 2025 » : jour de la semaine, quantième (« 1er » pour le premier), mois, année.
/// Une date qui n'existe pas donne le texte vide.
std::string date_en_francais(std::chrono::year_month_day date);

/// « Alahady 1 Jona 2025 » : jour de la semaine, quantième, mois, année.
/// Une date qui n'existe pas donne le texte vide.
std::string date_en_malgache(std::chrono::year_month_day date);

}  // namespace orisande::contenu
