#pragma once
// Le programme du culte imprimé, pour l'assemblée : en-tête du jour, puis chaque étape avec
// ses cantiques et ses lectures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"
#include "modele/deck.hpp"

namespace orisande::impression {

/// Les strophes d'un cantique comme le programme les annonce : « str. 1, 3 », les suites de
/// trois strophes ou plus abrégées (« str. 1–4, 6 ») ; vide sans strophe.
std::string strophes_annoncees(const std::vector<modele::StropheEtape>& strophes);

/// Le PDF du programme (A4 portrait) du deck construit, titré `titre` dans ses métadonnées.
/// Le texte rapetisse jusqu'à 7 points pour tenir sur une page, puis passe aux pages suivantes.
/// Échecs : « Étape « {} » : trop longue pour une page du programme, même en {} points. »,
/// « PDF impossible : {} » (texte de cairo).
Resultat<std::string> programme_pdf(const modele::Deck& deck, std::string_view titre);

}  // namespace orisande::impression
