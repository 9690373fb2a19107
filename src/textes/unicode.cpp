/*
 * Wraps ICU so that callers work in UTF-8 while case mapping and normalization run on UTF-16.
 * Those operations share one path: decode, convert into a buffer that can grow once, encode back;
 * an ICU failure there is thrown as std::runtime_error. Trimming and first-character queries
 * instead walk the UTF-8 bytes directly, without allocating. No state is kept between calls.
 */
#include "textes/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace orisande::textes {

namespace {

std::u16string vers_utf16(std::string_view texte) {
  if (texte.empty()) return {};
  // The extra unit leaves room for the terminating NUL; the final resize drops it and the unused
  // tail.
  std::u16string sortie(texte.size() + 1, u'\0');
  int32_t longueur = 0;
  UErrorCode code = U_ZERO_ERROR;
  // Chaque octet donne au plus une unité UTF-16 : la taille suffit toujours.
  u_strFromUTF8WithSub(sortie.data(), static_cast<int32_t>(sortie.size()), &longueur, texte.data(),
                       static_cast<int32_t>(texte.size()), 0xFFFD, nullptr, &code);
  if (U_FAILURE(code)) throw std::runtime_error(u_errorName(code));
  sortie.resize(static_cast<std::size_t>(longueur));
  return sortie;
}

std::string vers_utf8(const std::u16string& texte) {
  if (texte.empty()) return {};
  // Three bytes per unit is the worst case: a surrogate pair takes two units but only four bytes,
  // and a lone surrogate becomes U+FFFD, which takes three.
  std::string sortie((texte.size() * 3) + 1, '\0');
  int32_t longueur = 0;
  UErrorCode code = U_ZERO_ERROR;
  u_strToUTF8WithSub(sortie.data(), static_cast<int32_t>(sortie.size()), &longueur, texte.data(),
                     static_cast<int32_t>(texte.size()), 0xFFFD, nullptr, &code);
  if (U_FAILURE(code)) throw std::runtime_error(u_errorName(code));
  sortie.resize(static_cast<std::size_t>(longueur));
  return sortie;
}

// Applique une conversion ICU de la forme (dest, capacité, source, longueur, locale, erreur),
// en agrandissant la destination quand ICU signale qu'elle est trop petite.
template <class Conversion>
std::string convertir(std::string_view texte, Conversion conversion) {
  const std::u16string source = vers_utf16(texte);
  if (source.empty()) return {};
  std::u16string dest(source.size() + 16, u'\0');
  // The first pass may only measure. Twenty "ß" in upper case start with room for 36 units but
  // need 40: ICU reports 40, the buffer grows to 41, and the second pass succeeds.
  for (int essai = 0; essai < 2; ++essai) {
    // Reset on each pass, because ICU functions do nothing when handed a code that already signals
    // failure.
    UErrorCode code = U_ZERO_ERROR;
    const int32_t n = conversion(dest.data(), static_cast<int32_t>(dest.size()), source.data(),
                                 static_cast<int32_t>(source.size()), &code);
    if (code == U_BUFFER_OVERFLOW_ERROR) {
      dest.assign(static_cast<std::size_t>(n) + 1, u'\0');
      continue;
    }
    if (U_FAILURE(code)) throw std::runtime_error(u_errorName(code));
    dest.resize(static_cast<std::size_t>(n));
    return vers_utf8(dest);
  }
  throw std::runtime_error("conversion Unicode impossible");
}

// Le caractère qui commence à l'octet `i` (-1 s'il est mal formé) ; `i` passe au suivant.
UChar32 caractere_suivant(const char* octets, int32_t& i, int32_t longueur) {
  // `i` must be below `longueur` on entry: U8_NEXT reads the first byte without checking, which is
  // why callers rule out empty text.
  UChar32 c = 0;
  // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions,readability-simplify-subscript-expr) : macro d'ICU
  U8_NEXT(octets, i, longueur, c);
  return c;
}

}  // namespace

std::string minuscules(std::string_view texte) {
  return convertir(texte, [](UChar* d, int32_t cap, const UChar* s, int32_t n, UErrorCode* e) {
    return u_strToLower(d, cap, s, n, "", e);  // "" : la locale racine, jamais celle du processus
  });
}

std::string majuscules(std::string_view texte) {
  return convertir(texte, [](UChar* d, int32_t cap, const UChar* s, int32_t n, UErrorCode* e) {
    return u_strToUpper(d, cap, s, n, "", e);
  });
}

std::string decomposition_canonique(std::string_view texte) {
  UErrorCode code = U_ZERO_ERROR;
  // This instance is a singleton owned by ICU and must not be closed, so the lambda can simply
  // capture the pointer.
  const UNormalizer2* nfd = unorm2_getNFDInstance(&code);
  if (U_FAILURE(code)) throw std::runtime_error(u_errorName(code));
  return convertir(texte, [nfd](UChar* d, int32_t cap, const UChar* s, int32_t n, UErrorCode* e) {
    return unorm2_normalize(nfd, s, n, d, cap, e);
  });
}

// This property includes the no-break space U+00A0 but not the zero-width space U+200B.
bool espace_blanc(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

std::size_t longueur_premier_caractere(std::string_view texte) {
  if (texte.empty()) return 0;
  int32_t i = 0;
  // A UTF-8 character has at most four bytes, so a longer text need not be examined further.
  caractere_suivant(texte.data(), i, static_cast<int32_t>(std::min<std::size_t>(texte.size(), 4)));
  return static_cast<std::size_t>(i);
}

char32_t premier_caractere(std::string_view texte) {
  // Zero is also the result for text that starts with a NUL character; only the length tells the
  // two apart.
  if (texte.empty()) return 0;
  int32_t i = 0;
  const UChar32 c = caractere_suivant(texte.data(), i, static_cast<int32_t>(std::min<std::size_t>(texte.size(), 4)));
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::string_view rogner(std::string_view texte) {
  const auto* octets = texte.data();
  const auto longueur = static_cast<int32_t>(texte.size());
  int32_t debut = 0;
  while (debut < longueur) {
    // Reading through a copy keeps `debut` before the character that stops the loop; a malformed
    // sequence stops it too and is kept.
    int32_t i = debut;
    const UChar32 c = caractere_suivant(octets, i, longueur);
    if (c < 0 || !espace_blanc(static_cast<char32_t>(c))) break;
    debut = i;
  }
  int32_t fin = longueur;
  while (fin > debut) {
    int32_t i = fin;
    UChar32 c = 0;
    // `debut` bounds the backward read, so the tail scan never re-enters the trimmed head. For the
    // bytes C2 A0 C3 A9 20, `debut` is 2 and `fin` drops from 5 to 4, leaving "é".
    U8_PREV(octets, debut, i, c);
    if (c < 0 || !espace_blanc(static_cast<char32_t>(c))) break;
    fin = i;
  }
  // The view shares the caller's bytes, which must outlive it; all-blank text gives an empty view,
  // as `debut` has already reached the end.
  return texte.substr(static_cast<std::size_t>(debut), static_cast<std::size_t>(fin - debut));
}

}  // namespace orisande::textes
