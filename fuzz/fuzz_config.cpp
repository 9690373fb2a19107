// Fichier de culte (configuration JSON) : le texte d'un fichier chargé par `charger_config`.
//
// Vérifie : aucune exception ; l'échec commence par « Configuration illisible : » et reste de
// l'UTF-8 valide ; le document est accepté exactement quand les règles de lecture l'acceptent
// (vérifiées ici à part, membre par membre) ; une configuration lue, écrite puis relue est la
// même, et son texte de fichier ne change plus.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "modele/config.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

constexpr std::chrono::year_month_day jour{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{4}};

bool est_u32(const Json& v) {
  return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
}

bool liste_de_textes(const Json& v) {
  return v.is_array() && std::ranges::all_of(v, [](const Json& e) { return e.is_string(); });
}

// Les règles de lecture, écrites à part : membres connus du bon genre, null refusé sauf dans
// les ajustements, membres inconnus ignorés.
bool config_acceptable(const Json& d) {
  if (!d.is_object()) return false;
  for (const auto& [nom, v] : d.items()) {
    if (nom == "date" || nom == "deroulement" || nom == "lecture_predication" || nom == "lecture_ancien_testament" ||
        nom == "lecture_epitre" || nom == "lecture_evangile" || nom == "confession_de_foi" || nom == "paroisse" ||
        nom == "logo") {
      if (!v.is_string()) return false;
    } else if (nom == "page_titre_cantiques" || nom == "refrain_apres_chaque_strophe") {
      if (!v.is_boolean()) return false;
    } else if (nom == "taille_minimale") {
      if (!est_u32(v)) return false;
    } else if (nom == "cantiques") {
      if (!v.is_object()) return false;
      for (const auto& [moment, s] : v.items()) {
        if (moment == "offrandes" || moment == "annexes") {
          if (!liste_de_textes(s)) return false;
        } else if (moment == "prelude" || moment == "ouverture" || moment == "evangile" ||
                   moment == "avant_predication" || moment == "apres_predication" || moment == "fin_actes" ||
                   moment == "finale") {
          if (!s.is_string()) return false;
        }
      }
    } else if (nom == "ajustements") {
      if (!v.is_object()) return false;
      for (const auto& [cle, a] : v.items()) {
        if (!a.is_object()) return false;
        for (const auto& [champ, x] : a.items()) {
          if (x.is_null()) continue;
          if (champ == "taille" && !est_u32(x)) return false;
          if ((champ == "fr" || champ == "mg") && !liste_de_textes(x)) return false;
          if (champ == "couverture") {
            if (!x.is_object()) return false;
            for (const auto& [k, t] : x.items()) {
              if (!t.is_string()) return false;
            }
          }
        }
      }
    }
  }
  return true;
}

void essayer(std::string_view entree) {
  const auto config = modele::lire_texte_config(entree, jour);
  const auto document = commun::lire_json(entree);
  if (!config) {
    FUZZ_VERIFIER(config.error().starts_with("Configuration illisible : "), cite(config.error()));
    FUZZ_VERIFIER(commun::utf8_valide(config.error()), cite(config.error()));
    FUZZ_VERIFIER(!document || !config_acceptable(*document), "document acceptable refusé : " + cite(config.error()));
    return;
  }
  FUZZ_VERIFIER(document && config_acceptable(*document), "document refusé par les règles, accepté par lire_config");

  // Les membres présents sont repris tels quels.
  if (const auto it = document->find("date"); it != document->end()) {
    FUZZ_VERIFIER(config->date == it->get<std::string>(), cite(config->date));
  }
  if (const auto it = document->find("ajustements"); it != document->end()) {
    FUZZ_VERIFIER(config->ajustements.size() == it->size(), "ajustements perdus");
  }

  // Écrite puis relue : la même configuration, et le même texte de fichier.
  const std::string texte = modele::texte_fichier_config(*config);
  FUZZ_VERIFIER(commun::utf8_valide(texte), "texte de fichier en UTF-8 invalide");
  FUZZ_VERIFIER(!texte.ends_with('\n'), "saut de ligne final");
  const auto relue = modele::lire_texte_config(texte, jour);
  FUZZ_VERIFIER(relue.has_value(), "fichier écrit illisible : " + (relue ? std::string() : relue.error()));
  FUZZ_VERIFIER(modele::config_en_json(*relue) == modele::config_en_json(*config), texte);
  FUZZ_VERIFIER(modele::texte_fichier_config(*relue) == texte, texte);

  // La forme JSON compacte (réponse de la commande) se relit aussi.
  const Json forme = modele::config_en_json(*config);
  const auto depuis_forme = modele::lire_config(Json::parse(fuzz::ecrire_strict(forme)), jour);
  FUZZ_VERIFIER(depuis_forme && modele::config_en_json(*depuis_forme) == forme, fuzz::ecrire_strict(forme));

  const std::string nom = modele::nom_fichier_config(*config);
  FUZZ_VERIFIER(nom == "culte_" + config->date + ".json", nom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
