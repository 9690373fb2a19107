// XML d'une slide (`xml_slide`) pour des textes quelconques : l'entrée donne le genre de la slide,
// la présence d'un logo, la taille du texte, puis, séparés par des octets nuls, la couleur du
// jour, les textes du pied (paroisse, date, section, repère) et ceux du contenu (les suivants
// d'une slide bilingue sont ses paragraphes, en alternance français et malgache).
//
// Vérifie : aucune exception ; la partie XML est bien formée (libxml2, espaces de noms compris) ;
// chaque texte donné se retrouve dans un « a:t », privé des seuls caractères que XML interdit ; les
// identifiants de formes sont 1 puis 3, 4, 5… sans trou ni doublon ; les positions, tailles et
// corps de texte sont des entiers écrits en chiffres.

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>

#include "commun/utf8.hpp"
#include "modele/deck.hpp"
#include "outils_fuzz.hpp"
#include "pptx/paquet.hpp"
#include "pptx/xml_slide.hpp"
#include "textes/unicode.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

// Le texte tel qu'un lecteur XML doit le retrouver : sans les caractères interdits en XML 1.0.
std::string sans_interdits(std::string_view texte) {
  std::string sortie;
  for (std::size_t i = 0; i < texte.size();) {
    const std::size_t n = textes::longueur_premier_caractere(texte.substr(i));
    const char32_t c = textes::premier_caractere(texte.substr(i, n));
    const bool interdit = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    if (!interdit) sortie.append(texte.substr(i, n));
    i += n;
  }
  return sortie;
}

struct Lecture {
  std::vector<std::string> textes;
  std::vector<std::string> identifiants;
  std::vector<std::string> nombres;  // valeurs de x, y, cx, cy, sz
  bool dans_texte = false;
};

// La lecture se fait au fil du texte (SAX) : sans arbre à construire puis à défaire, le contrôle
// coûte trois fois moins, et le lecteur vérifie la même bonne forme.
void debut_element(void* contexte, const xmlChar* nom, const xmlChar* /*prefixe*/, const xmlChar* /*espace*/,
                   int /*nb_espaces*/, const xmlChar** /*espaces*/, int nb_attributs, int /*nb_par_defaut*/,
                   const xmlChar** attributs) {
  auto& l = *static_cast<Lecture*>(static_cast<xmlParserCtxtPtr>(contexte)->_private);
  const std::string_view element(reinterpret_cast<const char*>(nom));
  l.dans_texte = element == "t";
  if (l.dans_texte) l.textes.emplace_back();
  for (int i = 0; i < nb_attributs; ++i) {
    const xmlChar* const* a =
        attributs + (std::ptrdiff_t{5} * i);  // nom, préfixe, espace de noms, début et fin de la valeur
    const std::string_view attribut(reinterpret_cast<const char*>(a[0]));
    const std::string valeur(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
    if (element == "cNvPr" && attribut == "id") l.identifiants.push_back(valeur);
    if (attribut == "x" || attribut == "y" || attribut == "cx" || attribut == "cy" || attribut == "sz") {
      l.nombres.push_back(valeur);
    }
  }
}

void fin_element(void* contexte, const xmlChar* /*nom*/, const xmlChar* /*prefixe*/, const xmlChar* /*espace*/) {
  static_cast<Lecture*>(static_cast<xmlParserCtxtPtr>(contexte)->_private)->dans_texte = false;
}

void caracteres(void* contexte, const xmlChar* texte, int longueur) {
  auto& l = *static_cast<Lecture*>(static_cast<xmlParserCtxtPtr>(contexte)->_private);
  if (l.dans_texte) l.textes.back().append(reinterpret_cast<const char*>(texte), static_cast<std::size_t>(longueur));
}

void silence(void* /*contexte*/, const xmlError* /*erreur*/) {}

// Lit `xml` ; faux quand il n'est pas bien formé (espaces de noms compris).
bool lire_xml(const std::string& xml, Lecture& l) {
  xmlParserCtxtPtr contexte = xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()));
  if (!contexte) return false;
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = debut_element;
  sax.endElementNs = fin_element;
  sax.characters = caracteres;
  sax.cdataBlock = caracteres;
  sax.serror = reinterpret_cast<xmlStructuredErrorFunc>(silence);
  *contexte->sax = sax;
  contexte->_private = &l;
  xmlCtxtUseOptions(contexte, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlParseDocument(contexte);
  const bool bien_forme = contexte->wellFormed && contexte->nsWellFormed;
  if (contexte->myDoc) xmlFreeDoc(contexte->myDoc);
  xmlFreeParserCtxt(contexte);
  return bien_forme;
}

bool entier(std::string_view t) {
  if (t.starts_with('-')) t.remove_prefix(1);
  return !t.empty() && std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; });
}

void essayer(std::string_view entree) {
  if (entree.size() < 2) return;
  const auto genre = static_cast<unsigned char>(entree[0]);
  const auto taille = static_cast<unsigned char>(entree[1]);
  std::vector<std::string> champs;
  for (const auto m : fuzz::morceaux(entree.substr(2))) champs.push_back(commun::utf8_avec_remplacement(m));
  std::size_t suivant = 0;
  const auto champ = [&]() -> std::string { return suivant < champs.size() ? champs[suivant++] : std::string(); };

  modele::Deck deck;
  const std::string couleur = pptx::couleur_accent(champ());
  deck.paroisse = champ();
  deck.date_fr = champ();
  modele::Slide slide;
  slide.section_fr = champ();
  slide.section_mg = champ();
  slide.pied = champ();
  if (genre & 4) {
    modele::Logo logo;
    logo.mime = "image/png";
    logo.extension = "png";
    logo.octets = "logo";
    logo.px_largeur = 400;
    logo.px_hauteur = 100;
    logo.largeur = 1.8;
    logo.hauteur = 0.45;
    deck.logo = logo;
  }
  switch (genre & 3) {
    case 0: {
      modele::Couverture c;
      for (auto* t : {&c.titre_fr, &c.titre_mg, &c.sous_fr, &c.sous_mg, &c.date_fr, &c.date_mg, &c.theme, &c.couleur,
                      &c.paroisse}) {
        *t = champ();
      }
      slide.contenu = c;
      break;
    }
    case 1: {
      modele::Section s;
      for (auto* t : {&s.fr, &s.mg, &s.sous_fr, &s.sous_mg}) *t = champ();
      slide.contenu = s;
      break;
    }
    case 2: {
      modele::TitreCantique t;
      t.numero = taille * 7u;
      for (auto* x : {&t.titre_fr, &t.titre_mg, &t.auteur, &t.detail_fr, &t.detail_mg}) *x = champ();
      slide.contenu = t;
      break;
    }
    default: {
      modele::Bilingue b;
      for (auto* t : {&b.entete_fr, &b.entete_mg, &b.sous_fr, &b.sous_mg}) *t = champ();
      b.taille = taille;
      b.genre = "lecture";
      for (std::uint32_t k = 0; suivant < champs.size(); ++k) {
        modele::Paragraphe p;
        p.texte = champ();
        p.style = static_cast<modele::StyleParagraphe>(k % 4);
        if (p.style == modele::StyleParagraphe::verset && k % 8 != 2) p.numero = k;
        (k % 2 == 0 ? b.fr : b.mg).push_back(std::move(p));
      }
      slide.contenu = b;
      break;
    }
  }
  deck.slides.push_back(slide);

  const std::string xml = pptx::xml_slide(deck, deck.slides[0], 0, couleur);
  Lecture lu;
  if (!lire_xml(xml, lu)) fuzz::echec(__FILE__, __LINE__, "XML bien formé", xml);

  // Les morceaux en trop d'une slide qui n'est pas bilingue ne sont pas des textes de la slide,
  // pas plus que la couleur.
  for (std::size_t i = 1; i < suivant; ++i) {
    const std::string voulu = sans_interdits(champs[i]);
    if (voulu.empty()) continue;
    bool trouve = false;
    for (const auto& t : lu.textes) trouve = trouve || t.find(voulu) != std::string::npos;
    FUZZ_VERIFIER(trouve, "texte " + std::to_string(i) + " perdu : " + cite(voulu) + "\n" + xml);
  }
  FUZZ_VERIFIER(!lu.identifiants.empty() && lu.identifiants[0] == "1", xml);
  for (std::size_t i = 1; i < lu.identifiants.size(); ++i) {
    FUZZ_VERIFIER(lu.identifiants[i] == std::to_string(i + 2), "identifiant " + lu.identifiants[i] + "\n" + xml);
  }
  for (const auto& n : lu.nombres) FUZZ_VERIFIER(entier(n), "nombre " + cite(n) + "\n" + xml);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  xmlInitParser();
  // Le contrôle lui-même : un préfixe non déclaré, une esperluette nue, un retour chariot relu.
  const std::string espaces = R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")";
  Lecture l1, l2, l3;
  if (lire_xml("<a:t>x</a:t>", l1) || lire_xml("<a:t" + espaces + ">&</a:t>", l2) ||
      !lire_xml("<a:t" + espaces + ">a\rb&#13;c</a:t>", l3) || l3.textes != std::vector<std::string>{"a\nb\rc"}) {
    fuzz::echec(__FILE__, __LINE__, "contrôle du XML", "le lecteur SAX ne voit pas ce qu'il doit voir");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
