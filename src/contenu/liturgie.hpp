#pragma once
// Les textes liturgiques fixes tirés des documents de liturgie (« LIT ») et du catéchisme (« KAT »).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::contenu {

/// Obtient un document de liturgie : texte (« LIT », « KAT »), langue (« fr », « mg »), numéro.
using ObtenirLiturgie = std::function<Resultat<Json>(std::string_view texte, std::string_view langue, unsigned numero)>;

/// Les lignes d'un texte liturgique dans les deux langues ; une ligne « § … » est introductive.
struct TexteLiturgique {
  std::vector<std::string> fr;
  std::vector<std::string> mg;
};

/// Vrai quand la variante désigne le Symbole de Nicée (« nic… », au moins trois caractères).
bool variante_nicee(std::string_view variante);

/// Sous-titres des slides du credo : Nicée ou Apôtres selon la variante.
std::pair<std::string, std::string> sous_titres_credo(std::string_view variante);

/// Les lignes de texte d'un tableau « lines » : « - » et « = » sautées, « # » introductive,
/// le reste nettoyé et coupé aux sauts de ligne. Tout autre genre JSON : aucune ligne.
std::vector<std::string> lignes_liturgiques(const Json& lignes);

/// À partir de la dernière ligne introductive jusqu'à la fin (tout, sans ligne introductive).
std::vector<std::string> derniere_partie(const std::vector<std::string>& lignes);

/// Le paragraphe du credo choisi : la première ligne non introductive après l'en-tête « a) » ou « b) ».
std::vector<std::string> credo_choisi(const std::vector<std::string>& lignes, std::string_view variante);

/// Le Notre Père d'un document de catéchisme : ses lignes « # » nettoyées, jointes par des blancs.
std::string notre_pere_du_catechisme(const Json& document);

/// Le texte liturgique de la clé `cle` pris dans la liturgie ou le catéchisme.
/// Échecs : l'erreur de requête, « Sous-section « {} » introuvable dans {}/{} »,
/// « Texte liturgique inconnu : {} ».
Resultat<TexteLiturgique> texte_de_la_liturgie(const ObtenirLiturgie& obtenir, std::string_view cle,
                                               std::string_view variante);

}  // namespace orisande::contenu
