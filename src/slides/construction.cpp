/*
 * Turns a service configuration into a finished deck: it resolves the date, the order of service
 * and the day's pericope, then lets each step append its slides in turn. The steps share one
 * Chantier, through which they write to the same deck and read the same configuration, documents
 * and local texts. Hymn annexes come after the planned steps, then the user's corrections, and
 * lastly the logo, file name and colours. A second entry point takes API access instead of a
 * document source and chooses how the documents are fetched before reaching the same construction.
 */
#include "slides/construction.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "contenu/dates.hpp"
#include "contenu/deroulements.hpp"
#include "contenu/textes_locaux.hpp"
#include "logo/logo.hpp"
#include "modele/champs_config.hpp"
#include "slides/ajustements.hpp"
#include "slides/couleurs.hpp"
#include "slides/etapes.hpp"
#include "slides/prechargement.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::slides {

using modele::Couverture;
using modele::Deck;
using modele::Section;

namespace {

void etape_couverture(Chantier& c, const contenu::Etape& etape, const std::string& date_fr,
                      const std::string& date_mg) {
  const auto& p = c.pericope;
  Couverture couverture;
  couverture.titre_fr = p.titre_fr;
  couverture.titre_mg = p.titre_mg;
  couverture.sous_fr = "Programme du culte";
  couverture.sous_mg = "Fandaharam-potoana";
  couverture.date_fr = date_fr;
  couverture.date_mg = date_mg;
  // One language is enough for the theme, while the colour line depends on the French name alone.
  // Otherwise the field stays empty, so no label appears without a value.
  if (!p.theme_fr.empty() || !p.theme_mg.empty())
    couverture.theme = fmt::format("Thème : {} — {}", p.theme_fr, p.theme_mg);
  if (!p.couleur_fr.empty())
    couverture.couleur = fmt::format("Couleur liturgique : {} — {}", p.couleur_fr, p.couleur_mg);
  couverture.paroisse = c.config.paroisse;
  ajouter_etape(c.deck, etape.libelle_fr, etape.libelle_mg, {couverture});
}

void etape_section(Chantier& c, const std::string& fr, const std::string& mg, const std::string& sous_fr,
                   const std::string& sous_mg) {
  // Each language receives its own theme in place of {theme}.
  Section section{fr, mg, textes::remplacer_litteral(sous_fr, "{theme}", c.pericope.theme_fr),
                  textes::remplacer_litteral(sous_mg, "{theme}", c.pericope.theme_mg)};
  ajouter_etape(c.deck, fr, mg, {section});
}

// Les entrées non vides d'une liste de cantiques, rognées.
std::vector<std::string> entrees_non_vides(const std::vector<std::string>& liste) {
  // Filtering comes before counting: {" 12 ", "", "  "} leaves only "12", so blank fields neither
  // produce a step nor cause numbering.
  std::vector<std::string> entrees;
  for (const auto& e : liste) {
    const std::string_view t = textes::rogner(e);
    if (!t.empty()) entrees.emplace_back(t);
  }
  return entrees;
}

// Une étape de cantique par entrée, numérotée quand il y en a plusieurs.
void cantiques_numerotes(Chantier& c, const std::vector<std::string>& entrees, const std::string& fr,
                         const std::string& mg, const std::string& champ) {
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    // A single entry keeps the plain label; two entries under "Offrandes" become "Offrandes 1" and
    // "Offrandes 2". All share the same champ, and an empty list adds nothing.
    if (entrees.size() == 1) {
      etape_cantique(c, entrees[i], fr, mg, champ);
    } else {
      etape_cantique(c, entrees[i], fmt::format("{} {}", fr, i + 1), fmt::format("{} {}", mg, i + 1), champ);
    }
  }
}

void executer_etape(Chantier& c, const contenu::Etape& etape, const std::string& date_fr, const std::string& date_mg) {
  using enum contenu::GenreEtape;
  // There is no default case: a kind without its own case would add no slide and raise no warning.
  switch (etape.genre) {
    case couverture: etape_couverture(c, etape, date_fr, date_mg); break;
    case cantique_choisi:
      // The step's key serves twice: it finds the hymn in the configuration and, prefixed with
      // "cantique_", names the form field that a warning points to.
      etape_cantique(c, std::string(textes::rogner(modele::cantique_du_moment(c.config.cantiques, etape.cle))),
                     etape.libelle_fr, etape.libelle_mg, "cantique_" + etape.cle);
      break;
    // Here the key is itself the hymn specification, and the empty field name says that no form
    // field supplies it.
    case cantique_fixe: etape_cantique(c, etape.cle, etape.libelle_fr, etape.libelle_mg, {}); break;
    case offrandes: {
      const auto entrees = entrees_non_vides(c.config.cantiques.offrandes);
      // The warning has to be raised here: with no entries, cantiques_numerotes never calls
      // etape_cantique, which warns about an empty hymn.
      if (entrees.empty()) {
        ajouter_avertissement(c.deck, fmt::format("{} : aucun cantique indiqué, étape ignorée.", etape.libelle_fr),
                              {modele::GenreSignalement::vide, "cantique_offrandes", etape.libelle_fr});
      }
      cantiques_numerotes(c, entrees, etape.libelle_fr, etape.libelle_mg, "cantique_offrandes");
      break;
    }
    case texte_liturgique: etape_texte_liturgique(c, etape); break;
    case lecture: etape_lecture(c, etape); break;
    case predication: etape_predication(c, etape); break;
    case section: etape_section(c, etape.libelle_fr, etape.libelle_mg, etape.sous_fr, etape.sous_mg); break;
  }
}

void etape_annexes(Chantier& c) {
  const auto entrees = entrees_non_vides(c.config.cantiques.annexes);
  // Leaving before the section is added avoids an "Annexes" title slide with nothing after it.
  if (entrees.empty()) return;
  etape_section(c, "Annexes", "Fanampiny", "Cantiques supplémentaires", "Hira fanampiny");
  cantiques_numerotes(c, entrees, "Cantique annexe", "Hira fanampiny", "cantique_annexes");
}

}  // namespace

// May run several times for one deck: construire_deck_precharge answers missing documents with
// null JSON, fetches the paths requested, then starts again. Results, errors included, are dropped
// until a run misses nothing, so keep lasting effects out of this function.
Resultat<Deck> construire_deck(const modele::Config& config, const std::optional<std::filesystem::path>& textes_locaux,
                               const contenu::SourceDocuments& source) {
  auto date = contenu::lire_date(config.date);
  if (!date) return erreur(date.error());
  auto etapes = contenu::etapes_du_deroulement(config.deroulement);
  if (!etapes) return erreur(etapes.error());

  // L'année et le mois de la date déjà lue : « 2025-6-01 » est une date valide.
  const auto annee = static_cast<std::int32_t>(date->year());
  const auto mois = static_cast<std::uint32_t>(static_cast<unsigned>(date->month()));

  auto pericopes = contenu::pericopes_du_mois(source, annee, mois);
  if (!pericopes) return erreur(pericopes.error());
  // Points into the list held by pericopes, which must stay alive and unmodified until the deck is
  // returned. The first matching entry wins.
  const contenu::Pericope* pericope = nullptr;
  std::string dates_du_mois;
  for (const auto& p : *pericopes) {
    if (p.date == config.date) {
      pericope = &p;
      break;
    }
  }
  if (!pericope) {
    for (const auto& p : *pericopes) {
      if (p.date.empty()) continue;
      if (!dates_du_mois.empty()) dates_du_mois += ", ";
      dates_du_mois += p.date;
    }
    return erreur(fmt::format("Aucune péricope pour le {} (dates du mois : {})", config.date, dates_du_mois));
  }

  Deck deck;
  deck.pericope = contenu::pericope_en_json(*pericope);
  auto locaux = contenu::lire_textes_locaux(textes_locaux);
  // Le premier avertissement : l'utilisateur doit savoir pourquoi ses textes n'apparaissent pas.
  if (locaux.avertissement) ajouter_avertissement(deck, std::move(*locaux.avertissement));
  // Chantier holds references only, so deck, locaux and the pericope list must outlive every step.
  Chantier chantier{deck, config, source, *pericope, locaux.textes};
  const std::string date_fr = contenu::date_en_francais(*date);
  const std::string date_mg = contenu::date_en_malgache(*date);

  for (const auto& etape : *etapes) executer_etape(chantier, etape, date_fr, date_mg);
  etape_annexes(chantier);
  // Corrections are matched by slide key, so they must wait until the steps and annexes have added
  // all their slides.
  appliquer_ajustements(deck, config.ajustements);

  const std::string_view chemin_logo = textes::rogner(config.logo);
  if (!chemin_logo.empty()) {
    // An unreadable logo costs only a warning; the deck is still returned, without it.
    auto logo = logo::lire_logo(std::string(chemin_logo));
    if (logo) {
      deck.logo = std::move(*logo);
    } else {
      ajouter_avertissement(deck, logo.error());
    }
  }

  // For example, date "2025-06-01" and key "ABC" give "Culte_2025-06-01_abc.pptx".
  deck.nom_fichier = fmt::format("Culte_{}_{}.pptx", config.date, textes::minuscules(pericope->key));
  deck.paroisse = std::string(textes::rogner(config.paroisse));
  deck.couleur_hex = pericope->couleur_hex;
  // The "#" is added here because accent_lisible returns bare digits. White, "FFFFFF", has a
  // contrast of 1 with the white background, below the minimum of 3, so it becomes "#8A6D1A"; an
  // unreadable colour gives "#1E3A8A".
  deck.accent_hex = fmt::format("#{}", couleurs::accent_lisible(deck.couleur_hex));
  deck.date_fr = date_fr;
  deck.date_mg = date_mg;
  return deck;
}

Resultat<Deck> construire_deck(const modele::Config& config, const api::AccesApi& acces,
                               const std::filesystem::path& dossier_configuration, const SuiviProgression& suivi) {
  // Les documents sont obtenus d'avance et en parallèle : sur un lien lent, l'attente est celle
  // de quelques allers-retours au lieu d'un par document. Les données locales se lisent sur le
  // disque en bien moins de temps qu'il n'en faut pour lancer des fils, ou pour un essai de
  // construction : une seule construction, qui lit chaque document quand elle en a besoin.
  const auto textes_locaux = contenu::localiser_textes_locaux(dossier_configuration);
  if (api::donnees_locales(acces)) {
    return construire_deck_en_lisant(config, textes_locaux, contenu::source_api(acces), suivi);
  }
  return construire_deck_precharge(config, textes_locaux, contenu::source_api(acces), suivi);
}

}  // namespace orisande::slides
