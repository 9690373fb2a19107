// Textes hostiles : la lecture des références, des cantiques et le nettoyage restent linéaires.
// Les lignes « Complexity » doivent annoncer O(N) ; la forme simple des motifs serait quadratique ou pire.

#include <benchmark/benchmark.h>

#include "contenu/bible.hpp"
#include "contenu/cantiques.hpp"
#include "textes/textes.hpp"

namespace orisande {
namespace {

void specification_blancs(benchmark::State& etat) {
  const std::string spec = "9:" + std::string(static_cast<std::size_t>(etat.range(0)), ' ') + "a";
  for (auto _ : etat) benchmark::DoNotOptimize(contenu::lire_specification(spec));
  etat.SetComplexityN(etat.range(0));
}
BENCHMARK(specification_blancs)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

void reference_blancs(benchmark::State& etat) {
  const std::string blancs(static_cast<std::size_t>(etat.range(0)), ' ');
  const contenu::IndexLivres index{{"jean", "JHN"}};
  const std::string reference = "1" + blancs + "x" + blancs + "y";
  for (auto _ : etat) benchmark::DoNotOptimize(contenu::lire_reference(reference, index));
  etat.SetComplexityN(etat.range(0));
}
BENCHMARK(reference_blancs)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

void nettoyage_chevrons(benchmark::State& etat) {
  std::string texte;
  for (int64_t i = 0; i < etat.range(0); ++i) texte += "<br <a \n ";
  for (auto _ : etat) benchmark::DoNotOptimize(textes::nettoyer_texte(texte));
  etat.SetComplexityN(etat.range(0));
}
BENCHMARK(nettoyage_chevrons)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

// Un intervalle de quatre milliards de versets ne coûte que la longueur du chapitre.
void lecture_intervalle_immense(benchmark::State& etat) {
  Json chapitre = {{"name", "Jean"}, {"verses", Json::array()}};
  for (int v = 1; v <= 50; ++v) chapitre["verses"].push_back({{"verse", v}, {"text", "Texte"}});
  const contenu::SourceDocuments source = [&](std::string_view) -> Resultat<Json> { return chapitre; };
  const std::vector<contenu::SegmentBiblique> segments = {{"JHN", 3, 1, 4000000000u}};
  for (auto _ : etat) benchmark::DoNotOptimize(contenu::charger_lecture(source, segments));
}
BENCHMARK(lecture_intervalle_immense);

}  // namespace
}  // namespace orisande
