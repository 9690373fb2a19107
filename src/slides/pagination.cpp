/*
 * Turns bilingual text into slide groups by estimating heights from character counts. Prose is cut
 * into pieces that are merged back into paragraphs, spread evenly over a number of slides, and
 * retried with one more slide while a column overflows. Readings fill slides verse by verse, and
 * stanzas stay whole or are halved. All three paths share the same height estimate and pick the
 * largest candidate size at which both columns fit. Candidate lists must run from largest to
 * smallest, because the first fit wins and the last entry serves as the fallback.
 */
#include "slides/pagination.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "commun/utf8.hpp"
#include "slides/apparence.hpp"
#include "textes/regex.hpp"
#include "textes/unicode.hpp"

namespace orisande::slides {

using modele::Paragraphe;
using modele::StyleParagraphe;

namespace {

// Both the length above which a sentence is split and the cap when its clauses are regrouped.
constexpr std::size_t longueur_phrase_max = 180;
constexpr std::size_t longueur_ligne_cantique_max = 48;
// Equals the last entry of `tailles_cantique`: a stanza that overflows even at this size is a
// candidate for halving.
constexpr double taille_cantique_repli = 20;

std::size_t caracteres(std::string_view texte) { return commun::nombre_caracteres(texte); }

std::string rogne(std::string_view texte) { return std::string(textes::rogner(texte)); }

/// Les correspondances du motif, puis le reste après la dernière (le texte entier sans
/// correspondance). Un texte que le moteur refuse compte comme sans correspondance.
struct Decoupage {
  std::vector<std::string_view> correspondances;
  std::string_view reste;
};

// The returned views point into `texte`, so the caller must keep that text alive while it uses
// them.
Decoupage decouper(const textes::Motif& motif, std::string_view texte) {
  Decoupage d{{}, texte};
  const auto liste = motif.toutes(texte);
  if (!liste || liste->empty()) return d;
  for (const auto& c : *liste) d.correspondances.push_back(texte.substr(c.debut, c.fin - c.debut));
  d.reste = texte.substr(liste->back().fin);
  return d;
}

// A semicolon ends a sentence too. Closing quotes or brackets and trailing spaces stay with the
// sentence they follow, so no piece starts with a stray closing mark.
const textes::Motif& motif_phrases() {
  static const textes::Motif motif(R"([^.!?;]*[.!?;]+[»"”)]*\s*)");
  return motif;
}

const textes::Motif& motif_propositions() {
  static const textes::Motif motif(R"([^,;:]*[,;:]+\s*)");
  return motif;
}

const textes::Motif& motif_vers() {
  static const textes::Motif motif(R"([^,;:!?.]*[,;:!?.]+[»\)]*\s*)");
  return motif;
}

// Text after the last end mark is kept as a sentence: "Va. Et toi" gives "Va." and "Et toi". A
// blank line gives nothing.
std::vector<std::string> phrases(std::string_view ligne) {
  const Decoupage d = decouper(motif_phrases(), ligne);
  std::vector<std::string> liste;
  for (auto c : d.correspondances) {
    if (auto p = rogne(c); !p.empty()) liste.push_back(std::move(p));
  }
  if (auto fin = rogne(d.reste); !fin.empty()) liste.push_back(std::move(fin));
  if (liste.empty()) {
    if (auto entiere = rogne(ligne); !entiere.empty()) liste.push_back(std::move(entiere));
  }
  return liste;
}

/// Une phrase trop longue, regroupée en propositions d'au plus 180 caractères
/// (une proposition plus longue reste seule et entière).
std::vector<std::string> propositions(const std::string& phrase) {
  const Decoupage d = decouper(motif_propositions(), phrase);
  std::vector<std::string_view> parties = d.correspondances;
  if (!d.reste.empty()) parties.push_back(d.reste);
  if (parties.size() <= 1) return {phrase};

  std::vector<std::string> groupes;
  std::string tampon;
  for (auto partie : parties) {
    // Clauses keep their trailing spaces here, and those count. Clauses of 100, 70 and 40
    // characters give a group of 170, then one of 40, since 210 would pass the cap. The test on an
    // empty buffer stops an overlong first clause from emitting an empty group.
    if (!tampon.empty() && caracteres(tampon) + caracteres(partie) > longueur_phrase_max) {
      groupes.push_back(rogne(tampon));
      tampon.clear();
    }
    tampon += partie;
  }
  if (auto fin = rogne(tampon); !fin.empty()) groupes.push_back(std::move(fin));
  return groupes;
}

/// Une ligne de cantique en paragraphes « ligne » d'au plus 48 caractères quand elle se coupe.
void lignes_cantique(std::string_view ligne, std::vector<Paragraphe>& sortie) {
  // A short line passes through untrimmed, and an empty one still becomes a paragraph that takes
  // up a line of height.
  if (caracteres(ligne) <= longueur_ligne_cantique_max) {
    sortie.push_back({std::string(ligne), StyleParagraphe::ligne, std::nullopt});
    return;
  }
  const Decoupage d = decouper(motif_vers(), ligne);
  std::vector<std::string_view> parties = d.correspondances;
  if (!d.reste.empty()) parties.push_back(d.reste);
  std::string tampon;
  for (auto partie : parties) {
    // The new part is measured trimmed because its trailing space disappears if the line ends
    // there: a buffer of 28 and a part of 20 plus a space still make one line of 48. A part with
    // no punctuation to cut at can exceed the limit.
    if (!tampon.empty() && caracteres(tampon) + caracteres(textes::rogner(partie)) > longueur_ligne_cantique_max) {
      sortie.push_back({rogne(tampon), StyleParagraphe::ligne, std::nullopt});
      tampon.clear();
    }
    tampon += partie;
  }
  if (auto fin = rogne(tampon); !fin.empty()) sortie.push_back({std::move(fin), StyleParagraphe::ligne, std::nullopt});
}

std::vector<Paragraphe> paragraphes_cantique(const std::vector<std::string>& lignes) {
  std::vector<Paragraphe> sortie;
  for (const auto& l : lignes) lignes_cantique(l, sortie);
  return sortie;
}

std::uint32_t premiere_taille_cantique(const std::vector<Paragraphe>& fr, const std::vector<Paragraphe>& mg) {
  return meilleure_taille(fr, mg, tailles_cantique());
}

}  // namespace

// The last entry is the clamped minimum, and the paginators read it with `back()`. For 25 the list
// is 36, 34, 32, 30, 28, 26, 25; for 10 it ends with 20, 18.
std::vector<std::uint32_t> tailles_candidates(std::uint32_t taille_minimale) {
  const std::uint32_t c = std::clamp<std::uint32_t>(taille_minimale, 18, 36);
  std::vector<std::uint32_t> tailles{36};
  for (std::uint32_t t : {34u, 32u, 30u, 28u, 26u, 24u, 22u, 20u}) {
    if (t >= c) tailles.push_back(t);
  }
  if (tailles.back() != c) tailles.push_back(c);
  return tailles;
}

const std::vector<std::uint32_t>& tailles_cantique() {
  static const std::vector<std::uint32_t> tailles{40, 38, 36, 34, 32, 30, 28, 26, 24, 22, 20};
  return tailles;
}

// At 24 points a character is about 0.173 inch wide, so 6 inches hold 34. The negated comparison
// also sends NaN to 1, and a zero size, which divides to infinity, meets the upper cap.
std::size_t caracteres_par_ligne(double taille) {
  const double par_ligne = std::floor(geometrie::bilingue::colonne_fr.largeur.valeur /
                                      (taille / 72.0 * geometrie::estimation::chasse_colonne));
  // Une taille nulle ou aberrante ne doit pas donner un nombre qui ne tient pas dans size_t.
  if (!(par_ligne >= 1.0)) return 1;
  if (par_ligne > 1e9) return 1'000'000'000;
  return static_cast<std::size_t>(par_ligne);
}

// At 24 points, 70 characters need 3 lines of 34, so 3 × 24 × 1.15 / 72 = 1.15 inches.
double hauteur_colonne(const std::vector<Paragraphe>& paragraphes, double taille) {
  if (paragraphes.empty()) return 0;
  const std::size_t par_ligne = caracteres_par_ligne(taille);
  double espacement = 0;
  std::size_t lignes = 0;
  for (std::size_t i = 0; i < paragraphes.size(); ++i) {
    const Paragraphe& p = paragraphes[i];
    // A verse number is counted as four extra characters of text.
    const std::size_t n = caracteres(p.texte) + (p.numero ? 4 : 0);
    // Division rounded up; an empty paragraph still occupies one line.
    lignes += std::max<std::size_t>(1, (n + par_ligne - 1) / par_ligne);
    // Spacing is counted only between paragraphs, by the style of the lower one, so nothing is
    // added below the last.
    if (i > 0) {
      espacement += p.style == StyleParagraphe::ligne ? geometrie::bilingue::espace_apres_ligne.valeur
                                                      : geometrie::bilingue::espace_apres.valeur;
    }
  }
  return (espacement / 72.0) + (taille * static_cast<double>(lignes) * geometrie::bilingue::interligne / 72.0);
}

bool tient(const std::vector<Paragraphe>& fr, const std::vector<Paragraphe>& mg, double taille) {
  return hauteur_colonne(fr, taille) <= hauteur_disponible && hauteur_colonne(mg, taille) <= hauteur_disponible;
}

// The fallback size may still overflow, so a caller that needs a guaranteed fit must check with
// `tient` itself. An empty list gives 0.
std::uint32_t meilleure_taille(const std::vector<Paragraphe>& fr, const std::vector<Paragraphe>& mg,
                               const std::vector<std::uint32_t>& tailles) {
  for (std::uint32_t t : tailles) {
    if (tient(fr, mg, t)) return t;
  }
  return tailles.empty() ? 0 : tailles.back();
}

std::vector<Morceau> morceaux_prose(const std::vector<std::string>& lignes) {
  std::vector<Morceau> morceaux;
  for (const std::string& ligne : lignes) {
    if (ligne.starts_with(apparence::marque_intro)) {
      morceaux.push_back({rogne(std::string_view(ligne).substr(apparence::marque_intro.size())), true, true});
      continue;
    }
    // Marks where a source line begins, so that `fusionner_morceaux` can rebuild the line from its
    // pieces, even when a slide break falls inside it.
    bool premier = true;
    for (std::string& phrase : phrases(ligne)) {
      std::vector<std::string> parts;
      if (caracteres(phrase) <= longueur_phrase_max) {
        parts.push_back(std::move(phrase));
      } else {
        parts = propositions(phrase);
      }
      for (std::string& p : parts) {
        morceaux.push_back({std::move(p), premier, false});
        premier = false;
      }
    }
  }
  return morceaux;
}

std::vector<Paragraphe> fusionner_morceaux(const std::vector<Morceau>& morceaux) {
  std::vector<Paragraphe> paragraphes;
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    const Morceau& m = morceaux[i];
    // A continuation piece that opens a group has nothing to join, so it starts a paragraph of its
    // own at the top of the slide.
    const bool a_joindre =
        i > 0 && !m.premier && !m.intro && !paragraphes.empty() && paragraphes.back().style != StyleParagraphe::intro;
    if (a_joindre) {
      paragraphes.back().texte += ' ';
      paragraphes.back().texte += m.texte;
    } else {
      paragraphes.push_back({m.texte, m.intro ? StyleParagraphe::intro : StyleParagraphe::normal, std::nullopt});
    }
  }
  return paragraphes;
}

// The whole group is merged and measured again for each added piece, since joining sentences
// changes the line count. An empty side still counts as one slide.
std::size_t nombre_slides_glouton(const std::vector<Morceau>& morceaux, double taille) {
  std::size_t nombre = 1;
  std::vector<Morceau> groupe;
  for (const Morceau& m : morceaux) {
    groupe.push_back(m);
    // A lone piece is never rejected: it cannot be cut further, so it keeps its slide even when
    // too tall.
    if (groupe.size() >= 2 && hauteur_colonne(fusionner_morceaux(groupe), taille) > hauteur_disponible) {
      ++nombre;
      groupe = {m};
    }
  }
  return nombre;
}

// Weights 50, 50, 100 with k = 2 aim for 100: the second piece lands exactly on it, the third
// would overshoot, so the groups are {50, 50} and {100}. Fewer pieces than `k` give fewer groups.
std::vector<std::vector<Morceau>> partition_equilibree(const std::vector<Morceau>& morceaux, std::size_t k) {
  if (morceaux.size() < 2 || k < 2) return {morceaux};
  std::vector<double> poids;
  double total = 0;
  for (const Morceau& m : morceaux) {
    poids.push_back(static_cast<double>(caracteres(m.texte) + 1));
    total += poids.back();
  }
  std::vector<std::vector<Morceau>> groupes;
  std::vector<Morceau> courant;
  double place = 0;
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    // The target is cumulative from the start of the text, so a group that comes out too heavy or
    // too light is made up for by the next ones.
    const double cible = static_cast<double>(groupes.size() + 1) * total / static_cast<double>(k);
    // Closes the group when adding the piece would move the running weight further from the
    // target; a tie keeps the piece. The last group takes whatever remains.
    if (groupes.size() + 1 < k && !courant.empty() && std::abs(place + poids[i] - cible) > std::abs(place - cible)) {
      groupes.push_back(std::move(courant));
      courant.clear();
    }
    courant.push_back(morceaux[i]);
    place += poids[i];
  }
  if (!courant.empty()) groupes.push_back(std::move(courant));
  return groupes;
}

std::vector<GroupeSlide> paginer_prose(const std::vector<std::string>& fr, const std::vector<std::string>& mg,
                                       std::uint32_t taille_minimale) {
  const std::vector<std::uint32_t> tailles = tailles_candidates(taille_minimale);
  const double minimum = tailles.back();
  const std::vector<Morceau> morceaux_fr = morceaux_prose(fr);
  const std::vector<Morceau> morceaux_mg = morceaux_prose(mg);
  if (morceaux_fr.empty() && morceaux_mg.empty()) return {};

  // Starts from the side that needs more slides at the smallest size. Balancing can cut at other
  // places than greedy filling, so this count may still prove too low.
  std::size_t nombre =
      std::max(nombre_slides_glouton(morceaux_fr, minimum), nombre_slides_glouton(morceaux_mg, minimum));
  const std::size_t pieces = std::max(morceaux_fr.size(), morceaux_mg.size());
  for (;;) {
    const auto groupes_fr = partition_equilibree(morceaux_fr, nombre);
    const auto groupes_mg = partition_equilibree(morceaux_mg, nombre);
    std::vector<GroupeSlide> slides;
    bool recommencer = false;
    for (std::size_t i = 0; i < nombre; ++i) {
      GroupeSlide g;
      if (i < groupes_fr.size()) g.fr = fusionner_morceaux(groupes_fr[i]);
      if (i < groupes_mg.size()) g.mg = fusionner_morceaux(groupes_mg[i]);
      // One overflowing slide discards the whole attempt. Once there are as many slides as pieces
      // on the longer side, overflow is accepted, which also guarantees that the loop ends.
      if (pieces > nombre && !tient(g.fr, g.mg, minimum)) {
        recommencer = true;
        break;
      }
      // La répartition peut donner moins de groupes que de slides : une slide vide ne sert à rien.
      if (g.fr.empty() && g.mg.empty()) continue;
      // Each slide gets its own size, so a lighter slide can be set larger than its neighbours.
      g.taille = meilleure_taille(g.fr, g.mg, tailles);
      slides.push_back(std::move(g));
    }
    if (!recommencer) return slides;
    ++nombre;
  }
}

std::vector<GroupeSlide> paginer_lecture(const std::vector<VersetAPaginer>& versets, std::uint32_t taille_minimale) {
  const std::vector<std::uint32_t> tailles = tailles_candidates(taille_minimale);
  const double minimum = tailles.back();
  std::vector<GroupeSlide> slides;
  GroupeSlide courant;
  // Resets `courant` after the move so that the next slide starts from known empty columns.
  const auto fermer = [&] {
    courant.taille = meilleure_taille(courant.fr, courant.mg, tailles);
    slides.push_back(std::move(courant));
    courant = GroupeSlide{};
  };
  for (const VersetAPaginer& v : versets) {
    Paragraphe fr{v.fr, StyleParagraphe::verset, v.numero};
    Paragraphe mg{v.mg, StyleParagraphe::verset, v.numero};
    // Both columns grow together, even if one text is empty, so verses stay paired and the size of
    // `courant.fr` stands for both.
    courant.fr.push_back(fr);
    courant.mg.push_back(mg);
    // The verse is added first, then taken back if it overflows. The size test leaves a verse that
    // is too tall by itself alone on its slide instead of closing an empty one.
    if (courant.fr.size() > 1 && !tient(courant.fr, courant.mg, minimum)) {
      courant.fr.pop_back();
      courant.mg.pop_back();
      fermer();
      courant.fr.push_back(std::move(fr));
      courant.mg.push_back(std::move(mg));
    }
  }
  if (!courant.fr.empty()) fermer();
  return slides;
}

std::vector<GroupeSlide> paginer_strophe(const std::vector<std::string>& fr, const std::vector<std::string>& mg) {
  std::vector<Paragraphe> pfr = paragraphes_cantique(fr);
  std::vector<Paragraphe> pmg = paragraphes_cantique(mg);
  // Une strophe sans ligne dans aucune langue ne donne pas de slide vide.
  if (pfr.empty() && pmg.empty()) return {};
  // With fewer than four paragraphs in the longer column the stanza stays whole, even if it
  // overflows at the smallest size.
  if (tient(pfr, pmg, taille_cantique_repli) || std::max(pfr.size(), pmg.size()) < 4) {
    // Computed before the return because the columns are moved out there, ahead of the size field.
    const std::uint32_t taille = premiere_taille_cantique(pfr, pmg);
    return {{std::move(pfr), std::move(pmg), taille}};
  }
  // The odd paragraph goes to the first half: 5 gives 3 and 2. Each language is cut at its own
  // middle, so a column with a single paragraph appears only on the first slide.
  const auto moitie = [](std::vector<Paragraphe>& tout, bool premiere) {
    const auto milieu = tout.begin() + static_cast<std::ptrdiff_t>((tout.size() + 1) / 2);
    return premiere ? std::vector<Paragraphe>(tout.begin(), milieu) : std::vector<Paragraphe>(milieu, tout.end());
  };
  GroupeSlide premier{moitie(pfr, true), moitie(pmg, true), 0};
  GroupeSlide second{moitie(pfr, false), moitie(pmg, false), 0};
  premier.taille = premiere_taille_cantique(premier.fr, premier.mg);
  second.taille = premiere_taille_cantique(second.fr, second.mg);
  return {std::move(premier), std::move(second)};
}

}  // namespace orisande::slides
