// Documents de liturgie (« LIT ») et de catéchisme (« KAT ») de l'API : l'entrée porte LIT en
// français, LIT en malgache, KAT en français, KAT en malgache, puis la variante du credo, séparés
// par des octets nuls. Les corps sont lus comme `requete_api` les lit, puis un texte liturgique
// (choisi par la longueur de la variante) est tiré par `texte_de_la_liturgie`.
//
// Vérifie : aucune exception ; chaque ligne rendue est non vide, en UTF-8 valide, sans saut de
// ligne, sans blanc aux bouts ; le credo et le Notre Père ont au plus une ligne par langue (le credo,
// jamais introductive) ; la fin d'un chant commence à une ligne
// introductive quand il en a une ; les échecs sont les textes connus.

#include <array>
#include <cstdint>

#include "commun/utf8.hpp"
#include "contenu/liturgie.hpp"
#include "outils_fuzz.hpp"
#include "textes/unicode.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

constexpr std::string_view intro = "§";

void verifier_lignes(const std::vector<std::string>& lignes, std::string_view cle) {
  for (const auto& l : lignes) {
    FUZZ_VERIFIER(commun::utf8_valide(l), std::string(cle));
    FUZZ_VERIFIER(l.find('\n') == std::string::npos, cite(l));
    FUZZ_VERIFIER(!l.empty(), std::string(cle) + " : ligne vide");
    FUZZ_VERIFIER(textes::rogner(l) == l, cite(l));
  }
}

void essayer(std::string_view entree) {
  const auto parts = fuzz::morceaux(entree);
  // Chaque corps n'est lu qu'à sa première demande : le Notre Père ne lit que le catéchisme.
  const std::map<std::string, std::string_view> corps = {
      {"LIT/fr/0", fuzz::morceau(parts, 0)},
      {"LIT/mg/0", fuzz::morceau(parts, 1)},
      {"KAT/fr/2", fuzz::morceau(parts, 2)},
      {"KAT/mg/2", fuzz::morceau(parts, 3)},
  };
  std::map<std::string, Resultat<Json>> documents;
  const contenu::ObtenirLiturgie obtenir = [&](std::string_view texte, std::string_view langue, unsigned numero) {
    const std::string chemin = fmt::format("{}/{}/{}", texte, langue, numero);
    const auto it = corps.find(chemin);
    if (it == corps.end()) fuzz::echec(__FILE__, __LINE__, "document inattendu", chemin);
    auto lu = documents.find(chemin);
    if (lu == documents.end()) lu = documents.emplace(chemin, fuzz::document_api(it->second)).first;
    return lu->second;
  };
  const std::string variante(fuzz::morceau(parts, 4));

  // Un texte par exécution, choisi par la longueur de la variante : les sept reviennent sans
  // cesse, et chaque exécution reste courte.
  static constexpr std::array<std::string_view, 7> cles = {
      "priere_introductive", "priere_finale", "chant_evangile", "chant_offrande",
      "confession_de_foi",   "notre_pere",    "inconnu"};
  const std::string_view cle = cles[variante.size() % cles.size()];
  const auto texte = contenu::texte_de_la_liturgie(obtenir, cle, variante);
  if (!texte) {
    const std::string& e = texte.error();
    FUZZ_VERIFIER(
        e.starts_with("Sous-section « ") || e.starts_with("ligne ") || e == "Texte liturgique inconnu : inconnu",
        cite(e));
    if (cle == "inconnu") FUZZ_VERIFIER(e == "Texte liturgique inconnu : inconnu", cite(e));
    return;
  }
  FUZZ_VERIFIER(cle != "inconnu", "texte inconnu accepté");
  verifier_lignes(texte->fr, cle);
  verifier_lignes(texte->mg, cle);
  if (cle == "confession_de_foi" || cle == "notre_pere") {
    FUZZ_VERIFIER(texte->fr.size() <= 1 && texte->mg.size() <= 1, std::string(cle));
  }
  if (cle == "confession_de_foi") {
    for (const auto* langue : {&texte->fr, &texte->mg}) {
      for (const auto& l : *langue) FUZZ_VERIFIER(!l.starts_with(intro), cite(l));
    }
  }
  if (cle == "chant_evangile" || cle == "chant_offrande") {
    for (const auto* langue : {&texte->fr, &texte->mg}) {
      bool introductive = false;
      for (const auto& l : *langue) introductive = introductive || l.starts_with(intro);
      if (introductive) FUZZ_VERIFIER(langue->front().starts_with(intro), cite(langue->front()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
