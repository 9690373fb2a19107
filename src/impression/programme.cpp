#include "impression/programme.hpp"

#include <optional>
#include <variant>

#include <fmt/format.h>

#include "impression/document_pdf.hpp"
#include "impression/en_tete.hpp"

namespace orisande::impression {

namespace {

constexpr double taille_normale = 11;
constexpr double taille_plancher = 7;
// La colonne des noms d'étapes ; les cantiques et les lectures s'alignent à sa droite.
constexpr double largeur_noms = 0.40 * largeur_utile;
constexpr double goutiere = 10;
constexpr double largeur_details = largeur_utile - largeur_noms - goutiere;

Police serif(double taille, bool italique = false, bool gras = false) {
  return {Famille::serif, taille, italique, gras};
}
Police sans(double taille, bool italique = false, bool gras = false) { return {Famille::sans, taille, italique, gras}; }

// Une ligne du programme : une étape (noms à gauche, détails à droite) ou un titre de section.
struct Ligne {
  std::string nom_fr;
  std::string nom_mg;
  std::vector<Morceau> details;
  bool section = false;
};

// Le premier contenu d'une étape dit son genre : la couverture n'est pas une étape du programme
// (elle en est l'en-tête), un intercalaire en ouvre une partie.
const modele::Contenu* premier_contenu(const modele::Deck& deck, const modele::EntreePlan& e) {
  return e.index < deck.slides.size() ? &deck.slides[e.index].contenu : nullptr;
}

std::vector<Ligne> lignes_du_culte(const modele::Deck& deck, double taille) {
  std::vector<Ligne> lignes;
  for (const auto& e : deck.plan) {
    const modele::Contenu* contenu = premier_contenu(deck, e);
    if (contenu && std::holds_alternative<modele::Couverture>(*contenu)) continue;
    Ligne l;
    l.nom_fr = e.fr;
    l.nom_mg = e.mg;
    if (contenu && std::holds_alternative<modele::Section>(*contenu)) {
      l.section = true;
    } else if (e.cantique) {
      const auto& c = *e.cantique;
      l.nom_fr = c.libelle_fr;
      std::string annonce = fmt::format("Hira {}", c.numero);
      if (const auto strophes = strophes_annoncees(c.strophes); !strophes.empty()) annonce += " · " + strophes;
      l.details.push_back({annonce, serif(taille, false, true)});
      // Les titres, un peu plus petits que le numéro qu'on cherche des yeux.
      const double petite = taille * 0.85;
      if (!c.titre_fr.empty()) l.details.push_back({"  " + c.titre_fr, serif(petite)});
      if (!c.titre_mg.empty()) {
        l.details.push_back({c.titre_fr.empty() ? "  " : " · ", serif(petite)});
        l.details.push_back({c.titre_mg, serif(petite, true)});
      }
    } else if (e.lecture) {
      l.nom_fr = e.lecture->libelle_fr;
      l.details.push_back({e.lecture->reference_fr, serif(taille)});
      if (!e.lecture->reference_mg.empty()) {
        l.details.push_back({" · ", serif(taille)});
        l.details.push_back({e.lecture->reference_mg, serif(taille, true)});
      }
    }
    lignes.push_back(std::move(l));
  }
  return lignes;
}

// Un élément posé : ses blocs et leur place relative, sa hauteur et l'espace qui le précède.
struct Element {
  std::vector<std::pair<Bloc, double>> blocs;  // bloc et abscisse
  double hauteur = 0;
  double avant = 0;
};

std::vector<Element> en_tete(const DocumentPdf& doc, const EnTete& e) {
  std::vector<Element> elements;
  const auto centre = [&](const std::vector<Morceau>& morceaux, double avant) {
    Bloc b = doc.bloc(morceaux, largeur_utile, Alignement::centre);
    const double h = b.hauteur();
    Element el;
    el.blocs.emplace_back(std::move(b), marge_page);
    el.hauteur = h;
    el.avant = avant;
    elements.push_back(std::move(el));
  };
  if (!e.paroisse.empty()) centre({{e.paroisse, sans(16, false, true)}}, 0);
  centre({{e.sous_fr, sans(10)}, {" · ", sans(10)}, {e.sous_mg, sans(10, true)}}, elements.empty() ? 0 : 4);
  centre({{e.date_fr, serif(12)}, {"  ·  ", serif(12)}, {e.date_mg, serif(12, true)}}, 8);
  if (!e.titre_fr.empty()) centre({{e.titre_fr, serif(14, false, true)}}, 5);
  if (!e.titre_mg.empty()) centre({{e.titre_mg, serif(12, true)}}, 1);
  if (!e.theme.empty()) centre({{e.theme, serif(11, true)}}, 5);
  if (!e.couleur.empty()) centre({{e.couleur, serif(9)}}, 2);
  return elements;
}

// Le corps du programme en `taille` points. `elargir` multiplie la largeur des colonnes : le corps
// en `taille` × k points sur des colonnes élargies de k a les mêmes retours à la ligne que le corps
// en `taille` points, et des hauteurs k fois plus grandes.
std::vector<Element> corps(const DocumentPdf& doc, const std::vector<Ligne>& lignes, double taille,
                           double elargir = 1) {
  std::vector<Element> elements;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const Ligne& l = lignes[i];
    Element el;
    if (l.section) {
      Bloc b = doc.bloc({{l.nom_fr, sans(taille * 0.95, false, true)},
                         {"  ·  ", sans(taille * 0.95)},
                         {l.nom_mg, sans(taille * 0.95, true)}},
                        largeur_utile * elargir);
      el.hauteur = b.hauteur();
      el.avant = i == 0 ? taille * 0.6 : taille * 0.9;
      el.blocs.emplace_back(std::move(b), marge_page);
    } else {
      Bloc noms = doc.bloc({{l.nom_fr, serif(taille)}, {"  ", serif(taille)}, {l.nom_mg, serif(taille, true)}},
                           largeur_noms * elargir, Alignement::gauche, taille);
      el.hauteur = noms.hauteur();
      el.blocs.emplace_back(std::move(noms), marge_page);
      if (!l.details.empty()) {
        Bloc details = doc.bloc(l.details, largeur_details * elargir, Alignement::gauche, taille);
        el.hauteur = std::max(el.hauteur, details.hauteur());
        el.blocs.emplace_back(std::move(details), marge_page + largeur_noms + goutiere);
      }
      el.avant = i == 0 || lignes[i - 1].section ? taille * 0.3 : taille * 0.25;
    }
    elements.push_back(std::move(el));
  }
  return elements;
}

double hauteur_totale(const std::vector<Element>& elements) {
  double h = 0;
  for (const auto& e : elements) h += e.avant + e.hauteur;
  return h;
}

}  // namespace

std::string strophes_annoncees(const std::vector<modele::StropheEtape>& strophes) {
  std::string texte;
  for (std::size_t i = 0; i < strophes.size();) {
    std::size_t j = i;
    while (j + 1 < strophes.size() && strophes[j + 1].numero == strophes[j].numero + 1) ++j;
    if (!texte.empty()) texte += ", ";
    if (j - i >= 2) {
      texte += fmt::format("{}–{}", strophes[i].numero, strophes[j].numero);
      i = j + 1;
    } else {
      texte += std::to_string(strophes[i].numero);
      ++i;
    }
  }
  return texte.empty() ? texte : "str. " + texte;
}

Resultat<std::string> programme_pdf(const modele::Deck& deck, std::string_view titre) {
  auto ouvert = DocumentPdf::ouvrir(titre);
  if (!ouvert) return erreur(ouvert.error());
  DocumentPdf& doc = **ouvert;
  auto tete = en_tete(doc, en_tete_du_culte(deck));
  const double hauteur_tete = hauteur_totale(tete) + 6;

  // La plus grande taille qui tient sur une page, par demi-points, jusqu'au plancher : la taille
  // normale d'abord (un dimanche ordinaire), puis par dichotomie. Chaque taille nouvelle fait
  // charger ses polices (le plus cher d'une mise en forme) : les essais se font donc en taille
  // normale sur des colonnes élargies d'autant, et seule la taille retenue est mise en forme
  // pour de bon.
  const auto lignes_normales = lignes_du_culte(deck, taille_normale);
  std::vector<Element> elements = corps(doc, lignes_normales, taille_normale);
  const auto tient = [&](const std::vector<Element>& e, double elargir) {
    return hauteur_tete + (hauteur_totale(e) / elargir) <= hauteur_utile;
  };
  const int normale = static_cast<int>(taille_normale * 2);
  const int plancher = static_cast<int>(taille_plancher * 2);
  int demi = normale;
  if (!tient(elements, 1)) {
    int bas = plancher;  // tenu pour bon : au plancher, le programme s'imprime même s'il déborde
    int haut = normale;  // ne tient pas
    while (haut - bas > 1) {
      const int milieu = (bas + haut) / 2;
      const double elargir = taille_normale / (milieu / 2.0);
      (tient(corps(doc, lignes_normales, taille_normale, elargir), elargir) ? bas : haut) = milieu;
    }
    // Les avances des glyphes s'arrondissent autrement d'une taille à l'autre : une ligne au ras
    // de sa colonne peut changer de sort ; on redescend alors d'un demi-point.
    for (demi = bas;; --demi) {
      elements = corps(doc, lignes_du_culte(deck, demi / 2.0), demi / 2.0);
      if (demi == plancher || tient(elements, 1)) break;
    }
  }
  const double taille = demi / 2.0;
  const auto lignes = lignes_du_culte(deck, taille);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].hauteur > hauteur_utile) {
      return erreur(fmt::format("Étape « {} » : trop longue pour une page du programme, même en {} points.",
                                lignes[i].nom_fr, taille));
    }
  }

  double y = marge_page;
  for (const auto& el : tete) {
    y += el.avant;
    for (const auto& [bloc, x] : el.blocs) doc.poser(bloc, x, y);
    y += el.hauteur;
  }
  y += 6;
  doc.trait(marge_page, largeur_page - marge_page, y);
  for (const auto& el : elements) {
    if (y + el.avant + el.hauteur > hauteur_page - marge_page) {
      doc.page_suivante();
      y = marge_page;
    } else {
      y += el.avant;
    }
    for (const auto& [bloc, x] : el.blocs) doc.poser(bloc, x, y);
    y += el.hauteur;
  }
  return doc.terminer();
}

}  // namespace orisande::impression
