#include "commun/utf8.hpp"

namespace orisande::commun {

namespace {

// Ce que l'octet de tête annonce : longueur de la séquence (0 si l'octet ne peut pas commencer
// une séquence) et bornes du deuxième octet. Les bornes suivent la table 3-7 d'Unicode
// (formes les plus courtes, pas de surrogats).
struct Tete {
  std::size_t longueur = 0;
  unsigned char bas = 0x80;
  unsigned char haut = 0xBF;
};

Tete lire_tete(unsigned char c) {
  if (c < 0x80) return {1};
  if (c >= 0xC2 && c <= 0xDF) return {2};
  if (c >= 0xE0 && c <= 0xEF)
    return {3, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
  if (c >= 0xF0 && c <= 0xF4)
    return {4, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
  return {};
}

// Nombre d'octets valides de la séquence qui commence en `i` : sa longueur quand elle est
// complète et valide, sinon la longueur du plus long préfixe possible (au moins 1).
std::size_t prefixe_valide(std::string_view s, std::size_t i, const Tete& tete) {
  std::size_t k = 1;
  for (; k < tete.longueur && i + k < s.size(); ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? tete.bas : 0x80) || c > (k == 1 ? tete.haut : 0xBF)) break;
  }
  return k;
}

// Longueur de la séquence valide qui commence en `i`, ou 0 si elle est invalide ou tronquée.
std::size_t sequence_valide(std::string_view s, std::size_t i) {
  const Tete tete = lire_tete(static_cast<unsigned char>(s[i]));
  if (tete.longueur == 0) return 0;
  return prefixe_valide(s, i, tete) == tete.longueur ? tete.longueur : 0;
}

// Longueur de la partie invalide à remplacer par un seul U+FFFD : le plus long préfixe
// d'une séquence possible (pratique recommandée par Unicode, celle des décodeurs usuels).
std::size_t partie_invalide(std::string_view s, std::size_t i) {
  const Tete tete = lire_tete(static_cast<unsigned char>(s[i]));
  return tete.longueur == 0 ? 1 : prefixe_valide(s, i, tete);
}

}  // namespace

std::size_t sequence_utf8_valide(std::string_view octets, std::size_t i) { return sequence_valide(octets, i); }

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
  // Chaque suite de séquences valides est recopiée d'un bloc, à la partie invalide qui la suit.
  std::size_t debut = 0;
  for (std::size_t i = 0; i < octets.size();) {
    if (static_cast<unsigned char>(octets[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = sequence_valide(octets, i);
    if (n > 0) {
      i += n;
      continue;
    }
    sortie.append(octets.substr(debut, i - debut));
    sortie.append("\xEF\xBF\xBD");
    i += partie_invalide(octets, i);
    debut = i;
  }
  sortie.append(octets.substr(debut));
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
