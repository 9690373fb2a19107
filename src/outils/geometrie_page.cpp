// Écrit le module de géométrie de la page (ui/js/geometrie.js) d'après la géométrie des slides,
// en points de slide arrondis au dixième : l'aperçu dessine avec les nombres de l'export. Il y
// ajoute les couleurs des slides (dont l'accent d'un deck qui ne porte pas le sien) et leur
// apparence : police, style de chaque zone, textes fixes.
// Usage : orisande-geometrie-page SORTIE.js

#include <cstdio>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "outils/module_js.hpp"
#include "slides/apparence.hpp"
#include "slides/couleurs.hpp"
#include "slides/geometrie.hpp"

namespace {

namespace g = orisande::slides::geometrie;

std::string nombre(double points) {
  std::string s = fmt::format("{:.1f}", points);
  // The suffix test guarantees at least two characters, so the subtraction cannot wrap around.
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

// The two overloads let callers ignore the unit a constant is declared in. Inches are converted to
// points before rounding, so half an inch gives 36; rounding first would lose precision.
std::string pt(g::Pouces p) { return nombre(p.points().valeur); }
std::string pt(g::Points p) { return nombre(p.valeur); }

namespace a = orisande::slides::apparence;

using orisande::outils::texte_js;

// Yields one property line, indented for a zone nested inside a group. The name is inserted bare
// as a key, so it must be a valid JavaScript identifier, while the tint name is quoted by
// texte_js. The two flags print as true or false, which JavaScript reads directly. The call to
// a::nom must stay qualified because the parameter nom hides the function.
std::string style(const char* nom, const a::Style& s) {
  return fmt::format("    {}: {{ taille: {}, gras: {}, italique: {}, teinte: {} }},\n", nom, nombre(s.taille), s.gras,
                     s.italique, texte_js(a::nom(s.teinte)));
}

// Each side is rounded on its own, so x plus width may differ slightly from the rounded right
// edge: 10.04 and 10.04 give 10 and 10, while their sum, 20.08, would round to 20.1.
std::string boite(const g::Boite& b) {
  return fmt::format("{{ x: {}, y: {}, largeur: {}, hauteur: {} }}", pt(b.x), pt(b.y), pt(b.largeur), pt(b.hauteur));
}

}  // namespace

// Exit codes: 2 for a wrong argument count, otherwise whatever ecrire_module returns, 0 on success
// and 1 when writing fails.
int main(int argc, char** argv) {
  // argc counts the program name too, so exactly one argument is accepted.
  if (argc != 2) {
    std::cerr << "usage : orisande-geometrie-page SORTIE.js\n";
    return 2;
  }
  // The whole module is assembled in memory and the output file is opened only by the last call,
  // so a wrong command line leaves an existing file untouched.
  std::string js;
  js += "// Généré à la construction depuis la géométrie des slides du programme : ne pas modifier.\n";
  js += "// Toutes les longueurs sont en points de slide (1 pouce = 72 points).\n\n";
  js += "export const GEOMETRIE = Object.freeze({\n";
  // Lines that go through fmt::format double their braces to get literal ones; the strings
  // appended directly keep single braces. Moving text from one form to the other means changing
  // the braces.
  js += fmt::format("  slide: {{ largeur: {}, hauteur: {} }},\n", pt(g::largeur_slide), pt(g::hauteur_slide));
  js += fmt::format("  marge: {},\n", pt(g::marge));
  js += "  couverture: {\n";
  js += fmt::format("    sous_titre: {},\n", boite(g::couverture::sous_titre));
  js += fmt::format("    titre_fr: {},\n", boite(g::couverture::titre_fr));
  js += fmt::format("    titre_mg: {},\n", boite(g::couverture::titre_mg));
  js += fmt::format("    barre: {},\n", boite(g::couverture::barre));
  js += fmt::format("    date: {},\n", boite(g::couverture::date));
  js += fmt::format("    theme: {},\n", boite(g::couverture::theme));
  js += fmt::format("    couleur: {},\n", boite(g::couverture::couleur));
  js += fmt::format("    paroisse: {},\n", boite(g::couverture::paroisse));
  js += "  },\n  section: {\n";
  js += fmt::format("    fr: {},\n", boite(g::section::fr));
  js += fmt::format("    mg: {},\n", boite(g::section::mg));
  js += fmt::format("    barre: {},\n", boite(g::section::barre));
  js += fmt::format("    sous_titre: {},\n", boite(g::section::sous_titre));
  js += "  },\n  titre_cantique: {\n";
  js += fmt::format("    etiquette: {},\n", boite(g::titre_cantique::etiquette));
  js += fmt::format("    numero: {},\n", boite(g::titre_cantique::numero));
  js += fmt::format("    barre: {},\n", boite(g::titre_cantique::barre));
  js += fmt::format("    titre_mg: {},\n", boite(g::titre_cantique::titre_mg));
  js += fmt::format("    titre_fr: {},\n", boite(g::titre_cantique::titre_fr));
  js += fmt::format("    detail: {},\n", boite(g::titre_cantique::detail));
  js += fmt::format("    auteur: {},\n", boite(g::titre_cantique::auteur));
  js += "  },\n  bilingue: {\n";
  js += fmt::format("    entete_fr: {},\n", boite(g::bilingue::entete_fr));
  js += fmt::format("    entete_mg: {},\n", boite(g::bilingue::entete_mg));
  js += fmt::format("    ecart_logo: {},\n", pt(g::bilingue::ecart_logo));
  js += fmt::format("    barre: {},\n", boite(g::bilingue::barre));
  js += fmt::format("    separateur: {},\n", boite(g::bilingue::separateur));
  js += fmt::format("    colonne_fr: {},\n", boite(g::bilingue::colonne_fr));
  js += fmt::format("    colonne_mg: {},\n", boite(g::bilingue::colonne_mg));
  // This is printed without pt, so it keeps its own decimals: a value of 1.25 would stay 1.25,
  // where nombre would leave a single decimal.
  js += fmt::format("    interligne: {},\n", g::bilingue::interligne);
  js += fmt::format("    espace_apres: {},\n", pt(g::bilingue::espace_apres));
  js += fmt::format("    espace_apres_ligne: {},\n", pt(g::bilingue::espace_apres_ligne));
  js += fmt::format("    retrait_intro: {},\n", pt(g::bilingue::retrait_intro));
  js += fmt::format("    retrait_numero: {},\n", pt(g::bilingue::retrait_numero));
  js += fmt::format("    plancher_intro: {},\n", pt(g::bilingue::plancher_intro));
  js += fmt::format("    plancher_numero: {},\n", pt(g::bilingue::plancher_numero));
  js += "  },\n  logo: {\n";
  js += fmt::format("    haut: {},\n", pt(g::logo::haut));
  js += fmt::format("    bord_droit: {},\n", pt(g::logo::bord_droit));
  js += "  },\n  pied: {\n";
  js += fmt::format("    gauche: {},\n", boite(g::pied::gauche));
  js += fmt::format("    centre: {},\n", boite(g::pied::centre));
  js += fmt::format("    droite: {},\n", boite(g::pied::droite));
  js += fmt::format("    taille_depart: {},\n", pt(g::pied::taille_depart));
  js += fmt::format("    taille_minimale: {},\n", pt(g::pied::taille_minimale));
  // The value comes from the estimation namespace although it is published under pied, and it too
  // skips the rounding to a tenth.
  js += fmt::format("    chasse: {},\n", g::estimation::chasse_pied);
  js += "  },\n});\n\n";
  js += "export const COULEURS = Object.freeze({\n";
  namespace c = orisande::slides::couleurs;
  // The list type is deduced from its elements, so every pair must have the same type: a colour
  // constant declared with another type would stop this from compiling. The first member becomes
  // the JavaScript key, and the list order is the output order.
  for (const auto& [nom, valeur] : {std::pair{"accent_par_defaut", c::accent_par_defaut}, std::pair{"titre", c::titre},
                                    std::pair{"texte", c::texte}, std::pair{"gris", c::gris},
                                    std::pair{"indication", c::indication}, std::pair{"separateur", c::separateur}}) {
    // The leading # is added here because the constants hold the hexadecimal digits alone; adding
    // it to a constant would double it.
    js += fmt::format("  {}: \"#{}\",\n", nom, valeur);
  }
  js += "});\n\n";
  js += "export const APPARENCE = Object.freeze({\n";
  // Texts go through texte_js, which supplies the quotes and escapes quotes and backslashes, so
  // the format string must not add quotes of its own.
  js += fmt::format("  police: {},\n", texte_js(a::police));
  js += fmt::format("  entre_langues: {},\n", texte_js(a::entre_langues));
  js += fmt::format("  marque_intro: {},\n", texte_js(a::marque_intro));
  // For the cover, section and hymn title groups, the style keys repeat the box keys of GEOMETRIE,
  // except barre, which has a box but no style. A renamed zone has to change in both objects.
  js += "  couverture: {\n";
  js += style("sous_titre", a::couverture::sous_titre);
  js += style("titre_fr", a::couverture::titre_fr);
  js += style("titre_mg", a::couverture::titre_mg);
  js += style("date", a::couverture::date);
  js += style("theme", a::couverture::theme);
  js += style("couleur", a::couverture::couleur);
  js += style("paroisse", a::couverture::paroisse);
  js += "  },\n  section: {\n";
  js += style("fr", a::section::fr);
  js += style("mg", a::section::mg);
  js += style("sous_titre", a::section::sous_titre);
  js += "  },\n  titre_cantique: {\n";
  js += fmt::format("    texte_etiquette: {},\n", texte_js(a::titre_cantique::texte_etiquette));
  js += style("etiquette", a::titre_cantique::etiquette);
  js += style("numero", a::titre_cantique::numero);
  js += style("titre_mg", a::titre_cantique::titre_mg);
  js += style("titre_fr", a::titre_cantique::titre_fr);
  js += style("detail", a::titre_cantique::detail);
  js += style("auteur", a::titre_cantique::auteur);
  js += "  },\n  bilingue: {\n";
  // Here the keys differ from the geometry: the boxes are split by language, entete_fr and
  // entete_mg, while the styles are split into entete and sous_entete.
  js += style("entete", a::bilingue::entete);
  js += style("sous_entete", a::bilingue::sous_entete);
  js += "  },\n});\n";
  return orisande::outils::ecrire_module(argv[1], js);
}
