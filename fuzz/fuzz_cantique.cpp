// Document de cantique de l'API (« /v1/hira/{langue}/{numéro} ») : l'entrée porte le document
// malgache, puis le français, puis la spécification (« 515 » par défaut), séparés par des octets
// nuls. Les corps sont lus comme `requete_api` les lit, puis résolus par `resoudre_cantique`.
//
// Vérifie : aucune exception ; un document lu n'a que des lignes non vides en UTF-8 valide, un
// refrain jamais vide, au plus une strophe par élément de « stanzas » ; un rappel ajouté au début
// ou à la fin ne change rien à la lecture, un refrain ajouté à la fin ne remplace pas le premier,
// une strophe sans « marker » ajoutée à la fin prend le rang suivant ; la résolution échoue
// exactement comme la lecture de l'entrée « 515:1-2 » quand elle est illisible, nomme le cantique quand son
// document manque ; un cantique résolu porte le numéro demandé, ses strophes sont les strophes
// malgaches choisies, toutes et dans l'ordre du document, chacune avec les lignes françaises de la
// dernière strophe française de même numéro ; sans traduction, rien de français ; un titre
// français ne répète jamais le malgache ; l'aperçu JSON s'écrit en UTF-8 valide et liste les
// strophes choisies ; l'échec « strophes introuvables » n'arrive que quand aucune ne l'est.

#include <algorithm>
#include <cstdint>

#include "commun/utf8.hpp"
#include "contenu/cantiques.hpp"
#include "outils_fuzz.hpp"
#include "textes/textes.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

bool memes_documents(const contenu::DocumentHira& a, const contenu::DocumentHira& b) {
  if (a.refrain != b.refrain || a.strophes.size() != b.strophes.size()) return false;
  for (std::size_t i = 0; i < a.strophes.size(); ++i) {
    if (a.strophes[i].numero != b.strophes[i].numero || a.strophes[i].lignes != b.strophes[i].lignes) return false;
  }
  return true;
}

bool lignes_propres(const std::vector<std::string>& lignes) {
  return std::ranges::all_of(lignes, [](const std::string& l) { return !l.empty() && commun::utf8_valide(l); });
}

// Le document `document` dont la liste « stanzas » a reçu `element` au début ou à la fin.
Json avec_element(const Json& document, const Json& element, bool au_debut) {
  Json copie = document;
  auto& strophes = copie["stanzas"];
  strophes.insert(au_debut ? strophes.begin() : strophes.end(), element);
  return copie;
}

// Ce qui vaut pour tout document lu, et ce que changent des éléments ajoutés à sa liste.
void verifier_document(const Json& document, const char* langue) {
  const auto lu = contenu::lire_document_hira(document);
  const auto strophes = document.is_object() ? document.find("stanzas") : document.end();
  if (!document.is_object() || strophes == document.end() || !strophes->is_array()) {
    FUZZ_VERIFIER(lu.strophes.empty() && !lu.refrain, fmt::format("document {} sans liste lu", langue));
    return;
  }
  FUZZ_VERIFIER(
      lu.strophes.size() + (lu.refrain ? 1 : 0) <= strophes->size(),
      fmt::format("document {} : {} strophes pour {} éléments", langue, lu.strophes.size(), strophes->size()));
  for (const auto& s : lu.strophes) FUZZ_VERIFIER(lignes_propres(s.lignes), fmt::format("strophe {}", s.numero));
  if (lu.refrain) FUZZ_VERIFIER(!lu.refrain->empty() && lignes_propres(*lu.refrain), "refrain");

  const Json rappel = {{"is_reminder", true}, {"is_refrain", true}, {"marker", "1"}, {"lines", {"Rappel ajouté"}}};
  for (const bool au_debut : {true, false}) {
    FUZZ_VERIFIER(memes_documents(contenu::lire_document_hira(avec_element(document, rappel, au_debut)), lu),
                  au_debut ? "rappel ajouté au début" : "rappel ajouté à la fin");
  }

  const Json refrain = {{"is_refrain", true}, {"lines", {"Refrain ajouté"}}};
  const auto avec_refrain = contenu::lire_document_hira(avec_element(document, refrain, false));
  FUZZ_VERIFIER(avec_refrain.strophes.size() == lu.strophes.size(), "refrain compté comme strophe");
  FUZZ_VERIFIER(avec_refrain.refrain == lu.refrain.value_or(std::vector<std::string>{"Refrain ajouté"}),
                "refrain ajouté à la fin");

  const Json strophe = {{"lines", {"Strophe ajoutée"}}};
  const auto avec_strophe = contenu::lire_document_hira(avec_element(document, strophe, false));
  FUZZ_VERIFIER(avec_strophe.strophes.size() == lu.strophes.size() + 1 && avec_strophe.refrain == lu.refrain,
                "strophe ajoutée à la fin");
  const auto& derniere = avec_strophe.strophes.back();
  FUZZ_VERIFIER(
      derniere.numero == lu.strophes.size() + 1 && derniere.lignes == std::vector<std::string>{"Strophe ajoutée"},
      fmt::format("strophe ajoutée numérotée {}", derniere.numero));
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
    verifier_document(*mg, "malgache");
    documents.emplace(fmt::format("/v1/hira/mg/{}", numero), *mg);
  }
  if (fr) {
    verifier_document(*fr, "français");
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
  const auto doc_mg = contenu::lire_document_hira(*mg);
  const auto& choix = specification->strophes;
  const auto choisie = [&](std::uint32_t n) { return !choix || std::ranges::find(*choix, n) != choix->end(); };
  if (!cantique) {
    FUZZ_VERIFIER(cantique.error().starts_with(fmt::format("Cantique {} : strophes [", numero)),
                  cite(cantique.error()));
    FUZZ_VERIFIER(std::ranges::none_of(doc_mg.strophes, [&](const auto& s) { return choisie(s.numero); }),
                  "strophes introuvables alors qu'une est choisie : " + cite(cantique.error()));
    return;
  }
  FUZZ_VERIFIER(cantique->numero == numero, std::to_string(cantique->numero));
  FUZZ_VERIFIER(cantique->nb_strophes == doc_mg.strophes.size(), std::to_string(cantique->nb_strophes));

  // Les strophes résolues : une sous-suite des strophes malgaches, faite de toutes les choisies.
  std::size_t suivante = 0;
  for (const auto& s : cantique->strophes) {
    FUZZ_VERIFIER(choisie(s.numero), fmt::format("strophe {} non choisie", s.numero));
    while (suivante < doc_mg.strophes.size() && doc_mg.strophes[suivante].numero != s.numero) {
      FUZZ_VERIFIER(!choisie(doc_mg.strophes[suivante].numero),
                    fmt::format("strophe choisie {} omise", doc_mg.strophes[suivante].numero));
      ++suivante;
    }
    FUZZ_VERIFIER(suivante < doc_mg.strophes.size(), fmt::format("strophe {} hors de l'ordre du document", s.numero));
    FUZZ_VERIFIER(s.mg == doc_mg.strophes[suivante].lignes, fmt::format("lignes malgaches de la strophe {}", s.numero));
    ++suivante;
  }
  for (; suivante < doc_mg.strophes.size(); ++suivante) {
    FUZZ_VERIFIER(!choisie(doc_mg.strophes[suivante].numero),
                  fmt::format("strophe choisie {} omise à la fin", doc_mg.strophes[suivante].numero));
  }

  // Le français : celui de la dernière strophe française de même numéro, rien sans traduction.
  const Json* strophes_fr = fr && fr->is_object() && fr->contains("stanzas") ? &(*fr)["stanzas"] : nullptr;
  const bool fr_utilisable = strophes_fr && strophes_fr->is_array() && !strophes_fr->empty();
  FUZZ_VERIFIER(cantique->traduction_manquante == !fr_utilisable, "traduction_manquante");
  const auto doc_fr = fr_utilisable ? contenu::lire_document_hira(*fr) : contenu::DocumentHira{};
  for (const auto& s : cantique->strophes) {
    const auto meme_numero = [&](const auto& f) { return f.numero == s.numero; };
    const auto derniere = std::ranges::find_if(doc_fr.strophes.rbegin(), doc_fr.strophes.rend(), meme_numero);
    const std::vector<std::string> attendu =
        derniere == doc_fr.strophes.rend() ? std::vector<std::string>{} : derniere->lignes;
    FUZZ_VERIFIER(s.fr == attendu, fmt::format("lignes françaises de la strophe {}", s.numero));
  }
  FUZZ_VERIFIER(cantique->refrain.has_value() == doc_mg.refrain.has_value(), "refrain");
  if (cantique->refrain && doc_mg.refrain) {
    FUZZ_VERIFIER(cantique->refrain->mg == *doc_mg.refrain, "refrain malgache");
    FUZZ_VERIFIER(cantique->refrain->fr == doc_fr.refrain.value_or(std::vector<std::string>{}), "refrain français");
  }
  if (!fr_utilisable) FUZZ_VERIFIER(cantique->titre_fr.empty(), cite(cantique->titre_fr));
  if (!cantique->titre_fr.empty()) {
    FUZZ_VERIFIER(textes::forme_comparable(cantique->titre_fr) != textes::forme_comparable(cantique->titre_mg),
                  cite(cantique->titre_fr));
  }

  const std::string apercu = fuzz::ecrire_strict(contenu::apercu_en_json(*cantique));
  FUZZ_VERIFIER(commun::utf8_valide(apercu), "aperçu");
  const Json relu = Json::parse(apercu);
  FUZZ_VERIFIER(relu.at("strophes_choisies").size() == cantique->strophes.size(), apercu);
  for (std::size_t i = 0; i < cantique->strophes.size(); ++i) {
    FUZZ_VERIFIER(relu.at("strophes_choisies")[i] == cantique->strophes[i].numero, apercu);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
