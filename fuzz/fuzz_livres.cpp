// Document de liste des livres de l'API (« /v1/{langue}/books ») : l'entrée porte la liste
// française, puis la malgache, puis une référence à chercher, séparées par des octets nuls.
// Les corps sont lus comme `requete_api` les lit, puis indexés par `index_des_livres`.
//
// Vérifie : aucune exception ; l'index est exactement celui calculé ici à part (id, local_key
// puis name de chaque livre, français d'abord, la première clé l'emporte) ; ses clés ne portent
// que « a »–« z » et « 0 »–« 9 » ; une référence reconnue désigne un livre de l'index ; une
// référence refusée l'est par l'un des textes connus, en UTF-8 valide.

#include <cstdint>

#include "commun/utf8.hpp"
#include "contenu/bible.hpp"
#include "outils_fuzz.hpp"
#include "textes/textes.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

std::string texte(const Json& objet, const char* nom) {
  if (!objet.is_object()) return {};
  const auto it = objet.find(nom);
  return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void indexer(contenu::IndexLivres& index, const Json& document) {
  if (!document.is_object()) return;
  const auto livres = document.find("books");
  if (livres == document.end() || !livres->is_array()) return;
  for (const auto& livre : *livres) {
    const std::string id = texte(livre, "id");
    for (const char* champ : {"id", "local_key", "name"}) {
      const std::string t = texte(livre, champ);
      if (!t.empty()) index.emplace(textes::forme_comparable(t), id);
    }
  }
}

void essayer(std::string_view entree) {
  const auto parts = fuzz::morceaux(entree);
  std::map<std::string, Json> documents;
  const auto fr = fuzz::document_api(fuzz::morceau(parts, 0));
  const auto mg = fuzz::document_api(fuzz::morceau(parts, 1));
  if (fr) documents.emplace("/v1/fr/books", *fr);
  if (mg) documents.emplace("/v1/mg/books", *mg);
  std::vector<std::string> demandes;
  const auto index = contenu::index_des_livres(fuzz::source_de(documents, &demandes));
  if (!fr || !mg) {
    FUZZ_VERIFIER(!index && index.error().starts_with("HTTP 404 sur /v1/"), index ? "index sans liste" : index.error());
    FUZZ_VERIFIER(demandes.size() == (fr ? 2u : 1u), std::to_string(demandes.size()) + " demandes");
    return;
  }
  FUZZ_VERIFIER(index.has_value(), index.error());
  contenu::IndexLivres attendu;
  indexer(attendu, *fr);
  indexer(attendu, *mg);
  FUZZ_VERIFIER(*index == attendu,
                std::to_string(index->size()) + " clés, " + std::to_string(attendu.size()) + " attendues");
  for (const auto& [cle, livre] : *index) {
    for (const char c : cle) FUZZ_VERIFIER((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'), cite(cle));
  }

  std::vector<std::string> references = {"Jean 3:16-18, 20", "1 Pierre 2:1-5", "Rom 8:18", "2 Rois 2:1"};
  if (parts.size() > 2) references.emplace_back(parts[2]);
  for (const auto& reference : references) {
    const auto segments = contenu::lire_reference(reference, *index);
    if (segments) {
      FUZZ_VERIFIER(!segments->empty(), cite(reference));
      bool connu = false;
      for (const auto& [cle, livre] : *index) connu = connu || livre == segments->front().livre;
      FUZZ_VERIFIER(connu, cite(segments->front().livre));
    } else {
      const std::string& e = segments.error();
      FUZZ_VERIFIER(e.starts_with("Référence biblique illisible : « ") ||
                        e.starts_with("Livre biblique inconnu : « ") || e == "chapitre invalide" ||
                        e.starts_with("Aucun verset dans la référence : « "),
                    cite(e));
      if (commun::utf8_valide(reference)) FUZZ_VERIFIER(commun::utf8_valide(e), cite(e));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
