/*
 * Compiles regular expressions with PCRE2 and runs them over UTF-8 text to search, list or replace
 * matches. Compilation produces two programs per pattern, one for free searching and one that must
 * cover the whole subject. Searches of both kinds end in the same low-level step, which turns
 * PCRE2's offsets into a Correspondance. Listing repeats that step along the subject, and
 * replacement rebuilds the text from the finished list. Matching errors travel back as Resultat
 * values, while a failed allocation of a PCRE2 context or match data throws.
 */
#include "textes/regex.hpp"

// Must come before pcre2.h: it selects the 8-bit functions, which is why positions and lengths
// here count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>
#include <stdexcept>

#include <fmt/format.h>

namespace orisande::textes {

namespace {

std::string message_pcre2(int code) {
  PCRE2_UCHAR tampon[256];
  // A negative result means PCRE2 has no complete text for this code, so the number itself is
  // reported.
  if (pcre2_get_error_message(code, tampon, sizeof tampon) < 0) return fmt::format("erreur {}", code);
  return reinterpret_cast<const char*>(tampon);
}

struct LiberateurCode {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct LiberateurDonnees {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// Longueur en octets du caractère UTF-8 qui commence par `octet` (sujet déjà vérifié).
std::size_t longueur_caractere(unsigned char octet) {
  // Only the lead byte is examined: 0xC3, which starts « é », is below 0xE0 and gives 2. A
  // continuation byte would also give 2, so callers must stand on a character boundary.
  if (octet < 0x80) return 1;
  if (octet >= 0xF0) return 4;
  if (octet >= 0xE0) return 3;
  return 2;
}

}  // namespace

struct Motif::Compile {
  std::unique_ptr<pcre2_code, LiberateurCode> code;
};

namespace {

Resultat<std::unique_ptr<pcre2_code, LiberateurCode>> compiler_pcre2(std::string_view motif, std::uint32_t options) {
  int code_erreur = 0;
  PCRE2_SIZE position = 0;
  // Le saut de ligne est le seul LF, quel que soit le réglage de construction de PCRE2 :
  // « . » refuse seulement « \n ».
  std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> contexte(
      pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
  if (!contexte) throw std::bad_alloc();
  pcre2_set_newline(contexte.get(), PCRE2_NEWLINE_LF);
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(motif.data()), motif.size(),
                    options | PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &code_erreur, &position, contexte.get());
  if (!code) {
    return erreur(fmt::format("motif « {} » invalide (position {}) : {}", motif, position, message_pcre2(code_erreur)));
  }
  // Sans JIT l'interpréteur reste correct, seulement plus lent : un échec n'est pas fatal.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return std::unique_ptr<pcre2_code, LiberateurCode>(code);
}

}  // namespace

Motif::Motif(std::string source, std::shared_ptr<const Compile> compile, std::shared_ptr<const Compile> entier)
    : source_(std::move(source)), compile_(std::move(compile)), entier_(std::move(entier)) {}

Resultat<Motif> Motif::compiler(std::string_view motif, std::uint32_t options_pcre2) {
  // The bare pattern goes first so that a syntax error reports its position in the text as
  // written, not shifted by the « (?: » added below.
  auto simple = compiler_pcre2(motif, options_pcre2);
  if (!simple) return erreur(simple.error());
  // La version « texte entier » : ancrée au début, et « \z » exige la fin réelle du sujet.
  auto entier = compiler_pcre2(fmt::format("(?:{})\\z", motif), options_pcre2 | PCRE2_ANCHORED);
  if (!entier) return erreur(entier.error());
  auto c1 = std::make_shared<Compile>();
  // Ownership moves into shared blocks, so copies of a Motif share the compiled programs instead
  // of recompiling them.
  c1->code = std::move(*simple);
  auto c2 = std::make_shared<Compile>();
  c2->code = std::move(*entier);
  return Motif(std::string(motif), std::move(c1), std::move(c2));
}

Motif::Motif(std::string_view motif, std::uint32_t options_pcre2) {
  auto m = compiler(motif, options_pcre2);
  if (!m) throw std::logic_error(m.error());
  *this = std::move(*m);
}

// Les données de correspondance d'un motif compilé : une recherche de toutes les correspondances
// les reprend d'une correspondance à la suivante au lieu d'en créer pour chacune.
struct Motif::Donnees {
  // Sized from the pattern's own group count, so a successful match never returns 0 for lack of
  // room. Use it with the program it was created from.
  explicit Donnees(const Compile& c) : donnees(pcre2_match_data_create_from_pattern(c.code.get(), nullptr)) {
    if (!donnees) throw std::bad_alloc();
  }
  std::unique_ptr<pcre2_match_data, LiberateurDonnees> donnees;
};

Resultat<std::optional<Correspondance>> Motif::executer(const Compile& c, std::string_view sujet, std::size_t depuis,
                                                        bool sujet_verifie) {
  if (depuis > sujet.size()) return std::optional<Correspondance>{};
  Donnees donnees(c);
  return executer(c, donnees, sujet, depuis, sujet_verifie);
}

Resultat<std::optional<Correspondance>> Motif::executer(const Compile& c, Donnees& d, std::string_view sujet,
                                                        std::size_t depuis, bool sujet_verifie) {
  // A start equal to the size is still allowed, since an empty match can sit at the very end;
  // beyond it, PCRE2 would report an error instead of no match.
  if (depuis > sujet.size()) return std::optional<Correspondance>{};
  pcre2_match_data* donnees = d.donnees.get();
  // Skipping the check on invalid UTF-8 is undefined behaviour in PCRE2, so pass true only once
  // this same subject has been checked.
  const std::uint32_t options = sujet_verifie ? PCRE2_NO_UTF_CHECK : 0;
  const int rc = pcre2_match(c.code.get(), reinterpret_cast<PCRE2_SPTR>(sujet.data()), sujet.size(), depuis, options,
                             donnees, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::optional<Correspondance>{};
  if (rc < 0) return erreur(fmt::format("expression régulière : {}", message_pcre2(rc)));

  const PCRE2_SIZE* v = pcre2_get_ovector_pointer(donnees);
  // On success rc is the highest participating group plus one, not the number of groups. For «
  // (a)|(b)|(c) » on « b », rc is 3: group 1 is unset, group 2 holds « b », and group 3 is past
  // rc. The list still gets four entries, so indexes match the pattern's numbering.
  std::uint32_t nb_groupes = 0;
  pcre2_pattern_info(c.code.get(), PCRE2_INFO_CAPTURECOUNT, &nb_groupes);
  Correspondance r;
  r.debut = v[0];
  r.fin = v[1];
  r.groupes.reserve(nb_groupes + 1);
  for (std::uint32_t i = 0; i <= nb_groupes; ++i) {
    // Au-delà de `rc` (ou avec PCRE2_UNSET), le groupe n'a pas participé.
    const std::size_t debut = 2 * static_cast<std::size_t>(i);
    if (static_cast<int>(i) >= rc || v[debut] == PCRE2_UNSET) {
      r.groupes.emplace_back(std::nullopt);
    } else {
      r.groupes.emplace_back(sujet.substr(v[debut], v[debut + 1] - v[debut]));
    }
  }
  return r;
}

Resultat<std::optional<Correspondance>> Motif::chercher(std::string_view sujet, std::size_t depuis) const {
  return executer(*compile_, sujet, depuis, false);
}

Resultat<bool> Motif::trouve(std::string_view sujet) const {
  auto r = chercher(sujet);
  if (!r) return erreur(r.error());
  return r->has_value();
}

Resultat<std::optional<Correspondance>> Motif::correspondance_entiere(std::string_view sujet) const {
  return executer(*entier_, sujet, 0, false);
}

Resultat<std::vector<Correspondance>> Motif::toutes(std::string_view sujet) const {
  std::vector<Correspondance> liste;
  std::size_t position = 0;
  bool verifie = false;
  // Set only by non-empty matches. With « a* » on « baa », the empty match at 0 is kept, 1 to 3 is
  // kept and recorded, then the empty match at 3 is dropped. At the end of the subject the next
  // position becomes 4, which stops the loop.
  std::optional<std::size_t> fin_precedente;
  Donnees donnees(*compile_);
  while (position <= sujet.size()) {
    auto r = executer(*compile_, donnees, sujet, position, verifie);
    if (!r) return erreur(r.error());
    verifie = true;  // le premier appel a contrôlé l'UTF-8 de tout le sujet
    if (!r->has_value()) break;
    Correspondance c = std::move(**r);
    if (c.debut == c.fin) {
      // Une correspondance vide avance d'un caractère entier, jamais au milieu d'une séquence UTF-8.
      const std::size_t suivant =
          c.fin < sujet.size() ? c.fin + longueur_caractere(static_cast<unsigned char>(sujet[c.fin])) : c.fin + 1;
      if (fin_precedente != c.fin) liste.push_back(std::move(c));
      position = suivant;
    } else {
      fin_precedente = c.fin;
      position = c.fin;
      liste.push_back(std::move(c));
    }
  }
  return liste;
}

Resultat<std::string> Motif::remplacer_tout(
    std::string_view sujet, const std::function<std::string(const Correspondance&)>& remplacement) const {
  auto liste = toutes(sujet);
  if (!liste) return erreur(liste.error());
  std::string resultat;
  resultat.reserve(sujet.size());
  // End of the last match already copied. The subtraction below cannot wrap because the matches
  // arrive in order without overlap. Replacing « a* » by « - » in « baa » gives « - », then « b-
  // », hence « -b- ».
  std::size_t position = 0;
  for (const Correspondance& c : *liste) {
    resultat.append(sujet.substr(position, c.debut - position));
    resultat += remplacement(c);
    position = c.fin;
  }
  resultat.append(sujet.substr(position));
  return resultat;
}

Resultat<std::string> Motif::remplacer_tout(std::string_view sujet, std::string_view remplacement) const {
  return remplacer_tout(sujet, [remplacement](const Correspondance&) { return std::string(remplacement); });
}

}  // namespace orisande::textes
