// Mesure : construction à froid et à chaud du culte d'exemple à travers l'API de test, quand
// chaque réponse arrive après 100 ms ou 300 ms (un lien lent). L'écart entre froid et chaud,
// compté en allers-retours (un aller-retour = le délai d'une réponse), est ce que coûtent
// les téléchargements. La seconde ligne de chaque délai fait aussi payer un aller-retour à
// chaque connexion ouverte, comme la poignée de main TCP d'un vrai lien lent (TLS en ajoute un).
//
//   build-bench/construction_lente [RÉPÉTITIONS]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "api/transport.hpp"
#include "commandes/etat.hpp"
#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"
#include "modele/config.hpp"
#include "serveur_api.hpp"
#include "slides/construction.hpp"

using namespace orisande;
namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

namespace {

// The day handed to `lire_config` is a constant, 1 December 2025, so the value passed in does not
// change with the date on which the bench runs.
modele::Config config_exemple() {
  std::FILE* f = std::fopen((fs::path(ORISANDE_DOSSIER_SOURCES) / "exemples" / "culte.json").c_str(), "rb");
  std::string texte;
  char tampon[4096];
  for (std::size_t n; f && (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
  if (f) std::fclose(f);
  auto config = modele::lire_config(Json::parse(texte), std::chrono::year{2025} / 12 / 1);
  if (!config) {
    std::fprintf(stderr, "culte d'exemple illisible : %s\n", config.error().c_str());
    std::exit(1);
  }
  return *config;
}

commandes::Etat etat_pour(const std::string& base, const fs::path& cache) {
  commandes::Etat etat;
  etat.acces.base_api = base;
  etat.acces.dossier_cache = cache;
  etat.dossier_configuration = cache / "config";
  fs::create_directories(cache);
  etat.acces.client_api = *api::module_http().value()->creer({});
  return etat;
}

// Takes its argument by value, so sorting leaves the caller's list in order. The list must not be
// empty; `main` ensures this with at least one repetition. For an even count it returns the upper
// middle value: {1, 2, 3, 4} gives index 2, hence 3.
double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Secondes d'une construction ; s'arrête si elle échoue.
template <class Construire>
double chronometrer(Construire&& construire) {
  const auto debut = Horloge::now();
  auto deck = construire();
  // The clock is read before the result is checked and before the deck is destroyed, so neither is
  // counted.
  const double secondes = std::chrono::duration<double>(Horloge::now() - debut).count();
  if (!deck) {
    std::fprintf(stderr, "construction en échec : %s\n", deck.error().c_str());
    std::exit(1);
  }
  return secondes;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const modele::Config config = config_exemple();
  const fs::path racine = fs::temp_directory_path() / fmt::format("orisande-banc-{}", ::getpid());

  fmt::print(
      "| délai par réponse | une connexion ouverte coûte | documents | connexions à froid | froid, document par "
      "document | froid, d'avance | chaud | froid − chaud (d'avance) |\n|---|---|---|---|---|---|---|---|\n");
  const fs::path donnees = test::copier_donnees_demo(racine / "api");
  for (const int delai_ms : {100, 300}) {
    for (const bool poignee_de_main : {false, true}) {
      test::ServeurApi serveur(donnees);
      serveur.retarder_chaque_reponse(std::chrono::milliseconds(delai_ms));
      if (poignee_de_main) serveur.retarder_chaque_connexion(std::chrono::milliseconds(delai_ms));
      std::vector<double> froids, chauds;
      int documents = 0, connexions = 0;
      for (int r = 0; r < repetitions; ++r) {
        const fs::path cache = racine / fmt::format("{}-{}-{}", delai_ms, poignee_de_main, r);
        const commandes::Etat etat = etat_pour(serveur.base(), cache);
        const int requetes_avant = serveur.requetes_total(), connexions_avant = serveur.connexions();
        froids.push_back(
            chronometrer([&] { return slides::construire_deck(config, etat.acces, etat.dossier_configuration); }));
        documents = serveur.requetes_total() - requetes_avant;
        connexions = serveur.connexions() - connexions_avant;
        chauds.push_back(
            chronometrer([&] { return slides::construire_deck(config, etat.acces, etat.dossier_configuration); }));
      }
      // La référence : la construction qui attend chaque document avant de demander le suivant.
      const commandes::Etat etat_sequentiel =
          etat_pour(serveur.base(), racine / fmt::format("{}-{}-sequentiel", delai_ms, poignee_de_main));
      const double sequentiel = chronometrer(
          [&] { return slides::construire_deck(config, std::nullopt, contenu::source_api(etat_sequentiel.acces)); });
      const double froid = mediane(froids), chaud = mediane(chauds);
      const double delai = delai_ms / 1000.0;
      fmt::print(
          "| {} ms | {} | {} | {} | {:.2f} s ({:.1f} allers-retours) | {:.3f} s | {:.3f} s | {:.3f} s = {:.2f} "
          "allers-retours |\n",
          delai_ms, poignee_de_main ? "un aller-retour" : "rien", documents, connexions, sequentiel, sequentiel / delai,
          froid, chaud, froid - chaud, (froid - chaud) / delai);
    }
  }
  std::error_code ec;
  fs::remove_all(racine, ec);
  return 0;
}
