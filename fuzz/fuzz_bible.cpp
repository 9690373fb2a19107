// Référence biblique saisie (« Jean 3:16-18, 20 ») et sa liste de versets, lues par
// `lire_reference` avec l'index des livres des données de démonstration, puis chargées par
// `charger_lecture` sur les chapitres de démonstration.
//
// Vérifie : aucune exception ; une référence lue donne des segments du même livre (un livre de
// l'index) et du même chapitre, au plus un par morceau entre « , » et « ; », premier ≤ dernier ;
// réécrite « LIVRE chapitre:premier-dernier,… », elle se relit à l'identique ; l'échec est l'un des
// textes connus, en UTF-8 valide pour une saisie valide ; une lecture chargée ne contient que des
// versets de ses segments, croissants dans chaque segment, au plus `versets_max_lecture`.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "commun/utf8.hpp"
#include "contenu/bible.hpp"
#include "outils_fuzz.hpp"
#include "textes/textes.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

const contenu::IndexLivres& index_demo() {
  static const contenu::IndexLivres index = [] {
    auto lu = contenu::index_des_livres(fuzz::document_demo);
    if (!lu || lu->empty()) fuzz::echec(__FILE__, __LINE__, "index des livres de démonstration", FUZZ_DOSSIER_SOURCES);
    return *lu;
  }();
  return index;
}

void verifier_lecture(const std::vector<contenu::SegmentBiblique>& segments) {
  const auto lecture = contenu::charger_lecture(fuzz::document_demo, segments);
  if (!lecture) {
    const std::string& e = lecture.error();
    FUZZ_VERIFIER(e == "Aucun verset trouvé pour cette lecture" || e.starts_with("Lecture trop longue : ") ||
                      e.starts_with("HTTP 404 sur /v1/"),
                  cite(e));
    return;
  }
  FUZZ_VERIFIER(lecture->versets.size() <= contenu::versets_max_lecture, std::to_string(lecture->versets.size()));
  FUZZ_VERIFIER(!lecture->reference_fr.empty() && !lecture->reference_mg.empty(), "référence vide");
  // Les versets viennent segment après segment, chacun dans l'ordre croissant de ses bornes.
  std::size_t s = 0;
  std::optional<std::uint32_t> precedent;
  for (const auto& v : lecture->versets) {
    while (s < segments.size() && (v.numero < segments[s].premier || v.numero > segments[s].dernier ||
                                   (precedent && v.numero <= *precedent))) {
      ++s;
      precedent.reset();
    }
    FUZZ_VERIFIER(s < segments.size(), "verset " + std::to_string(v.numero) + " hors des segments");
    FUZZ_VERIFIER(!v.fr.empty() || !v.mg.empty(), "verset vide " + std::to_string(v.numero));
    precedent = v.numero;
  }
}

void essayer(std::string_view reference) {
  const auto& index = index_demo();
  const auto segments = contenu::lire_reference(reference, index);
  if (!segments) {
    const std::string& e = segments.error();
    FUZZ_VERIFIER(e.starts_with("Référence biblique illisible : « ") || e.starts_with("Livre biblique inconnu : « ") ||
                      e == "chapitre invalide" || e.starts_with("Aucun verset dans la référence : « "),
                  cite(e));
    if (commun::utf8_valide(reference)) FUZZ_VERIFIER(commun::utf8_valide(e), cite(e));
    return;
  }
  FUZZ_VERIFIER(!segments->empty(), "aucun segment");
  const std::size_t morceaux = 1 + static_cast<std::size_t>(std::count_if(reference.begin(), reference.end(),
                                                                          [](char c) { return c == ',' || c == ';'; }));
  FUZZ_VERIFIER(segments->size() <= morceaux, std::to_string(segments->size()) + " segments");
  const auto& premier = segments->front();
  bool livre_connu = false;
  for (const auto& [cle, livre] : index) livre_connu = livre_connu || livre == premier.livre;
  FUZZ_VERIFIER(livre_connu, cite(premier.livre));
  std::string reecrite = premier.livre + " " + std::to_string(premier.chapitre) + ":";
  for (std::size_t i = 0; i < segments->size(); ++i) {
    const auto& s = (*segments)[i];
    FUZZ_VERIFIER(s.livre == premier.livre && s.chapitre == premier.chapitre, "segments de livres différents");
    FUZZ_VERIFIER(s.premier <= s.dernier, std::to_string(s.premier) + "-" + std::to_string(s.dernier));
    reecrite += (i ? "," : "") + std::to_string(s.premier) + "-" + std::to_string(s.dernier);
  }
  if (const auto it = index.find(textes::forme_comparable(premier.livre));
      it != index.end() && it->second == premier.livre) {
    const auto relue = contenu::lire_reference(reecrite, index);
    FUZZ_VERIFIER(relue && *relue == *segments, cite(reecrite));
  }
  verifier_lecture(*segments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
