#pragma once
// Les cantiques : spécification saisie, documents de l'API en malgache et en français.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"
#include "contenu/source_documents.hpp"

namespace orisande::contenu {

/// Une strophe choisie : son numéro et ses lignes dans les deux langues (français éventuellement vide).
struct Strophe {
  std::uint32_t numero = 0;
  std::vector<std::string> fr;
  std::vector<std::string> mg;
  bool operator==(const Strophe&) const = default;
};

/// Le refrain : lignes malgaches, et françaises quand la traduction en a un.
struct RefrainCantique {
  std::vector<std::string> fr;
  std::vector<std::string> mg;
  bool operator==(const RefrainCantique&) const = default;
};

/// Un cantique résolu.
struct Cantique {
  std::uint32_t numero = 0;
  std::string titre_fr;
  std::string titre_mg;
  std::string auteur;
  std::vector<Strophe> strophes;
  std::optional<RefrainCantique> refrain;
  /// Strophes du document malgache (refrains et rappels non comptés), quel que soit le choix.
  std::uint32_t nb_strophes = 0;
  bool traduction_manquante = false;
};

/// Le numéro et le choix de strophes d'une spécification (« 515 », « 13:1 », « 9:1-2 »).
struct Specification {
  std::uint32_t numero = 0;
  /// Absent : le cantique entier. Les intervalles y sont écrits un à un, dans l'ordre saisi.
  std::optional<std::vector<std::uint32_t>> strophes;
};

/// Plus grand nombre de strophes qu'un choix peut désigner, intervalles écrits compris : au-delà,
/// « strophe invalide ». Aucun recueil n'en a autant ; la borne évite d'écrire des milliards de numéros.
inline constexpr std::size_t strophes_choisies_max = 10000;

/// Lit une spécification. Échecs : « Cantique illisible : « {} » (attendu : 515, 13:1 ou 9:1-2) »
/// (texte tel que reçu), « numéro invalide », « strophe invalide ».
Resultat<Specification> lire_specification(std::string_view spec);

/// Les strophes numérotées et le refrain d'un document de cantique.
struct DocumentHira {
  struct StropheNumerotee {
    std::uint32_t numero = 0;
    std::vector<std::string> lignes;
  };
  std::vector<StropheNumerotee> strophes;
  std::optional<std::vector<std::string>> refrain;
};

/// Lit un document de cantique : rappels ignorés, premier refrain non vide, strophes numérotées
/// par leur « marker » quand il se lit comme un entier, sinon par leur rang. N'échoue jamais.
DocumentHira lire_document_hira(const Json& document);

/// Résout une spécification : document malgache (« /v1/hira/mg/{} »), puis français
/// (« /v1/hira/fr/{} », facultatif). Échecs : ceux de `lire_specification`, « Cantique {}
/// introuvable ({}) », « Cantique {} : strophes {} introuvables (disponibles : {}) ».
Resultat<Cantique> resoudre_cantique(const SourceDocuments& source, std::string_view spec);

/// L'aperçu JSON d'un cantique : numero, titres, auteur, nb_strophes, strophes_choisies, refrain,
/// traduction_manquante.
Json apercu_en_json(const Cantique& c);

}  // namespace orisande::contenu
