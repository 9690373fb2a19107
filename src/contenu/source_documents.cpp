/*
 * Wraps the API request as a source, borrowing `acces` by reference.
 */
#include "contenu/source_documents.hpp"

namespace orisande::contenu {

SourceDocuments source_api(const api::AccesApi& acces) {
  return [&acces](std::string_view chemin) { return api::requete_api(acces, chemin); };
}

}  // namespace orisande::contenu
