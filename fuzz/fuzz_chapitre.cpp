// Document de chapitre de l'API (« /v1/{langue}/{livre}/{chapitre} ») : l'entrée porte le
// chapitre français, puis le malgache, puis une liste de versets (« 16-18, 20 »), séparés par des
// octets nuls. Les corps sont lus comme `requete_api` les lit, puis assemblés par `charger_lecture`.
//
// Vérifie : aucune exception ; la lecture est exactement celle calculée ici à part sur les
// documents (numéros entiers non négatifs réduits à 32 bits, le dernier l'emporte, union des deux
// langues dans l'ordre, bornes de 200 segments et 2000 versets, références écrites avec le nom
// du livre) ; tous les textes restent de l'UTF-8 valide.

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

using Versets = std::map<std::uint32_t, std::string>;

// Les versets d'un chapitre, lus ici à part.
Versets versets_attendus(const Json& document, std::string& nom) {
  Versets versets;
  if (!document.is_object()) return versets;
  // The name is taken only when it is a string and none is held yet. Otherwise nom stays empty,
  // which the caller reads as no usable name.
  if (const auto n = document.find("name"); n != document.end() && n->is_string() && nom.empty()) {
    nom = n->get<std::string>();
  }
  const auto liste = document.find("verses");
  if (liste == document.end() || !liste->is_array()) return versets;
  for (const auto& v : *liste) {
    if (!v.is_object()) continue;
    const auto numero = v.find("verse");
    if (numero == v.end()) continue;
    std::uint64_t n = 0;
    // A negative number or a float such as 3.0 matches neither branch, so that verse is skipped
    // and the rest of the list is still read.
    if (numero->is_number_unsigned()) {
      n = numero->get<std::uint64_t>();
    } else if (numero->is_number_integer() && numero->get<std::int64_t>() >= 0) {
      n = static_cast<std::uint64_t>(numero->get<std::int64_t>());
    } else {
      continue;
    }
    const auto texte = v.find("text");
    // The cast keeps the low 32 bits, so 4294967297 lands on verse 1 and replaces an earlier verse
    // 1. A missing or non-string text still creates the entry, with an empty source text, so the
    // number counts as present.
    versets[static_cast<std::uint32_t>(n)] =
        textes::nettoyer_texte(texte != v.end() && texte->is_string() ? texte->get<std::string>() : std::string());
  }
  return versets;
}

// Repeats the chapter for each segment and drops the end of a one-verse range: chapter 3 with
// 16-18 then 20-20 gives "Jean 3 : 16-18, 3 : 20".
std::string libelle(const std::string& livre, const std::vector<contenu::SegmentBiblique>& segments) {
  std::string liste;
  for (const auto& s : segments) {
    liste += liste.empty() ? "" : ", ";
    liste += std::to_string(s.chapitre) + " : " + std::to_string(s.premier);
    if (s.dernier != s.premier) liste += "-" + std::to_string(s.dernier);
  }
  return livre + " " + liste;
}

// La lecture attendue, ou son erreur.
Resultat<contenu::Lecture> attendue(const Resultat<Json>& fr, const Resultat<Json>& mg,
                                    const std::vector<contenu::SegmentBiblique>& segments) {
  // Error texts are compared exactly, so the order of these checks matters: too many segments wins
  // over a failed document, and a French failure wins over a Malagasy one.
  if (segments.size() > contenu::segments_max_lecture) {
    return erreur(fmt::format("Lecture trop longue : {} plages de versets (au plus 200)", segments.size()));
  }
  if (!fr) return erreur(fr.error());
  if (!mg) return erreur(mg.error());
  std::string nom_fr, nom_mg;
  const Versets vfr = versets_attendus(*fr, nom_fr);
  const Versets vmg = versets_attendus(*mg, nom_mg);
  contenu::Lecture l;
  for (const auto& s : segments) {
    // The set is new for each segment: it merges both languages in ascending order without
    // duplicates, yet overlapping segments repeat their verses. Ranges 16-18 then 17-17 give 16,
    // 17, 18, 17.
    std::set<std::uint32_t> numeros;
    // Walking the map from lower_bound visits only verses that exist, so a range up to 4000000000
    // costs no more than the document's size.
    for (auto it = vfr.lower_bound(s.premier); it != vfr.end() && it->first <= s.dernier; ++it)
      numeros.insert(it->first);
    for (auto it = vmg.lower_bound(s.premier); it != vmg.end() && it->first <= s.dernier; ++it)
      numeros.insert(it->first);
    for (const auto n : numeros) {
      // Tested before the push: a reading that exactly fills the limit passes, and one more verse
      // turns the whole reading into an error.
      if (l.versets.size() == contenu::versets_max_lecture) return erreur("Lecture trop longue : plus de 2000 versets");
      const auto a = vfr.find(n);
      const auto b = vmg.find(n);
      // A verse found in one language only is kept, with an empty string for the other.
      l.versets.push_back({n, a == vfr.end() ? std::string() : a->second, b == vmg.end() ? std::string() : b->second});
    }
  }
  if (l.versets.empty()) return erreur("Aucun verset trouvé pour cette lecture");
  // The fallback "X" is the book identifier that essayer puts in its index.
  l.reference_fr = libelle(nom_fr.empty() ? "X" : nom_fr, segments);
  l.reference_mg = libelle(nom_mg.empty() ? "X" : nom_mg, segments);
  return l;
}

// Puts a reading or an error on one line, so both outcomes can be shown side by side when they
// differ.
std::string decrire(const Resultat<contenu::Lecture>& l) {
  if (!l) return "erreur " + cite(l.error());
  std::string t = l->reference_fr + " | " + l->reference_mg + " :";
  for (const auto& v : l->versets) t += " " + std::to_string(v.numero) + "=" + cite(v.fr) + "/" + cite(v.mg);
  return t;
}

void essayer(std::string_view entree) {
  const auto parts = fuzz::morceaux(entree);
  const contenu::IndexLivres index{{"x", "X"}};
  const std::string_view choix = fuzz::morceau(parts, 2);
  // An empty third piece asks for nearly the whole 32-bit range, so the documents' verses are
  // still exercised. A reference that cannot be read ends the run here.
  auto segments = contenu::lire_reference("X 1:" + std::string(choix.empty() ? "1-4000000000" : choix), index);
  if (!segments) return;

  std::map<std::string, Json> documents;
  const auto fr = fuzz::document_api(fuzz::morceau(parts, 0));
  const auto mg = fuzz::document_api(fuzz::morceau(parts, 1));
  // Only bodies that were read get registered. For the others, the source's own failure reaches
  // both charger_lecture and attendue, so their error texts can be compared.
  if (fr) documents.emplace("/v1/fr/X/1", *fr);
  if (mg) documents.emplace("/v1/mg/X/1", *mg);
  const auto source = fuzz::source_de(documents);
  const auto lecture = contenu::charger_lecture(source, *segments);
  const auto voulu = attendue(source("/v1/fr/X/1"), source("/v1/mg/X/1"), *segments);

  // The has_value comparison must come first: it ensures voulu holds the same kind of result as
  // lecture before either value or error is accessed.
  const bool memes = lecture.has_value() == voulu.has_value() &&
                     (lecture ? lecture->reference_fr == voulu->reference_fr &&
                                    lecture->reference_mg == voulu->reference_mg && lecture->versets == voulu->versets
                              : lecture.error() == voulu.error());
  FUZZ_VERIFIER(memes, "lu : " + decrire(lecture) + "\nattendu : " + decrire(voulu));
  if (lecture) {
    FUZZ_VERIFIER(commun::utf8_valide(lecture->reference_fr) && commun::utf8_valide(lecture->reference_mg),
                  "référence");
    for (const auto& v : lecture->versets) {
      FUZZ_VERIFIER(commun::utf8_valide(v.fr) && commun::utf8_valide(v.mg), "verset " + std::to_string(v.numero));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
