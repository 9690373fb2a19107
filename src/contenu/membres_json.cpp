/*
 * Reads JSON of uncertain shape without throwing: a mismatch gives a null pointer, empty text,
 * false or no value. `membre` is the basic lookup, and the text, flag and path readers build on
 * it. Returned pointers refer into the caller's document and own nothing, so they last only as
 * long as it does.
 */
#include "contenu/membres_json.hpp"

#include <algorithm>

namespace orisande::contenu {

const Json* membre(const Json& objet, std::string_view nom) {
  if (!objet.is_object()) return nullptr;
  const auto it = objet.find(nom);
  return it == objet.end() ? nullptr : &*it;
}

std::string texte_membre(const Json& objet, std::string_view nom) {
  const Json* v = membre(objet, nom);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

namespace {

// Un jeton de pointeur : « ~1 » vaut « / », « ~0 » vaut « ~ » ; tout autre « ~ » est une faute.
std::optional<std::string> decoder_jeton(std::string_view jeton) {
  std::string sortie;
  for (std::size_t i = 0; i < jeton.size(); ++i) {
    if (jeton[i] != '~') {
      sortie.push_back(jeton[i]);
      continue;
    }
    if (i + 1 >= jeton.size()) return std::nullopt;
    if (jeton[i + 1] == '0') {
      sortie.push_back('~');
    } else if (jeton[i + 1] == '1') {
      sortie.push_back('/');
    } else {
      return std::nullopt;
    }
    // Skips the second character of the escape. As decoding is a single pass, "~01" gives "~1" and
    // not "/".
    ++i;
  }
  return sortie;
}

// Un indice de tableau : « 0 » ou des chiffres sans zéro de tête.
std::optional<std::size_t> indice(std::string_view jeton, std::size_t taille) {
  if (jeton.empty() || (jeton.size() > 1 && jeton[0] == '0')) return std::nullopt;
  std::size_t n = 0;
  for (const char c : jeton) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
    // Checked after each digit, so a very long number stops early instead of overflowing. In an
    // empty array no index passes.
    if (n >= taille) return std::nullopt;
  }
  return n;
}

}  // namespace

const Json* pointe(const Json& racine, std::string_view pointeur) {
  if (pointeur.empty()) return &racine;
  if (pointeur.front() != '/') return nullptr;
  const Json* courant = &racine;
  std::size_t debut = 1;
  while (true) {
    // A missing "/" is brought back to the end of the text, which marks the last token. For "/a/0"
    // the tokens end at 2, then at 4, the size, and the value is returned.
    const std::size_t fin = std::min(pointeur.find('/', debut), pointeur.size());
    const auto jeton = decoder_jeton(pointeur.substr(debut, fin - debut));
    if (!jeton) return nullptr;
    if (courant->is_object()) {
      courant = membre(*courant, *jeton);
    } else if (courant->is_array()) {
      const auto i = indice(*jeton, courant->size());
      courant = i ? &(*courant)[*i] : nullptr;
    } else {
      courant = nullptr;
    }
    if (!courant) return nullptr;
    if (fin == pointeur.size()) return courant;
    debut = fin + 1;
  }
}

std::string texte_pointe(const Json& racine, std::string_view pointeur) {
  const Json* v = pointe(racine, pointeur);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool drapeau(const Json& objet, std::string_view nom) {
  const Json* v = membre(objet, nom);
  return v && v->is_boolean() && v->get<bool>();
}

std::optional<std::uint64_t> entier_non_negatif(const Json& valeur) {
  // Tested first because the integer test also accepts unsigned values, and those above the signed
  // 64-bit range would not survive the signed reading.
  if (valeur.is_number_unsigned()) return valeur.get<std::uint64_t>();
  if (valeur.is_number_integer() && valeur.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(valeur.get<std::int64_t>());
  }
  return std::nullopt;
}

}  // namespace orisande::contenu
