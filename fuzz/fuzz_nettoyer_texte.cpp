// `nettoyer_texte` (textes de l'API : échappements, entités, balises, blancs) et `forme_comparable`,
// sur un texte quelconque (octets invalides compris).
//
// Vérifie : aucune exception ; le texte nettoyé est de l'UTF-8 valide, sans tabulation ni espace
// insécable, sans double espace, sans espace contre un saut de ligne, sans blanc aux bouts, sans
// balise « <…> » restante ; sur un texte fait d'ASCII, d'espaces insécables et de caractères
// ordinaires (ni blancs ni contrôles Unicode), il est exactement celui d'un nettoyage écrit ici à
// part, sans expression régulière ; la forme comparable ne garde que « a »–« z » et « 0 »–« 9 »,
// et sur un texte ASCII ce sont ses lettres en minuscules et ses chiffres.

#include <cstdint>

#include "commun/utf8.hpp"
#include "outils_fuzz.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

std::u32string decoder(std::string_view t) {
  std::u32string sortie;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t n = textes::longueur_premier_caractere(t.substr(i));
    sortie.push_back(textes::premier_caractere(t.substr(i, n)));
    i += n;
  }
  return sortie;
}

std::string encoder(const std::u32string& t) {
  std::string sortie;
  for (const char32_t c : t) {
    if (c < 0x80) {
      sortie += static_cast<char>(c);
    } else if (c < 0x800) {
      sortie += static_cast<char>(0xC0 | (c >> 6));
      sortie += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      sortie += static_cast<char>(0xE0 | (c >> 12));
      sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      sortie += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      sortie += static_cast<char>(0xF0 | (c >> 18));
      sortie += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      sortie += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return sortie;
}

// Les caractères dont le nettoyage écrit ici connaît le sort : ASCII, U+00A0, et les caractères
// qui ne sont ni des blancs ni des contrôles dans aucune des définitions en usage.
bool connu(char32_t c) {
  if (c < 0x80 || c == 0xA0) return true;
  if (c < 0xA0) return false;
  if (c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x206F) || c == 0x3000 || c == 0xFEFF) return false;
  return true;
}

bool blanc(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }

std::u32string remplacer(const std::u32string& t, std::u32string_view cherche, std::u32string_view par) {
  std::u32string sortie;
  std::size_t i = 0;
  for (;;) {
    const auto j = t.find(cherche, i);
    if (j == std::u32string::npos) break;
    sortie.append(t, i, j - i);
    sortie.append(par);
    i = j + cherche.size();
  }
  sortie.append(t, i);
  return sortie;
}

// Le nettoyage, étape par étape, sans expression régulière.
std::string nettoyage_attendu(std::u32string t) {
  t = remplacer(t, U"\\'", U"'");
  t = remplacer(t, U"\\n", U"\n");
  t = remplacer(t, U"&apos;", U"'");
  t = remplacer(t, U"&#39;", U"'");
  t = remplacer(t, U"&quot;", U"\"");
  t = remplacer(t, U"&nbsp;", U" ");
  t = remplacer(t, U"&lt;", U"<");
  t = remplacer(t, U"&gt;", U">");
  t = remplacer(t, U"&amp;", U"&");

  std::u32string a;  // <br\s*/?>, sans casse → saut de ligne
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '<' && i + 2 < t.size() && (t[i + 1] | 0x20) == 'b' && (t[i + 2] | 0x20) == 'r') {
      std::size_t j = i + 3;
      while (j < t.size() && blanc(t[j])) ++j;
      if (j < t.size() && t[j] == '/') ++j;
      if (j < t.size() && t[j] == '>') {
        a += '\n';
        i = j + 1;
        continue;
      }
    }
    a += t[i++];
  }

  std::u32string b;  // <[^>]+> retiré
  for (std::size_t i = 0; i < a.size();) {
    if (a[i] == '<' && i + 1 < a.size() && a[i + 1] != '>') {
      const auto j = a.find('>', i + 1);
      if (j != std::u32string::npos) {
        i = j + 1;
        continue;
      }
    }
    b += a[i++];
  }

  std::u32string c;  // [ \t\xa0]+ → une espace
  for (std::size_t i = 0; i < b.size();) {
    if (b[i] == ' ' || b[i] == '\t' || b[i] == 0xA0) {
      while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == 0xA0)) ++i;
      c += ' ';
      continue;
    }
    c += b[i++];
  }

  std::u32string d;  // « ?\n ? » → saut de ligne
  for (std::size_t i = 0; i < c.size();) {
    std::size_t j = i;
    if (c[j] == ' ' && j + 1 < c.size() && c[j + 1] == '\n') ++j;
    if (c[j] == '\n') {
      ++j;
      if (j < c.size() && c[j] == ' ') ++j;
      d += '\n';
      i = j;
      continue;
    }
    d += c[i++];
  }

  std::size_t debut = 0, fin = d.size();
  while (debut < fin && blanc(d[debut])) ++debut;
  while (fin > debut && blanc(d[fin - 1])) --fin;
  return encoder(d.substr(debut, fin - debut));
}

void essayer(std::string_view entree) {
  const std::string propre = textes::nettoyer_texte(entree);
  FUZZ_VERIFIER(commun::utf8_valide(propre), "UTF-8 invalide");
  FUZZ_VERIFIER(propre.find('\t') == std::string::npos, cite(propre));
  FUZZ_VERIFIER(propre.find("\u00a0") == std::string::npos, cite(propre));
  FUZZ_VERIFIER(propre.find("  ") == std::string::npos, cite(propre));
  FUZZ_VERIFIER(propre.find(" \n") == std::string::npos && propre.find("\n ") == std::string::npos, cite(propre));
  FUZZ_VERIFIER(textes::rogner(propre) == propre, cite(propre));
  for (std::size_t i = propre.find('<'); i != std::string::npos; i = propre.find('<', i + 1)) {
    const auto j = propre.find('>', i + 1);
    FUZZ_VERIFIER(j == std::string::npos || j == i + 1, "balise restante dans " + cite(propre));
  }

  const std::u32string caracteres = decoder(commun::utf8_avec_remplacement(entree));
  bool tous_connus = true;
  for (const char32_t c : caracteres) tous_connus = tous_connus && connu(c);
  if (tous_connus) {
    const std::string attendu = nettoyage_attendu(caracteres);
    FUZZ_VERIFIER(propre == attendu, cite(propre) + " au lieu de " + cite(attendu));
  }

  const std::string forme = textes::forme_comparable(entree);
  bool ascii = true;
  std::string attendue;
  for (const char c : entree) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (c >= 'A' && c <= 'Z') attendue += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) attendue += c;
  }
  for (const char c : forme) FUZZ_VERIFIER((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'), cite(forme));
  if (ascii) FUZZ_VERIFIER(forme == attendue, cite(forme) + " au lieu de " + cite(attendue));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
