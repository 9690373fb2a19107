// Document de cantique de l'API (« /v1/hira/{langue}/{numéro} ») : l'entrée porte le document
// malgache, puis le français, puis la spécification (« 515 » par défaut), séparés par des octets
// nuls. Les corps sont lus comme `requete_api` les lit, puis résolus par `resoudre_cantique`.
//
// Vérifie : aucune exception ; les strophes et le refrain lus sont exactement ceux calculés ici à
// part (rappels ignorés, premier refrain non vide, numéro du « marker » ou du rang) ; le cantique
// résolu garde les strophes malgaches choisies dans leur ordre, avec les lignes françaises de même
// numéro (la dernière l'emporte) ; un titre français qui répète le malgache est vidé ; l'aperçu
// JSON s'écrit en UTF-8 valide ; l'échec « strophes introuvables » liste les numéros disponibles.

#include <algorithm>
#include <cstdint>

#include "commun/utf8.hpp"
#include "contenu/cantiques.hpp"
#include "outils_fuzz.hpp"
#include "textes/nombres.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

bool vrai(const Json& objet, const char* nom) {
  const auto it = objet.find(nom);
  return it != objet.end() && it->is_boolean() && it->get<bool>();
}

std::vector<std::string> lignes(const Json& strophe) {
  std::vector<std::string> sortie;
  const auto it = strophe.find("lines");
  if (it == strophe.end() || !it->is_array()) return sortie;
  for (const auto& l : *it) {
    if (!l.is_string()) continue;
    auto propre = textes::nettoyer_texte(l.get<std::string>());
    if (!propre.empty()) sortie.push_back(std::move(propre));
  }
  return sortie;
}

// Le document lu ici à part.
contenu::DocumentHira document_attendu(const Json& document) {
  contenu::DocumentHira d;
  if (!document.is_object()) return d;
  const auto strophes = document.find("stanzas");
  if (strophes == document.end() || !strophes->is_array()) return d;
  std::uint32_t rang = 0;
  for (const auto& e : *strophes) {
    if (!e.is_object()) {
      d.strophes.push_back({++rang, {}});
      continue;
    }
    if (vrai(e, "is_reminder")) continue;
    if (vrai(e, "is_refrain")) {
      if (!d.refrain) {
        auto l = lignes(e);
        if (!l.empty()) d.refrain = std::move(l);
      }
      continue;
    }
    ++rang;
    std::optional<std::uint32_t> numero;
    if (const auto m = e.find("marker"); m != e.end() && m->is_string()) {
      numero = textes::lire_entier_u32(textes::rogner(m->get<std::string>()), true);
    }
    d.strophes.push_back({numero.value_or(rang), lignes(e)});
  }
  return d;
}

bool memes_documents(const contenu::DocumentHira& a, const contenu::DocumentHira& b) {
  if (a.refrain != b.refrain || a.strophes.size() != b.strophes.size()) return false;
  for (std::size_t i = 0; i < a.strophes.size(); ++i) {
    if (a.strophes[i].numero != b.strophes[i].numero || a.strophes[i].lignes != b.strophes[i].lignes) return false;
  }
  return true;
}

std::string liste(const std::vector<std::uint32_t>& nombres) {
  std::string t;
  for (const auto n : nombres) t += (t.empty() ? "" : ", ") + std::to_string(n);
  return t;
}

void essayer(std::string_view entree) {
  const auto parts = fuzz::morceaux(entree);
  const std::string spec(parts.size() > 2 ? parts[2] : std::string_view("515"));
  const auto specification = contenu::lire_specification(spec);
  const std::uint32_t numero = specification ? specification->numero : 515;

  std::map<std::string, Json> documents;
  const auto mg = fuzz::document_api(fuzz::morceau(parts, 0));
  const auto fr = fuzz::document_api(fuzz::morceau(parts, 1));
  if (mg) {
    FUZZ_VERIFIER(memes_documents(contenu::lire_document_hira(*mg), document_attendu(*mg)), "document malgache");
    documents.emplace(fmt::format("/v1/hira/mg/{}", numero), *mg);
  }
  if (fr) {
    FUZZ_VERIFIER(memes_documents(contenu::lire_document_hira(*fr), document_attendu(*fr)), "document français");
    documents.emplace(fmt::format("/v1/hira/fr/{}", numero), *fr);
  }

  const auto cantique = contenu::resoudre_cantique(fuzz::source_de(documents), spec);
  if (!specification) {
    FUZZ_VERIFIER(!cantique && cantique.error() == specification.error(), "spécification illisible acceptée");
    return;
  }
  if (!mg) {
    FUZZ_VERIFIER(!cantique && cantique.error().starts_with(fmt::format("Cantique {} introuvable (", numero)),
                  cantique ? "cantique sans document" : cite(cantique.error()));
    return;
  }
  const auto doc_mg = document_attendu(*mg);
  const Json* strophes_fr = fr && fr->is_object() && fr->contains("stanzas") ? &(*fr)["stanzas"] : nullptr;
  const bool fr_utilisable = strophes_fr && strophes_fr->is_array() && !strophes_fr->empty();
  const auto doc_fr = fr_utilisable ? document_attendu(*fr) : contenu::DocumentHira{};
  const auto& choix = specification->strophes;
  std::vector<const contenu::DocumentHira::StropheNumerotee*> choisies;
  for (const auto& s : doc_mg.strophes) {
    if (!choix || std::find(choix->begin(), choix->end(), s.numero) != choix->end()) choisies.push_back(&s);
  }
  if (choisies.empty()) {
    std::vector<std::uint32_t> disponibles;
    disponibles.reserve(doc_mg.strophes.size());
    for (const auto& s : doc_mg.strophes) disponibles.push_back(s.numero);
    const std::string attendu = fmt::format("Cantique {} : strophes [{}] introuvables (disponibles : {})", numero,
                                            choix ? liste(*choix) : std::string(), liste(disponibles));
    FUZZ_VERIFIER(!cantique && cantique.error() == attendu,
                  cantique ? "strophes introuvables acceptées" : cantique.error());
    return;
  }
  FUZZ_VERIFIER(cantique.has_value(), cite(cantique.error()));
  FUZZ_VERIFIER(cantique->numero == numero, std::to_string(cantique->numero));
  FUZZ_VERIFIER(cantique->nb_strophes == doc_mg.strophes.size(), std::to_string(cantique->nb_strophes));
  FUZZ_VERIFIER(cantique->traduction_manquante == !fr_utilisable, "traduction_manquante");
  FUZZ_VERIFIER(cantique->strophes.size() == choisies.size(), std::to_string(cantique->strophes.size()));
  for (std::size_t i = 0; i < choisies.size(); ++i) {
    const auto& s = cantique->strophes[i];
    FUZZ_VERIFIER(s.numero == choisies[i]->numero && s.mg == choisies[i]->lignes, "strophe " + std::to_string(i));
    std::vector<std::string> lignes_fr;
    for (const auto& f : doc_fr.strophes) {
      if (f.numero == s.numero) lignes_fr = f.lignes;
    }
    FUZZ_VERIFIER(s.fr == lignes_fr, "lignes françaises de la strophe " + std::to_string(s.numero));
  }
  FUZZ_VERIFIER(cantique->refrain.has_value() == doc_mg.refrain.has_value(), "refrain");
  if (const auto& refrain = cantique->refrain; refrain && doc_mg.refrain) {
    FUZZ_VERIFIER(refrain->mg == *doc_mg.refrain, "refrain malgache");
    FUZZ_VERIFIER(refrain->fr == doc_fr.refrain.value_or(std::vector<std::string>{}), "refrain français");
  }
  if (!fr_utilisable) FUZZ_VERIFIER(cantique->titre_fr.empty(), cite(cantique->titre_fr));
  if (!cantique->titre_fr.empty()) {
    FUZZ_VERIFIER(textes::forme_comparable(cantique->titre_fr) != textes::forme_comparable(cantique->titre_mg),
                  cite(cantique->titre_fr));
  }
  FUZZ_VERIFIER(commun::utf8_valide(fuzz::ecrire_strict(contenu::apercu_en_json(*cantique))), "aperçu");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
