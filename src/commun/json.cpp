#include "commun/json.hpp"

#include <locale.h>  // NOLINT(modernize-deprecated-headers) : newlocale et locale_t (POSIX) sont déclarés là

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "commun/utf8.hpp"

namespace orisande::commun {

namespace {

// Une faute trouvée : où (octet du texte) et quoi.
struct Faute {
  std::size_t position = 0;
  std::string description;
};

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool chiffre(char c) { return c >= '0' && c <= '9'; }

int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// La valeur des 4 chiffres hexadécimaux qui commencent en `i`, ou -1.
long quatre_hexa(std::string_view t, std::size_t i) {
  if (i + 4 > t.size()) return -1;
  long v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int h = valeur_hexa(t[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Imbrication la plus profonde acceptée, bien au-delà de tout document du programme ou de l'API :
// au-delà, toute copie ou écriture (récursives) du document ferait déborder la pile.
constexpr std::size_t profondeur_max = 512;

bool surrogat_haut(long v) { return v >= 0xD800 && v <= 0xDBFF; }
bool surrogat_bas(long v) { return v >= 0xDC00 && v <= 0xDFFF; }

// Un surrogat haut en `i` (sur « \uD8xx ») suivi d'un bas : la paire est complète.
bool paire_complete(std::string_view t, std::size_t i) {
  return i + 12 <= t.size() && t[i + 6] == '\\' && t[i + 7] == 'u' && surrogat_bas(quatre_hexa(t, i + 8));
}

// Le lecteur de contrôle : ne sert qu'à décrire la faute d'un texte que la bibliothèque a
// refusé. Il est itératif (une pile) : une imbrication très profonde ne fait pas déborder la pile.
class Controle {
 public:
  explicit Controle(std::string_view t) : t_(t) {}

  std::optional<Faute> premiere_faute() {
    if (t_.starts_with("\xEF\xBB\xBF")) i_ = 3;  // marque d'ordre des octets, tolérée au début
    sauter_blancs();
    if (i_ >= t_.size()) return Faute{i_, "document vide"};
    enum class Attente {
      valeur,
      valeur_ou_fin_tableau,
      valeur_apres_virgule,
      cle_ou_fin_objet,
      cle_apres_virgule,
      deux_points,
      suite
    };
    Attente attente = Attente::valeur;
    std::size_t virgule = 0;
    for (;;) {
      sauter_blancs();
      const bool fin = i_ >= t_.size();
      const char c = fin ? '\0' : t_[i_];
      switch (attente) {
        case Attente::valeur_ou_fin_tableau:
          if (c == ']') {
            ++i_;
            pile_.pop_back();
            attente = Attente::suite;
            continue;
          }
          [[fallthrough]];
        case Attente::valeur:
        case Attente::valeur_apres_virgule:
          if (attente == Attente::valeur_apres_virgule && c == ']') return Faute{virgule, "virgule en trop"};
          if (fin) return Faute{i_, "fin du texte inattendue : une valeur manque"};
          if (c == '{' || c == '[') {
            if (pile_.size() == profondeur_max) {
              return Faute{i_, fmt::format("imbrication trop profonde (plus de {} niveaux)", profondeur_max)};
            }
            pile_.push_back(c);
            ++i_;
            attente = c == '{' ? Attente::cle_ou_fin_objet : Attente::valeur_ou_fin_tableau;
            continue;
          }
          if (auto f = valeur_simple()) return f;
          attente = Attente::suite;
          continue;
        case Attente::cle_ou_fin_objet:
          if (c == '}') {
            ++i_;
            pile_.pop_back();
            attente = Attente::suite;
            continue;
          }
          if (c != '"')
            return Faute{
                i_, fin ? "fin du texte inattendue : un membre manque" : "nom de membre attendu (entre guillemets)"};
          if (auto f = texte()) return f;
          attente = Attente::deux_points;
          continue;
        case Attente::cle_apres_virgule:
          if (c == '}') return Faute{virgule, "virgule en trop"};
          if (c != '"')
            return Faute{i_, fin ? "fin du texte inattendue : un membre manque" : "membre attendu après la virgule"};
          if (auto f = texte()) return f;
          attente = Attente::deux_points;
          continue;
        case Attente::deux_points:
          if (c != ':')
            return Faute{i_, fin ? "fin du texte inattendue" : "deux-points attendu après le nom du membre"};
          ++i_;
          attente = Attente::valeur;
          continue;
        case Attente::suite:
          if (pile_.empty()) {
            if (!fin) return Faute{i_, "texte en trop après la fin du document"};
            return std::nullopt;
          }
          if (c == ',') {
            virgule = i_++;
            attente = pile_.back() == '{' ? Attente::cle_apres_virgule : Attente::valeur_apres_virgule;
            continue;
          }
          if (pile_.back() == '{') {
            if (c == '}') {
              ++i_;
              pile_.pop_back();
              continue;
            }
            return Faute{i_, fin ? "fin du texte inattendue : accolade fermante manquante"
                                 : "virgule ou accolade fermante attendue"};
          }
          if (c == ']') {
            ++i_;
            pile_.pop_back();
            continue;
          }
          return Faute{
              i_, fin ? "fin du texte inattendue : crochet fermant manquant" : "virgule ou crochet fermant attendu"};
      }
    }
  }

 private:
  void sauter_blancs() {
    while (i_ < t_.size() && blanc(t_[i_])) ++i_;
  }

  // Un texte, un nombre ou un mot (true, false, null) en `i_`.
  std::optional<Faute> valeur_simple() {
    const char c = t_[i_];
    if (c == '"') return texte();
    if (c == '-' || chiffre(c)) return nombre();
    for (const std::string_view mot : {"true", "false", "null"}) {
      if (mot[0] != c) continue;
      if (t_.substr(i_, mot.size()) != mot) return Faute{i_, "mot inconnu (true, false ou null attendu)"};
      i_ += mot.size();
      return std::nullopt;
    }
    return Faute{i_, "valeur attendue"};
  }

  std::optional<Faute> texte() {
    ++i_;  // le guillemet ouvrant
    while (i_ < t_.size()) {
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return std::nullopt;
      }
      if (c < 0x20) return Faute{i_, "caractère de contrôle dans un texte (à échapper)"};
      if (c == '\\') {
        if (auto f = echappement()) return f;
        continue;
      }
      if (c >= 0x80) {
        const std::size_t n = sequence_utf8_valide(t_, i_);
        if (n == 0) return Faute{i_, "octets qui ne sont pas de l'UTF-8 valide"};
        i_ += n;
        continue;
      }
      ++i_;
    }
    return Faute{i_, "fin du texte inattendue : guillemet fermant manquant"};
  }

  std::optional<Faute> echappement() {
    const std::size_t debut = i_;
    if (i_ + 1 >= t_.size()) return Faute{debut, "fin du texte inattendue : guillemet fermant manquant"};
    const char e = t_[i_ + 1];
    if (e != 'u') {
      if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return Faute{debut, "séquence d'échappement invalide"};
      }
      i_ += 2;
      return std::nullopt;
    }
    const long v = quatre_hexa(t_, i_ + 2);
    if (v < 0) return Faute{debut, "séquence \\u invalide (quatre chiffres hexadécimaux attendus)"};
    if (surrogat_haut(v) && paire_complete(t_, i_)) {
      i_ += 12;
      return std::nullopt;
    }
    if (surrogat_haut(v) || surrogat_bas(v)) return Faute{debut, "séquence \\u isolée (moitié d'une paire UTF-16)"};
    i_ += 6;
    return std::nullopt;
  }

  std::optional<Faute> nombre() {
    const std::size_t debut = i_;
    Faute mal_ecrit{debut, "nombre mal écrit"};
    if (t_[i_] == '-') ++i_;
    if (i_ >= t_.size() || !chiffre(t_[i_])) return mal_ecrit;
    if (t_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < t_.size() && chiffre(t_[i_])) ++i_;
    }
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      if (i_ >= t_.size() || !chiffre(t_[i_])) return mal_ecrit;
      while (i_ < t_.size() && chiffre(t_[i_])) ++i_;
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (i_ >= t_.size() || !chiffre(t_[i_])) return mal_ecrit;
      while (i_ < t_.size() && chiffre(t_[i_])) ++i_;
    }
    // Lu dans la locale « C » : celle de l'utilisateur peut attendre une virgule décimale.
    static const locale_t locale_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string morceau(t_.substr(debut, i_ - debut));
    if (std::isinf(strtod_l(morceau.c_str(), nullptr, locale_c))) return Faute{debut, "nombre hors limites"};
    return std::nullopt;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::vector<char> pile_;
};

// « ligne {}, colonne {} » de l'octet `position` : colonnes en caractères, à partir de 1.
std::string position_lisible(std::string_view t, std::size_t position) {
  const std::string_view avant = t.substr(0, std::min(position, t.size()));
  std::size_t ligne = 1;
  std::size_t debut_ligne = 0;
  for (std::size_t i = 0; i < avant.size(); ++i) {
    if (avant[i] == '\n') {
      ++ligne;
      debut_ligne = i + 1;
    }
  }
  const std::size_t colonne = nombre_caracteres(avant.substr(debut_ligne)) + 1;
  return fmt::format("ligne {}, colonne {}", ligne, colonne);
}

// Vrai quand les crochets et accolades (hors des textes) s'imbriquent au-delà de `profondeur_max`.
bool trop_profond(std::string_view t) {
  std::size_t profondeur = 0;
  bool dans_texte = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (dans_texte) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        dans_texte = false;
      }
    } else if (c == '"') {
      dans_texte = true;
    } else if (c == '[' || c == '{') {
      if (++profondeur > profondeur_max) return true;
    } else if ((c == ']' || c == '}') && profondeur > 0) {
      --profondeur;
    }
  }
  return false;
}

}  // namespace

std::string faute_de_syntaxe_json(std::string_view texte) {
  const auto faute = Controle(texte).premiere_faute();
  if (!faute) return {};
  return fmt::format("{} : {}", position_lisible(texte, faute->position), faute->description);
}

Resultat<Json> lire_json(std::string_view texte) {
  // La bibliothèque lit sans peine une imbrication sans fin ; c'est ensuite qu'elle casserait.
  if (trop_profond(texte)) {
    std::string description = faute_de_syntaxe_json(texte);
    if (description.empty()) description = "document JSON invalide";
    return erreur(std::move(description));
  }
  try {
    return Json::parse(texte);
  } catch (const Json::exception&) {
    // Les textes de la bibliothèque sont en anglais et recopient les octets fautifs : la
    // description vient du contrôle, qui situe la même faute.
    std::string description = faute_de_syntaxe_json(texte);
    if (description.empty()) description = "document JSON invalide";
    return erreur(std::move(description));
  }
}

std::string remplacer_surrogats_isoles(std::string texte) {
  // Hors d'un texte JSON, une barre oblique inverse est une faute de syntaxe : chacune ouvre donc
  // un échappement, et il n'est pas besoin de savoir où commencent les textes.
  std::size_t i = texte.find('\\');
  while (i != std::string::npos && i + 1 < texte.size()) {
    std::size_t suite = i + 2;
    if (texte[i + 1] == 'u') {
      const long v = quatre_hexa(texte, i + 2);
      if (surrogat_haut(v) && paire_complete(texte, i)) {
        suite = i + 12;
      } else if (surrogat_haut(v) || surrogat_bas(v)) {
        texte.replace(i + 2, 4, "FFFD");
        suite = i + 6;
      }
    }
    i = texte.find('\\', suite);
  }
  return texte;
}

}  // namespace orisande::commun
