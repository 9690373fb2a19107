#include "contenu/source_documents.hpp"

#include "api/requete_api.hpp"

namespace orisande::contenu {

SourceDocuments source_api(const lib::Etat& etat) {
  return [&etat](std::string_view chemin) { return api::requete_api(etat, chemin); };
}

}  // namespace orisande::contenu
