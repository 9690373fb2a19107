// Les étapes de texte : textes liturgiques en prose, lectures bibliques, texte de la prédication.

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "contenu/bible.hpp"
#include "contenu/liturgie.hpp"
#include "contenu/membres_json.hpp"
#include "contenu/textes_locaux.hpp"
#include "modele/champs_config.hpp"
#include "slides/etapes.hpp"
#include "slides/pagination.hpp"
#include "textes/unicode.hpp"

namespace orisande::slides {

using modele::Bilingue;
using modele::Contenu;

namespace {

// Applied to the longer of the two languages, before pagination; exactly 2000 paragraphs are still
// accepted.
constexpr std::size_t paragraphes_max_texte = 2000;

// Les slides bilingues d'un texte : un en-tête par slide, numéroté quand il y en a plusieurs.
std::vector<Contenu> slides_de_texte(const std::vector<GroupeSlide>& groupes, const std::string& libelle_fr,
                                     const std::string& libelle_mg, const std::string& sous_fr,
                                     const std::string& sous_mg, const char* genre) {
  // With three groups, the second slide is headed "Libellé (2/3)" in both languages. The
  // sub-headers and the genre are repeated on each slide, so a slide can be understood without the
  // one before it.
  std::vector<Contenu> contenus;
  for (std::size_t i = 0; i < groupes.size(); ++i) {
    Bilingue b;
    if (groupes.size() == 1) {
      b.entete_fr = libelle_fr;
      b.entete_mg = libelle_mg;
    } else {
      b.entete_fr = fmt::format("{} ({}/{})", libelle_fr, i + 1, groupes.size());
      b.entete_mg = fmt::format("{} ({}/{})", libelle_mg, i + 1, groupes.size());
    }
    b.sous_fr = sous_fr;
    b.sous_mg = sous_mg;
    b.fr = groupes[i].fr;
    b.mg = groupes[i].mg;
    b.taille = groupes[i].taille;
    b.genre = genre;
    contenus.emplace_back(std::move(b));
  }
  return contenus;
}

// The returned function keeps a reference to `source` and not a copy: it must not be used after
// `source` is gone. The caller here passes it straight to the reading of the liturgy, while the
// `Chantier` is still alive.
contenu::ObtenirLiturgie liturgie_depuis(const contenu::SourceDocuments& source) {
  return [&source](std::string_view texte, std::string_view langue, unsigned numero) {
    return source(fmt::format("/v1/liturgy/{}/{}/{}", texte, langue, numero));
  };
}

// Une lecture chargée, mise en slides sous le libellé de l'étape suivi de sa référence.
void ajouter_lecture(Chantier& c, const contenu::Etape& etape, const contenu::Lecture& lecture) {
  std::vector<VersetAPaginer> versets;
  versets.reserve(lecture.versets.size());
  for (const auto& v : lecture.versets) versets.push_back({v.numero, v.fr, v.mg});
  // Pagination receives both languages verse by verse, along with the minimum text size from the
  // configuration.
  const auto groupes = paginer_lecture(versets, c.config.taille_minimale);
  const std::size_t etapes_avant = c.deck.plan.size();
  ajouter_etape(c.deck, fmt::format("{} · {}", etape.libelle_fr, lecture.reference_fr), etape.libelle_mg,
                slides_de_texte(groupes, etape.libelle_fr, etape.libelle_mg, lecture.reference_fr, lecture.reference_mg,
                                "lecture"));
  // The references are attached to the plan entry only if one was just added; otherwise `back()`
  // would touch the preceding step or an empty plan.
  if (c.deck.plan.size() > etapes_avant)
    c.deck.plan.back().lecture = modele::LectureEtape{etape.libelle_fr, lecture.reference_fr, lecture.reference_mg};
}

// Une référence libre : reconnue dans l'index des livres, puis chargée dans les deux langues.
Resultat<contenu::Lecture> lecture_libre(const Chantier& c, const std::string& reference) {
  // The index comes first because the reference is parsed against it. An error at either stage is
  // returned as it stands, for the caller to put in its warning. No label is passed on, since a
  // typed reference has none, unlike a reading of the pericope.
  auto index = contenu::index_des_livres(c.source);
  if (!index) return erreur(index.error());
  auto segments = contenu::lire_reference(reference, *index);
  if (!segments) return erreur(segments.error());
  return contenu::charger_lecture(c.source, *segments, std::nullopt, std::nullopt);
}

// Un numéro de chapitre ou de verset : un entier JSON non négatif qui tient sur 32 bits.
std::optional<std::uint32_t> numero_32_bits(const Json& valeur) {
  const auto n = contenu::entier_non_negatif(valeur);
  // The bound is checked before the conversion: 4294967296 would otherwise become 0 and pass for a
  // real number.
  if (!n || *n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

// Les plages de versets d'une lecture de la péricope.
std::vector<contenu::SegmentBiblique> segments_de_la_pericope(const Json& entree) {
  // Malformed data is skipped and not reported: a missing list gives an empty result, which the
  // caller turns into a warning, and a segment without a usable number does not prevent the others
  // from being read.
  std::vector<contenu::SegmentBiblique> segments;
  const Json* liste = contenu::membre(entree, "segments");
  if (!liste || !liste->is_array()) return segments;
  for (const auto& element : *liste) {
    std::vector<std::uint32_t> numeros;
    if (const Json* versets = contenu::membre(element, "verses"); versets && versets->is_array()) {
      for (const auto& v : *versets) {
        if (const auto n = numero_32_bits(v)) numeros.push_back(*n);
        // Two numbers are enough, as they are the bounds of the range; values refused by
        // `numero_32_bits` do not count towards them.
        if (numeros.size() == 2) break;
      }
    }
    if (numeros.empty()) continue;
    contenu::SegmentBiblique s;
    s.livre = contenu::texte_membre(element, "book_id");
    const Json* chapitre = contenu::membre(element, "chapter");
    // An absent or unusable chapter becomes chapter 1.
    s.chapitre = (chapitre ? numero_32_bits(*chapitre) : std::nullopt).value_or(1);
    s.premier = numeros[0];
    // [5, 9] gives verses 5 to 9, and [5] gives verse 5 alone.
    s.dernier = numeros.size() > 1 ? numeros[1] : numeros[0];
    segments.push_back(std::move(s));
  }
  return segments;
}

}  // namespace

// The user's local text comes before the liturgy of the source, which is not consulted when a
// local one exists. Both paths fill the same structure, so the length limit, the pagination and
// the empty-text check also apply to local texts.
void etape_texte_liturgique(Chantier& c, const contenu::Etape& etape) {
  // Only the confession of faith has a variant taken from the configuration; for the other texts
  // it stays empty in both lookups.
  const std::string variante = etape.cle == "confession_de_foi" ? c.config.confession_de_foi : std::string();
  contenu::TexteLiturgique texte;
  if (auto local = contenu::chercher_texte_local(c.textes_locaux, etape.cle, variante)) {
    texte.fr = std::move(local->fr);
    texte.mg = std::move(local->mg);
  } else {
    auto lu = contenu::texte_de_la_liturgie(liturgie_depuis(c.source), etape.cle, variante);
    if (!lu) {
      ajouter_avertissement(c.deck, fmt::format("{} : {}", etape.libelle_fr, lu.error()));
      return;
    }
    texte = std::move(*lu);
  }
  // Un document hostile de milliers de lignes ferait des milliers de slides.
  if (const std::size_t n = std::max(texte.fr.size(), texte.mg.size()); n > paragraphes_max_texte) {
    ajouter_avertissement(c.deck, fmt::format("{} : texte trop long : {} paragraphes (au plus {})", etape.libelle_fr, n,
                                              paragraphes_max_texte));
    return;
  }
  const auto groupes = paginer_prose(texte.fr, texte.mg, c.config.taille_minimale);
  // Checked after pagination, so that a text which yields no group leaves a warning and not a step
  // without slides.
  if (groupes.empty()) {
    ajouter_avertissement(c.deck, fmt::format("{} : texte vide.", etape.libelle_fr));
    return;
  }
  std::string sous_fr, sous_mg;
  if (etape.cle == "confession_de_foi") std::tie(sous_fr, sous_mg) = contenu::sous_titres_credo(variante);
  // The key prefix decides the genre: a key starting with "chant_" gives sung text, the rest are
  // treated as prayers.
  const char* genre = etape.cle.starts_with("chant_") ? "chant" : "priere";
  ajouter_etape(c.deck, etape.libelle_fr, etape.libelle_mg,
                slides_de_texte(groupes, etape.libelle_fr, etape.libelle_mg, sous_fr, sous_mg, genre));
}

// A reference typed by the user replaces the reading of the pericope entirely: the pericope entry
// is then not even looked up. Both paths fill `lecture`, so that errors and slides are handled in
// one place below.
void etape_lecture(Chantier& c, const contenu::Etape& etape) {
  const std::string remplacement(textes::rogner(modele::remplacement_de_lecture(c.config, etape.cle)));
  Resultat<contenu::Lecture> lecture;
  if (!remplacement.empty()) {
    lecture = lecture_libre(c, remplacement);
  } else {
    const Json* fr = contenu::pointe(c.pericope.entree_api, "/readings_i18n/fr/" + etape.cle);
    const Json* mg = contenu::pointe(c.pericope.entree_api, "/readings_i18n/mg/" + etape.cle);
    // The French entry is required because it supplies the verse ranges. The Malagasy one
    // contributes only its label and may be missing.
    if (!fr) {
      ajouter_avertissement(c.deck, fmt::format("La péricope {} n'a pas de lecture « {} »", c.pericope.key, etape.cle));
      return;
    }
    const auto segments = segments_de_la_pericope(*fr);
    if (segments.empty()) {
      ajouter_avertissement(c.deck,
                            fmt::format("Lecture « {} » sans versets dans la péricope {}", etape.cle, c.pericope.key));
      return;
    }
    lecture = contenu::charger_lecture(c.source, segments, contenu::texte_membre(*fr, "label"),
                                       mg ? std::optional(contenu::texte_membre(*mg, "label")) : std::nullopt);
  }
  if (!lecture) {
    // Une référence tapée qui ne donne rien est une entrée du formulaire en échec ; une lecture
    // de la péricope qui manque n'en est pas une.
    modele::Signalement signalement{modele::GenreSignalement::note, {}, etape.libelle_fr};
    // Blank here means the reading came from the pericope: the report then stays a simple note,
    // with no field to point to.
    if (!remplacement.empty()) {
      signalement.genre = modele::GenreSignalement::echec;
      // The field is left empty when no form entry corresponds to this reading.
      if (const auto* champ = modele::champ_remplacant(etape.cle)) signalement.champ = std::string(champ->nom);
    }
    ajouter_avertissement(c.deck, fmt::format("{} : {}", etape.libelle_fr, lecture.error()), std::move(signalement));
    return;
  }
  ajouter_lecture(c, etape, *lecture);
}

// There is no fallback to the pericope here: the reference comes from the configuration alone.
// Leaving it blank is a note, whereas a reference that cannot be read or loaded is a failure; both
// point to the same field, and neither adds a slide.
void etape_predication(Chantier& c, const contenu::Etape& etape) {
  const std::string reference(textes::rogner(c.config.lecture_predication));
  if (reference.empty()) {
    ajouter_avertissement(c.deck, "Texte de la prédication : aucune référence indiquée, étape ignorée.",
                          {modele::GenreSignalement::note, "lecture_predication", etape.libelle_fr});
    return;
  }
  auto lecture = lecture_libre(c, reference);
  if (!lecture) {
    ajouter_avertissement(c.deck, fmt::format("Texte de la prédication « {} » : {}", reference, lecture.error()),
                          {modele::GenreSignalement::echec, "lecture_predication", etape.libelle_fr});
    return;
  }
  ajouter_lecture(c, etape, *lecture);
}

}  // namespace orisande::slides
