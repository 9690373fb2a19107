/*
 * Turns a free-text Bible reference into verses in French and Malagasy. The book index is built
 * first from the two book lists; lire_reference uses it to resolve the book and to cut the verse
 * part into segments. charger_lecture then fetches the chapters behind those segments and merges
 * the two languages by verse number. Documents arrive through the source passed in by the caller,
 * and the first failed request ends the work with its error text. verification_reference runs the
 * whole chain in that order.
 */
#include "contenu/bible.hpp"

#include <array>
#include <set>

#include <fmt/format.h>

#include "contenu/membres_json.hpp"
#include "contenu/motifs.hpp"
#include "textes/nombres.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace {

// Exact keys are tried first, for the typed form and then its Roman variant, and only after that
// keys that begin with either one. An exact hit therefore wins even when longer names share the
// same beginning.
Resultat<std::string> livre_de(std::string_view saisi, const IndexLivres& index) {
  const std::string k = textes::forme_comparable(saisi);
  std::vector<std::string> candidates{k};
  if (!k.empty() && k[0] >= '1' && k[0] <= '3') {
    // « 2rois » cherche aussi « iirois » : les noms de livres s'écrivent parfois en chiffres romains.
    candidates.push_back(std::string(static_cast<std::size_t>(k[0] - '0'), 'i') + k.substr(1));
  }
  for (const std::string& c : candidates) {
    if (const auto it = index.find(c); it != index.end()) return it->second;
  }
  // Several keys can lead to one book, so identifiers are gathered in a set: a prefix that matches
  // both the local key and the name of a book still counts as one result.
  std::set<std::string> livres;
  for (const std::string& c : candidates) {
    // Every key starts with the empty string, so an empty candidate would match the whole index.
    if (c.empty()) continue;
    // The map is sorted, so keys with a common prefix sit side by side: the walk begins at the
    // first one and stops at the first key that no longer matches.
    for (auto it = index.lower_bound(c); it != index.end() && it->first.starts_with(c); ++it) livres.insert(it->second);
  }
  // A prefix is accepted only when it leads to a single book; when it leads to several, the error
  // lists their identifiers.
  if (livres.size() == 1) return *livres.begin();
  std::string candidats;
  if (!livres.empty()) {
    std::string liste;
    for (const std::string& l : livres) liste += (liste.empty() ? "" : ", ") + l;
    candidats = fmt::format(" (candidats : {})", liste);
  }
  return erreur(fmt::format("Livre biblique inconnu : « {} »{}", saisi, candidats));
}

// Les segments de la partie « versets » : un par morceau (entre « , » et « ; ») qui porte un nombre.
std::vector<SegmentBiblique> segments_des_versets(std::string_view versets, const std::string& livre,
                                                  std::uint32_t chapitre) {
  static const textes::Motif nombre(R"(\d+)");
  const std::string texte = textes::remplacer_litteral(textes::remplacer_litteral(versets, " - ", "-"), "\u2013", "-");
  std::vector<SegmentBiblique> segments;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    const std::size_t fin = std::min(texte.find_first_of(",;", debut), texte.size());
    const std::string_view morceau = textes::rogner(std::string_view(texte).substr(debut, fin - debut));
    // For the last piece fin is texte.size(), so debut becomes size + 1 and the loop ends.
    debut = fin + 1;
    if (morceau.empty()) continue;
    auto nombres = nombre.toutes(morceau);
    if (!nombres) continue;  // le moteur a refusé : le morceau ne donne rien
    std::vector<std::uint32_t> lus;
    for (const auto& n : *nombres) {
      // Un « \d » Unicode peut couvrir des chiffres non ASCII, ou une valeur trop grande : ignorés.
      if (auto v = textes::lire_entier_u32(n.groupe_ou_vide(0))) lus.push_back(*v);
      // Two numbers are enough for a range; later ones in the same piece are ignored, so « 1-2-3 »
      // reads as 1 to 2.
      if (lus.size() == 2) break;
    }
    if (lus.empty()) continue;
    // « 16-18, 20 » gives 16 to 18, then 20 to 20. A reversed range keeps only its first number: «
    // 18-16 » becomes 18 to 18, so segments built here have premier <= dernier.
    segments.push_back({livre, chapitre, lus[0], lus.size() > 1 ? std::max(lus[0], lus[1]) : lus[0]});
  }
  return segments;
}

// Un chapitre dans une langue : le nom du livre et les versets par numéro (le dernier l'emporte).
struct Chapitre {
  std::string nom;
  std::map<std::uint32_t, std::string> versets;
};

Chapitre lire_chapitre(const Json& document) {
  Chapitre c;
  c.nom = texte_membre(document, "name");
  const Json* versets = membre(document, "verses");
  if (!versets || !versets->is_array()) return c;
  for (const Json& v : *versets) {
    const Json* numero = membre(v, "verse");
    const auto n = numero ? entier_non_negatif(*numero) : std::nullopt;
    // An entry without a usable verse number has no key in the map and is dropped; the rest of the
    // chapter is still read.
    if (!n) continue;
    c.versets[static_cast<std::uint32_t>(*n)] = textes::nettoyer_texte(texte_membre(v, "text"));
  }
  return c;
}

}  // namespace

void ajouter_livres(IndexLivres& index, const Json& document) {
  const Json* livres = membre(document, "books");
  if (!livres || !livres->is_array()) return;
  for (const Json& livre : *livres) {
    const std::string id = texte_membre(livre, "id");
    for (const char* champ : {"id", "local_key", "name"}) {
      const std::string texte = texte_membre(livre, champ);
      // try_emplace leaves an existing key alone, so a name shared by two books stays with the one
      // added first. This gives the French list priority, since index_des_livres loads it before
      // the Malagasy one.
      if (!texte.empty()) index.try_emplace(textes::forme_comparable(texte), id);
    }
  }
}

Resultat<IndexLivres> index_des_livres(const SourceDocuments& source) {
  IndexLivres index;
  for (const char* langue : {"fr", "mg"}) {
    auto document = source(fmt::format("/v1/{}/books", langue));
    if (!document) return erreur(document.error());
    ajouter_livres(index, *document);
  }
  return index;
}

Resultat<std::vector<SegmentBiblique>> lire_reference(std::string_view reference, const IndexLivres& index) {
  const auto illisible = [&] {
    return erreur(fmt::format("Référence biblique illisible : « {} » (attendu : Livre chapitre:versets)", reference));
  };
  // Group 1 is the book, group 2 the chapter and group 3 the verse part. All the segments returned
  // share that one book and chapter.
  auto m = motif_reference().chercher(textes::rogner(reference));
  // Une limite du moteur compte comme un texte illisible.
  if (!m || !m->has_value()) return illisible();
  const textes::Correspondance& c = **m;
  auto livre = livre_de(c.groupe_ou_vide(1), index);
  if (!livre) return erreur(livre.error());
  const auto chapitre = textes::lire_entier_u32(c.groupe_ou_vide(2));
  if (!chapitre) return erreur("chapitre invalide");
  auto segments = segments_des_versets(c.groupe_ou_vide(3), *livre, *chapitre);
  if (segments.empty()) return erreur(fmt::format("Aucun verset dans la référence : « {} »", reference));
  return segments;
}

std::string libelle_reference(std::string_view livre, const std::vector<SegmentBiblique>& segments) {
  std::string liste;
  for (const SegmentBiblique& s : segments) {
    if (!liste.empty()) liste += ", ";
    // The chapter is repeated for each segment, and a one-verse segment is written without a dash:
    // 16 to 18 then 20 in chapter 3 gives « 3 : 16-18, 3 : 20 ».
    liste += s.premier == s.dernier ? fmt::format("{} : {}", s.chapitre, s.premier)
                                    : fmt::format("{} : {}-{}", s.chapitre, s.premier, s.dernier);
  }
  return fmt::format("{} {}", livre, liste);
}

Resultat<Lecture> charger_lecture(const SourceDocuments& source, const std::vector<SegmentBiblique>& segments,
                                  const std::optional<std::string>& reference_fr,
                                  const std::optional<std::string>& reference_mg) {
  // Un document hostile (des milliers de segments, des chapitres immenses) multiplierait les
  // versets recopiés et les slides : la lecture est bornée avant d'aller chercher quoi que ce soit.
  if (segments.size() > segments_max_lecture) {
    return erreur(
        fmt::format("Lecture trop longue : {} plages de versets (au plus {})", segments.size(), segments_max_lecture));
  }
  // Un même chapitre n'est lu qu'une fois par appel, même s'il revient dans plusieurs segments.
  std::map<std::string, Chapitre> chapitres;
  std::string nom_fr, nom_mg;
  Lecture lecture;
  for (const SegmentBiblique& s : segments) {
    // Both languages are fetched before any verse is merged. The pointers stay valid while more
    // chapters are added, because std::map does not move its elements.
    std::array<const Chapitre*, 2> lus = {nullptr, nullptr};
    int i = 0;
    for (const char* langue : {"fr", "mg"}) {
      const std::string chemin = fmt::format("/v1/{}/{}/{}", langue, s.livre, s.chapitre);
      auto it = chapitres.find(chemin);
      if (it == chapitres.end()) {
        auto document = source(chemin);
        // Both languages are required here: a failed request in either one abandons the whole
        // passage.
        if (!document) return erreur(document.error());
        it = chapitres.emplace(chemin, lire_chapitre(*document)).first;
      }
      std::string& nom = i == 0 ? nom_fr : nom_mg;
      // The first non-empty book name met in the order of the segments is kept for the label.
      if (nom.empty()) nom = it->second.nom;
      lus[i++] = &it->second;
    }
    // With reversed bounds, lower_bound could land beyond upper_bound and the merge below would
    // run past its end iterator.
    if (s.premier > s.dernier) continue;
    // Fusion des numéros présents dans l'une ou l'autre langue, sans parcourir la largeur du segment.
    const auto& fr = lus[0]->versets;
    const auto& mg = lus[1]->versets;
    auto a = fr.lower_bound(s.premier), fin_a = fr.upper_bound(s.dernier);
    auto b = mg.lower_bound(s.premier), fin_b = mg.upper_bound(s.dernier);
    while (a != fin_a || b != fin_b) {
      // Tested before each addition, so exactly versets_max_lecture verses are accepted and one
      // more is an error.
      if (lecture.versets.size() == versets_max_lecture) {
        return erreur(fmt::format("Lecture trop longue : plus de {} versets", versets_max_lecture));
      }
      // On equal numbers both flags are true and both sides advance into one verse. French 16, 17
      // and Malagasy 17, 18 give 16 with French only, 17 with both and 18 with Malagasy only.
      const bool prendre_a = a != fin_a && (b == fin_b || a->first <= b->first);
      const bool prendre_b = b != fin_b && (a == fin_a || b->first <= a->first);
      Verset v;
      v.numero = prendre_a ? a->first : b->first;
      if (prendre_a) v.fr = (a++)->second;
      if (prendre_b) v.mg = (b++)->second;
      lecture.versets.push_back(std::move(v));
    }
  }
  // An empty segment list also ends here, so segments.front() below has an element to return.
  if (lecture.versets.empty()) return erreur("Aucun verset trouvé pour cette lecture");
  const std::string repli = segments.front().livre;
  // A non-empty reference from the caller wins; otherwise the label is built from the chapter's
  // book name, or from the book identifier when no chapter gave a name.
  lecture.reference_fr = reference_fr && !reference_fr->empty()
                             ? *reference_fr
                             : libelle_reference(nom_fr.empty() ? repli : nom_fr, segments);
  lecture.reference_mg = reference_mg && !reference_mg->empty()
                             ? *reference_mg
                             : libelle_reference(nom_mg.empty() ? repli : nom_mg, segments);
  return lecture;
}

Resultat<std::string> verification_reference(const SourceDocuments& source, std::string_view reference) {
  auto index = index_des_livres(source);
  if (!index) return erreur(index.error());
  auto segments = lire_reference(reference, *index);
  if (!segments) return erreur(segments.error());
  auto lecture = charger_lecture(source, *segments);
  if (!lecture) return erreur(lecture.error());
  return fmt::format("{} — {} ({} versets)", lecture->reference_fr, lecture->reference_mg, lecture->versets.size());
}

}  // namespace orisande::contenu
