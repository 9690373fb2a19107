#pragma once
// Références bibliques et lectures bilingues.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"

namespace orisande::contenu {

/// Forme comparable d'un identifiant, d'une clé locale ou d'un nom de livre → identifiant du livre.
using IndexLivres = std::map<std::string, std::string>;

/// Une suite de versets d'un même chapitre, bornes comprises.
struct SegmentBiblique {
  std::string livre;
  std::uint32_t chapitre = 0;
  std::uint32_t premier = 0;
  std::uint32_t dernier = 0;
  bool operator==(const SegmentBiblique&) const = default;
};

/// Un verset dans les deux langues ; un côté absent du chapitre est le texte vide.
struct Verset {
  std::uint32_t numero = 0;
  std::string fr;
  std::string mg;
  bool operator==(const Verset&) const = default;
};

/// Un passage : ses références française et malgache et ses versets dans l'ordre de lecture.
struct Lecture {
  std::string reference_fr;
  std::string reference_mg;
  std::vector<Verset> versets;
};

/// Ajoute à l'index les livres d'un document « books » (id, puis local_key, puis name) ; une clé
/// déjà présente garde son livre. Un document sans tableau « books » n'ajoute rien.
void ajouter_livres(IndexLivres& index, const Json& document);

/// L'index des livres : liste française (« /v1/fr/books »), puis malgache (« /v1/mg/books »).
/// Échec : l'erreur de la requête, inchangée.
Resultat<IndexLivres> index_des_livres(const SourceDocuments& source);

/// Lit une référence libre (« Jean 3:16-18, 20 ») : une liste non vide de segments du même livre
/// et du même chapitre. Échecs : « Référence biblique illisible : « {} » (attendu : Livre
/// chapitre:versets) », « Livre biblique inconnu : « {} »{} », « chapitre invalide »,
/// « Aucun verset dans la référence : « {} » ».
Resultat<std::vector<SegmentBiblique>> lire_reference(std::string_view reference, const IndexLivres& index);

/// Bornes d'une lecture : bien au-delà de toute lecture d'un culte, elles gardent la mémoire et
/// le temps d'une construction raisonnables face à un document hostile.
inline constexpr std::size_t segments_max_lecture = 200;
inline constexpr std::size_t versets_max_lecture = 2000;

/// Va chercher les chapitres en français puis en malgache et assemble le passage. Les références
/// données (non vides) remplacent celles qu'écrit `libelle_reference`. Échecs : l'erreur d'une
/// requête, « Aucun verset trouvé pour cette lecture », « Lecture trop longue : {} plages de
/// versets (au plus 200) », « Lecture trop longue : plus de 2000 versets ». Le coût suit la
/// longueur des chapitres, jamais la largeur des segments.
Resultat<Lecture> charger_lecture(const SourceDocuments& source, const std::vector<SegmentBiblique>& segments,
                                  const std::optional<std::string>& reference_fr = std::nullopt,
                                  const std::optional<std::string>& reference_mg = std::nullopt);

/// « Jean 3 : 16-18, 3 : 20 » : le livre puis chaque segment (« chapitre : verset » ou
/// « chapitre : premier-dernier »), séparés par « , ».
std::string libelle_reference(std::string_view livre, const std::vector<SegmentBiblique>& segments);

/// Vérifie une référence de bout en bout (index, lecture, chapitres) et rend
/// « {référence fr} — {référence mg} ({n} versets) », ou la première erreur rencontrée.
Resultat<std::string> verification_reference(const SourceDocuments& source, std::string_view reference);

}  // namespace orisande::contenu
