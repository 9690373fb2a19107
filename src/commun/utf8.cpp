#include "commun/utf8.hpp"

namespace orisande::commun {

namespace {

// Longueur de la séquence valide qui commence en `i`, ou 0 si elle est invalide.
// Les bornes suivent la table 3-7 d'Unicode (formes les plus courtes, pas de surrogats).
std::size_t sequence_valide(std::string_view s, std::size_t i) {
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = octet(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char bas = 0x80, haut = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) bas = 0xA0;
    if (c == 0xED) haut = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) bas = 0x90;
    if (c == 0xF4) haut = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) {
    // Séquence tronquée : on vérifie quand même les octets présents pour la longueur de la partie invalide.
    return 0;
  }
  const unsigned char c1 = octet(i + 1);
  if (c1 < bas || c1 > haut) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    const unsigned char ck = octet(i + k);
    if (ck < 0x80 || ck > 0xBF) return 0;
  }
  return n;
}

// Longueur de la partie invalide à remplacer par un seul U+FFFD : le plus long préfixe
// d'une séquence possible (pratique recommandée par Unicode, celle des décodeurs usuels).
std::size_t partie_invalide(std::string_view s, std::size_t i) {
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = octet(i);
  std::size_t n = 0;
  unsigned char bas = 0x80, haut = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) bas = 0xA0;
    if (c == 0xED) haut = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) bas = 0x90;
    if (c == 0xF4) haut = 0x8F;
  } else {
    return 1;
  }
  std::size_t k = 1;
  for (; k < n && i + k < s.size(); ++k) {
    const unsigned char ck = octet(i + k);
    const unsigned char b = k == 1 ? bas : 0x80;
    const unsigned char h = k == 1 ? haut : 0xBF;
    if (ck < b || ck > h) break;
  }
  return k;
}

}  // namespace

bool utf8_valide(std::string_view octets) {
  for (std::size_t i = 0; i < octets.size();) {
    const std::size_t n = sequence_valide(octets, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_avec_remplacement(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size());
  for (std::size_t i = 0; i < octets.size();) {
    const std::size_t n = sequence_valide(octets, i);
    if (n > 0) {
      sortie.append(octets.substr(i, n));
      i += n;
    } else {
      sortie.append("\xEF\xBF\xBD");
      i += partie_invalide(octets, i);
    }
  }
  return sortie;
}

std::size_t nombre_caracteres(std::string_view texte) {
  std::size_t n = 0;
  for (const char c : texte) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace orisande::commun
