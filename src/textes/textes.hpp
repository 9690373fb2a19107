#pragma once
// Les deux aides de texte partagées par tout le contenu liturgique.

#include <string>
#include <string_view>

namespace orisande::textes {

/// Transforme un texte de l'API (échappements « \' » et « \n », entités, balises HTML, <br>)
/// en texte brut à sauts de ligne : blancs horizontaux réduits à une espace, blancs autour des
/// sauts de ligne et aux deux bouts retirés. Ne lève pas ; l'UTF-8 invalide devient U+FFFD.
std::string nettoyer_texte(std::string_view entree);

/// Forme de comparaison d'un titre ou d'un nom : décomposition canonique, minuscules, puis
/// seulement les lettres « a » à « z » et les chiffres ASCII (« Épître aux Romains » donne
/// « epitreauxromains »). Indépendante de la locale du processus.
std::string forme_comparable(std::string_view texte);

/// Remplace chaque occurrence de `cherche` (non vide) par `par`, de gauche à droite, sans chevauchement.
std::string remplacer_litteral(std::string_view texte, std::string_view cherche, std::string_view par);

}  // namespace orisande::textes
