// L'étape d'un cantique : page de titre, strophes choisies, refrain.

#include <fmt/format.h>

#include "contenu/cantiques.hpp"
#include "slides/etapes.hpp"
#include "slides/pagination.hpp"
#include "textes/unicode.hpp"

namespace orisande::slides {

using modele::Bilingue;
using modele::Contenu;
using modele::TitreCantique;

namespace {

// The limit is inclusive: 100 strophes pass, 101 make the step give up with a warning.
constexpr std::size_t strophes_max_cantique = 100;

// Strophes 1, 3 and 4 give "1, 3, 4"; the separator is written before each number except the
// first.
std::string joindre(const std::vector<contenu::Strophe>& strophes) {
  std::string texte;
  for (const auto& s : strophes) {
    if (!texte.empty()) texte += ", ";
    texte += std::to_string(s.numero);
  }
  return texte;
}

// The detail line has three forms: the single strophe chosen, the list of chosen strophes, or the
// total count when the whole hymn is sung. A hymn that has just one strophe but was requested
// without a choice takes the last form.
TitreCantique page_de_titre(const contenu::Cantique& cantique, bool strophes_choisies) {
  TitreCantique t;
  t.numero = cantique.numero;
  t.titre_fr = cantique.titre_fr;
  t.titre_mg = cantique.titre_mg;
  t.auteur = cantique.auteur;
  if (strophes_choisies && cantique.strophes.size() == 1) {
    t.detail_fr = fmt::format("Strophe {} uniquement", cantique.strophes.front().numero);
    t.detail_mg = fmt::format("Andininy faha-{} ihany", cantique.strophes.front().numero);
  } else if (strophes_choisies) {
    t.detail_fr = fmt::format("Strophes {}", joindre(cantique.strophes));
    t.detail_mg = fmt::format("Andininy {}", joindre(cantique.strophes));
  } else {
    t.detail_fr = fmt::format("{} strophes", cantique.nb_strophes);
    t.detail_mg = fmt::format("Andininy {}", cantique.nb_strophes);
  }
  return t;
}

// The hymn titles go into the sub-headers because the headers already carry the hymn number and
// the strophe or refrain. The text size is the one pagination chose for this group.
Bilingue slide_de_chant(const contenu::Cantique& cantique, const GroupeSlide& groupe, std::string entete_fr,
                        std::string entete_mg, const char* genre) {
  Bilingue b;
  b.entete_fr = std::move(entete_fr);
  b.entete_mg = std::move(entete_mg);
  b.sous_fr = cantique.titre_fr;
  b.sous_mg = cantique.titre_mg;
  b.fr = groupe.fr;
  b.mg = groupe.mg;
  b.taille = groupe.taille;
  b.genre = genre;
  return b;
}

}  // namespace

// Resolves the specification, then builds two results in the same pass: the paginated slides, and
// `imprime`, which holds the hymn unpaginated. An empty specification, a failed lookup or an
// excessive length leaves a warning and adds no slide; a missing translation is just noted and the
// step goes on.
void etape_cantique(Chantier& c, const std::string& specification, const std::string& libelle_fr,
                    const std::string& libelle_mg, const std::string& champ) {
  using enum modele::GenreSignalement;
  const std::string spec(textes::rogner(specification));
  if (spec.empty()) {
    ajouter_avertissement(c.deck, fmt::format("{} : aucun cantique indiqué, étape ignorée.", libelle_fr),
                          {vide, champ, libelle_fr});
    return;
  }
  auto resolu = contenu::resoudre_cantique(c.source, spec);
  if (!resolu) {
    ajouter_avertissement(c.deck, fmt::format("{} ({}) : {}", libelle_fr, spec, resolu.error()),
                          {echec, champ, libelle_fr});
    return;
  }
  const contenu::Cantique& cantique = *resolu;
  // Chaque strophe donne une slide, et le refrain peut suivre chacune : un document hostile de
  // milliers de strophes ferait des centaines de milliers de slides.
  if (cantique.strophes.size() > strophes_max_cantique) {
    ajouter_avertissement(c.deck,
                          fmt::format("{} ({}) : Cantique trop long : {} strophes (au plus {})", libelle_fr, spec,
                                      cantique.strophes.size(), strophes_max_cantique),
                          {echec, champ, libelle_fr});
    return;
  }
  if (cantique.traduction_manquante) {
    ajouter_avertissement(c.deck, fmt::format("Cantique {} : pas de traduction française disponible.", cantique.numero),
                          {note, champ, libelle_fr});
  }
  // A ":" or "/" in the specification marks a choice of strophes; a plain "12" has neither, so the
  // title page shows the total count.
  const bool strophes_choisies = spec.find_first_of(":/") != std::string::npos;

  modele::CantiqueEtape imprime{libelle_fr, cantique.numero, cantique.titre_fr, cantique.titre_mg, {}, std::nullopt};
  std::vector<Contenu> contenus;
  if (c.config.page_titre_cantiques) contenus.emplace_back(page_de_titre(cantique, strophes_choisies));

  // The 0 for an empty hymn has no effect, since the loop below does not run then.
  const auto premiere = cantique.strophes.empty() ? 0 : cantique.strophes.front().numero;
  const auto derniere = cantique.strophes.empty() ? 0 : cantique.strophes.back().numero;
  for (const auto& strophe : cantique.strophes) {
    // Works on a copy, because the placeholder may replace the lines and `cantique` is read-only
    // here.
    std::vector<std::string> fr = strophe.fr;
    // Le texte d'attente ne remplit que le côté français d'une strophe qui a des lignes.
    if (fr.empty() && !strophe.mg.empty() && cantique.traduction_manquante)
      fr = {"(traduction française non disponible)"};
    // Recorded before pagination, so a strophe spread over several slides remains one entry. It
    // uses the same French lines as the slides, placeholder included.
    imprime.strophes.push_back({strophe.numero, fr, strophe.mg});
    const auto groupes = paginer_strophe(fr, strophe.mg);
    for (std::size_t i = 0; i < groupes.size(); ++i) {
      const char* suite = i == 1 ? " (suite)" : "";
      contenus.emplace_back(slide_de_chant(
          cantique, groupes[i],
          fmt::format("Cantique {} — Strophe {}/{}{}", cantique.numero, strophe.numero, cantique.nb_strophes, suite),
          fmt::format("Hira {} — Andininy {}/{}{}", cantique.numero, strophe.numero, cantique.nb_strophes, suite),
          "cantique"));
    }
    // Without the option, strophes 1, 2, 3 and 4 get the refrain after 1 and after 4. A single
    // strophe is both first and last, yet the refrain follows it once.
    const bool refrain_ici =
        strophe.numero == derniere || c.config.refrain_apres_chaque_strophe || strophe.numero == premiere;
    if (cantique.refrain && refrain_ici) {
      std::vector<std::string> refrain_fr = cantique.refrain->fr;
      if (refrain_fr.empty()) refrain_fr = {"(refrain non traduit)"};
      // The refrain may be shown many times but is recorded once, under number 0, which keeps it
      // apart from the numbered strophes.
      if (!imprime.refrain) imprime.refrain = modele::StropheEtape{0, refrain_fr, cantique.refrain->mg};
      for (const auto& groupe : paginer_strophe(refrain_fr, cantique.refrain->mg)) {
        contenus.emplace_back(slide_de_chant(cantique, groupe, fmt::format("Cantique {} — Refrain", cantique.numero),
                                             fmt::format("Hira {} — Fiverenana", cantique.numero), "refrain"));
      }
    }
  }
  const std::size_t etapes_avant = c.deck.plan.size();
  ajouter_etape(c.deck, fmt::format("{} · {}", libelle_fr, cantique.numero), libelle_mg, std::move(contenus));
  // The hymn is attached only if the call above added a plan entry; without this test, `back()`
  // could designate the previous step, or be called on an empty plan.
  if (c.deck.plan.size() > etapes_avant) c.deck.plan.back().cantique = std::move(imprime);
}

}  // namespace orisande::slides
