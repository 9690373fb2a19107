// Document de calendrier de l'API (« /v1/pericope/calendar/{année}/{mois} ») : le corps entier,
// lu comme `requete_api` le lit, puis par `pericopes_du_mois`. Pour la première péricope datée,
// le deck du culte est construit : les lectures y prennent leurs listes de versets (« segments »)
// dans l'entrée du calendrier, et leurs chapitres dans les données de démonstration (cantiques et
// liturgie absents).
//
// Vérifie : aucune exception ; une péricope par élément d'un tableau (aucune sinon) ; formes JSON
// complète et résumée, et deck entier, écrits en UTF-8 valide ; le deck porte la péricope choisie
// et son plan couvre toutes ses slides dans l'ordre ; une construction refusée l'est par l'un des
// textes connus.

#include <cstdint>

#include "commun/utf8.hpp"
#include "contenu/calendrier.hpp"
#include "contenu/dates.hpp"
#include "modele/config.hpp"
#include "modele/deck.hpp"
#include "outils_fuzz.hpp"
#include "slides/construction.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

constexpr std::chrono::year_month_day jour{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{4}};

void essayer(std::string_view corps) {
  const auto document = fuzz::document_api(corps);
  if (!document) return;
  std::vector<std::string> demandes;
  const auto calendrier = [&](std::string_view chemin) -> Resultat<Json> {
    demandes.emplace_back(chemin);
    if (!chemin.starts_with("/v1/pericope/calendar/")) return erreur(fmt::format("HTTP 404 sur {} : absent", chemin));
    return *document;
  };

  const auto pericopes = contenu::pericopes_du_mois(calendrier, 2025, 6);
  FUZZ_VERIFIER(pericopes.has_value(), pericopes.error());
  FUZZ_VERIFIER(demandes.size() == 1 && demandes[0] == "/v1/pericope/calendar/2025/6", demandes.at(0));
  FUZZ_VERIFIER(pericopes->size() == (document->is_array() ? document->size() : 0u), "péricopes perdues");
  const contenu::Pericope* datee = nullptr;
  for (const auto& p : *pericopes) {
    FUZZ_VERIFIER(!p.couleur_hex.empty(), "couleur vide");
    const std::string complete = fuzz::ecrire_strict(contenu::pericope_en_json(p));
    const std::string resume = fuzz::ecrire_strict(contenu::resume_pericope_en_json(p));
    FUZZ_VERIFIER(commun::utf8_valide(complete) && commun::utf8_valide(resume), "forme JSON");
    if (!datee && contenu::lire_date(p.date)) datee = &p;
  }
  if (!datee) return;

  modele::Config config = modele::config_defaut(jour);
  config.date = datee->date;
  config.lecture_predication = "Jean 3:16";
  // Cantiques et liturgie absents : leurs étapes deviennent des avertissements, à peu de frais.
  static const std::map<std::string, Json> aucun;
  const auto absent = fuzz::source_de(aucun);
  const contenu::SourceDocuments source = [&](std::string_view chemin) -> Resultat<Json> {
    if (chemin.starts_with("/v1/pericope/calendar/")) return calendrier(chemin);
    if (chemin.starts_with("/v1/hira/") || chemin.starts_with("/v1/liturgy/")) return absent(chemin);
    return fuzz::document_demo(chemin);
  };
  const auto deck = slides::construire_deck(config, std::nullopt, source);
  if (!deck) {
    FUZZ_VERIFIER(deck.error().starts_with("Aucune péricope pour le ") || deck.error().starts_with("Date invalide"),
                  cite(deck.error()));
    return;
  }
  FUZZ_VERIFIER(deck->pericope == contenu::pericope_en_json(*datee), "péricope du deck");
  const std::string texte = fuzz::ecrire_strict(modele::deck_en_json(*deck));
  FUZZ_VERIFIER(commun::utf8_valide(texte), "deck");
  // Le plan couvre toutes les slides, étape après étape, sans trou ni chevauchement.
  std::size_t suivante = 0;
  for (const auto& entree : deck->plan) {
    FUZZ_VERIFIER(entree.index == suivante && entree.nb > 0, "plan : " + std::to_string(entree.index));
    suivante += entree.nb;
  }
  FUZZ_VERIFIER(suivante == deck->slides.size(), "plan : " + std::to_string(suivante));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
