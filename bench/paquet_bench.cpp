// Temps d'écriture du paquet PPTX complet d'un culte de 150 slides, logo compris.

#include <benchmark/benchmark.h>

#include <string>

#include "logo/logo.hpp"
#include "modele/deck.hpp"
#include "pptx/paquet.hpp"

namespace {

using namespace orisande;

// The number makes sentences differ from one slide to the next, so the text is not one string
// repeated throughout.
std::string phrase(int n) {
  return "Seigneur, nous te rendons grâce pour ta Parole qui éclaire nos pas (" + std::to_string(n) +
         "), et nous te prions pour ton Église ; garde-la dans la paix.";
}

modele::Deck deck_de_150_slides() {
  modele::Deck deck;
  deck.pericope = Json{{"key", "ADV2"}, {"titre_fr", "2e dimanche de l'Avent"}};
  deck.couleur_hex = "#6B21A8";
  deck.date_fr = "dimanche 6 décembre 2026";
  deck.date_mg = "Alahady 6 Desambra 2026";
  deck.paroisse = "FLM Paris";
  if (auto logo = logo::lire_logo(ORISANDE_DOSSIER_SOURCES "/tests/fixtures/logo/logo_500x250.png")) deck.logo = *logo;

  modele::ajouter_etape(deck, "Programme du culte", "Fandaharam-potoana",
                        {modele::Couverture{"2e dimanche de l'Avent", "Alahady faha-2", "Programme du culte",
                                            "Fandaharam-potoana", deck.date_fr, deck.date_mg, "Thème : Préparez",
                                            "Couleur liturgique : violet — volomparasy", deck.paroisse}});
  int n = 0;
  // Each pass adds a step of seven contents: a section, a hymn title and five readings. With one
  // slide per content, the cover plus 21 passes makes 148, so a 22nd brings it to 155.
  while (deck.slides.size() < 150) {
    std::vector<modele::Contenu> etape;
    etape.emplace_back(modele::Section{"Louange", "Fiderana", "", ""});
    etape.emplace_back(
        modele::TitreCantique{static_cast<std::uint32_t>(n), "Louez", "Miderà", "", "3 strophes", "Andininy 3"});
    // `n` is not reset between steps, so sentence numbers keep rising. The Malagasy side uses `n +
    // 1`, the sentence the next reading shows in French.
    for (int i = 0; i < 5; ++i, ++n) {
      modele::Bilingue b;
      b.entete_fr = "Lecture (" + std::to_string(i + 1) + "/5)";
      b.entete_mg = "Vakiteny (" + std::to_string(i + 1) + "/5)";
      b.sous_fr = "Jean 3, 16-21";
      b.sous_mg = "Jaona 3:16-21";
      for (std::uint32_t v = 1; v <= 3; ++v) {
        b.fr.push_back({phrase(n), modele::StyleParagraphe::verset, v});
        b.mg.push_back({phrase(n + 1), modele::StyleParagraphe::verset, v});
      }
      b.taille = 26;
      b.genre = "lecture";
      etape.emplace_back(std::move(b));
    }
    // `n` has already advanced by five here, so the first step is titled "Étape 5".
    modele::ajouter_etape(deck, "Étape " + std::to_string(n), "Dingana", std::move(etape));
  }
  // Whole steps overshoot the target; the cut brings the deck to exactly 150 slides.
  deck.slides.resize(150);
  return deck;
}

// The deck and the accent colour are prepared before the loop, so only the writing of the package
// is timed.
void paquet_150_slides(benchmark::State& etat) {
  const modele::Deck deck = deck_de_150_slides();
  const std::string accent = pptx::couleur_accent(deck.couleur_hex);
  std::size_t octets = 0;
  for (auto _ : etat) {
    auto paquet = pptx::paquet_pptx(deck, accent);
    if (!paquet) {
      // `SkipWithError` does not leave the loop by itself, hence the `break`.
      etat.SkipWithError(paquet.error().c_str());
      break;
    }
    // Keeps the size of the last package written, for the counter reported after the loop.
    octets = paquet->size();
    benchmark::DoNotOptimize(paquet->data());
  }
  etat.counters["octets"] = static_cast<double>(octets);
  etat.counters["slides"] = static_cast<double>(deck.slides.size());
}
// Five repetitions, of which only the aggregates such as mean, median and standard deviation are
// shown.
BENCHMARK(paquet_150_slides)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
