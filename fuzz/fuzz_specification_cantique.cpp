// Spécification de cantique (« 515 », « 13:1 », « 9:1-2 ») et liste de numéros de strophes,
// lue par `lire_specification`.
//
// Vérifie : aucune exception ; un choix lu n'est jamais vide et ne dépasse pas
// `strophes_choisies_max` numéros ; l'échec est l'un des trois textes connus (le premier
// recopie la saisie) ; sur un texte ASCII, le résultat est exactement celui d'une lecture écrite
// ici à part, sans expression régulière ; un résultat réécrit « n:a,b,… » se relit à l'identique.

#include <cstdint>
#include <optional>

#include "commun/utf8.hpp"
#include "contenu/cantiques.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

bool blanc_ascii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool chiffre(char c) { return c >= '0' && c <= '9'; }

// Takes digits only: an empty text, a sign or a blank gives no value, while leading zeros pass.
std::optional<std::uint32_t> entier(std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (const char c : t) {
    if (!chiffre(c)) return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit accumulator cannot overflow however long the text is: 4294967295 passes, 4294967296
    // is refused.
    if (v > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

// La lecture d'une spécification ASCII, écrite sans expression régulière.
Resultat<contenu::Specification> reference(std::string_view spec) {
  const auto illisible = [&] {
    return erreur("Cantique illisible : « " + std::string(spec) + " » (attendu : 515, 13:1 ou 9:1-2)");
  };
  std::size_t i = 0;
  while (i < spec.size() && blanc_ascii(spec[i])) ++i;
  const std::size_t debut_numero = i;
  while (i < spec.size() && chiffre(spec[i])) ++i;
  if (i == debut_numero) return illisible();
  const std::string_view numero = spec.substr(debut_numero, i - debut_numero);
  while (i < spec.size() && blanc_ascii(spec[i])) ++i;
  std::optional<std::string_view> choix;
  if (i < spec.size() && (spec[i] == ':' || spec[i] == '/')) {
    const std::string_view reste = spec.substr(i + 1);
    // "13:" is refused here, whereas "13: " goes on, yields no piece and ends as number 13 without
    // a choice.
    if (reste.empty()) return illisible();
    // The characters are checked before any number is converted, so "99999999999:x" reports an
    // unreadable spec, not an invalid number. The order decides which error text is compared.
    for (const char c : reste) {
      if (!chiffre(c) && !blanc_ascii(c) && c != ',' && c != '-') return illisible();
    }
    choix = reste;
  } else if (i != spec.size()) {
    return illisible();
  }
  contenu::Specification s;
  const auto n = entier(numero);
  // The number holds at least one digit and nothing else by now, so only a value above 32 bits
  // fails.
  if (!n) return erreur("numéro invalide");
  s.numero = *n;
  if (!choix) return s;
  std::vector<std::uint32_t> strophes;
  std::size_t debut = 0;
  // k runs up to size() inclusive so that the end of the text closes the last piece: "1-2,4" gives
  // "1-2", then "4".
  for (std::size_t k = 0; k <= choix->size(); ++k) {
    if (k < choix->size() && (*choix)[k] != ',' && !blanc_ascii((*choix)[k])) continue;
    const std::string_view piece = choix->substr(debut, k - debut);
    debut = k + 1;
    if (piece.empty()) continue;
    std::optional<std::uint32_t> premier, dernier;
    // The split is at the first hyphen, so "1-2-3" fails on "2-3". Blanks separate pieces, so "1 -
    // 3" contains a lone "-", which fails too.
    if (const auto tiret = piece.find('-'); tiret != std::string_view::npos) {
      premier = entier(piece.substr(0, tiret));
      dernier = entier(piece.substr(tiret + 1));
    } else {
      premier = dernier = entier(piece);
    }
    if (!premier || !dernier) return erreur("strophe invalide");
    // A reversed range adds nothing and is not an error: "13:3-1" reads like "13".
    if (*premier > *dernier) continue;
    // The count is computed in 64 bits, as 0-4294967295 would wrap to 0 in 32, and tested before
    // the list grows.
    if (std::uint64_t{*dernier} - *premier + 1 + strophes.size() > contenu::strophes_choisies_max) {
      return erreur("strophe invalide");
    }
    // With a 32-bit counter, a range ending at 4294967295 would never leave the loop.
    for (std::uint64_t v = *premier; v <= *dernier; ++v) strophes.push_back(static_cast<std::uint32_t>(v));
  }
  // An empty list leaves the choice unset, matching the check in essayer that a choice present is
  // not empty. Order and repeats are kept.
  if (!strophes.empty()) s.strophes = std::move(strophes);
  return s;
}

std::string decrire(const Resultat<contenu::Specification>& r) {
  if (!r) return "erreur " + cite(r.error());
  std::string t = std::to_string(r->numero);
  if (const auto& strophes = r->strophes) {
    t += ":";
    for (const auto n : *strophes) t += std::to_string(n) + ",";
  }
  return t;
}

// Two failures are equal only when their texts match, so the kind of refusal is compared as well.
bool memes(const Resultat<contenu::Specification>& a, const Resultat<contenu::Specification>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return a.error() == b.error();
  return a->numero == b->numero && a->strophes == b->strophes;
}

void essayer(std::string_view spec) {
  const auto lu = contenu::lire_specification(spec);
  if (lu) {
    if (const auto& strophes = lu->strophes) {
      FUZZ_VERIFIER(!strophes->empty(), "choix vide");
      FUZZ_VERIFIER(strophes->size() <= contenu::strophes_choisies_max, std::to_string(strophes->size()));
      std::string texte = std::to_string(lu->numero) + ":";
      // Ranges come back expanded: "9:1-2" is rewritten as "9:1,2" and must give the same list.
      for (std::size_t k = 0; k < strophes->size(); ++k) texte += (k ? "," : "") + std::to_string((*strophes)[k]);
      FUZZ_VERIFIER(memes(contenu::lire_specification(texte), lu), texte);
    } else {
      FUZZ_VERIFIER(memes(contenu::lire_specification(std::to_string(lu->numero)), lu), decrire(lu));
    }
  } else {
    const std::string& e = lu.error();
    FUZZ_VERIFIER(e == "numéro invalide" || e == "strophe invalide" ||
                      e == "Cantique illisible : « " + std::string(spec) + " » (attendu : 515, 13:1 ou 9:1-2)",
                  cite(e));
  }
  // The reference knows only ASCII blanks, so other inputs get just the checks above.
  bool ascii = true;
  for (const char c : spec) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    const auto attendu = reference(spec);
    FUZZ_VERIFIER(memes(lu, attendu), cite(spec) + " : lu " + decrire(lu) + ", attendu " + decrire(attendu));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
