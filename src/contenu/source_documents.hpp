#pragma once
// D'où viennent les documents de l'API : une fonction « chemin de requête → document ».
// Le contenu ne connaît que cette fonction ; par défaut elle passe par `api::requete_api`
// (cache disque d'abord), et la construction du deck ou un test peut en donner une autre.

#include <functional>
#include <string_view>

#include "api/requete_api.hpp"
#include "commun/resultat.hpp"

namespace orisande::contenu {

/// Le document JSON d'un chemin de requête (« /v1/… »), ou le texte d'erreur de la requête.
using SourceDocuments = std::function<Resultat<Json>(std::string_view chemin)>;

/// La source des commandes : `api::requete_api` avec `acces`, qui doit survivre à la source.
SourceDocuments source_api(const api::AccesApi& acces);

}  // namespace orisande::contenu
