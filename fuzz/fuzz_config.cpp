// Fichier de culte (configuration JSON) : le texte d'un fichier chargé par `charger_config`.
//
// Vérifie : aucune exception ; l'échec commence par « Configuration illisible : » et reste de
// l'UTF-8 valide ; un JSON lisible qui n'est pas un objet est refusé ; un objet refusé l'est au
// nom d'un de ses membres connus, et remettre chaque membre nommé à sa valeur par défaut finit
// toujours par un document accepté (les membres inconnus ne font rien refuser) ; une
// configuration lue reprend chaque membre présent tel quel et la valeur par défaut des absents
// (la date : le dimanche qui suit) ; un membre inconnu ajouté n'y change rien ; une configuration
// lue, écrite puis relue est la même, et son texte de fichier ne change plus.

#include <chrono>
#include <cstdint>
#include <map>

#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "modele/config.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

// Le mercredi 4 juin 2025 : le dimanche qui suit est le 8.
constexpr std::chrono::year_month_day jour{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{4}};
constexpr const char* date_par_defaut = "2025-06-08";

// Le membre de premier niveau que nomme un refus « membre « nom… » : … », ou rien.
std::optional<std::string> membre_refuse(std::string_view erreur) {
  constexpr std::string_view debut = "membre « ";
  if (!erreur.starts_with(debut)) return std::nullopt;
  erreur.remove_prefix(debut.size());
  return std::string(erreur.substr(0, std::min(erreur.find('.'), erreur.find(" »"))));
}

// Les champs texte d'une couverture, sans égard à leur ordre.
std::map<std::string, std::string> champs(const Json& couverture) {
  std::map<std::string, std::string> sortie;
  for (const auto& [nom, valeur] : couverture.items()) sortie[nom] = valeur.get<std::string>();
  return sortie;
}

// Un objet refusé : chaque refus nomme un membre connu, et remettre ce membre à sa valeur par
// défaut le fait accepter ou refuser au nom d'un autre.
void verifier_refus(Json document, std::string erreur) {
  const Json defaut = modele::config_en_json(modele::config_defaut(jour));
  for (std::size_t remis = 0;; ++remis) {
    const auto nom = membre_refuse(erreur);
    FUZZ_VERIFIER(nom && defaut.contains(*nom), "refus sans membre connu : " + cite(erreur));
    FUZZ_VERIFIER(document.contains(*nom), "refus d'un membre absent : " + cite(erreur));
    FUZZ_VERIFIER(remis < defaut.size(), "membre refusé deux fois : " + cite(erreur));
    document[*nom] = defaut[*nom];
    const auto relue = modele::lire_config(document, jour);
    if (relue) return;
    FUZZ_VERIFIER(membre_refuse(relue.error()) != nom,
                  "membre remis par défaut encore refusé : " + cite(relue.error()));
    erreur = relue.error();
  }
}

// Une configuration lue : les membres présents tels quels, les absents par défaut.
void verifier_lecture(const Json& document, const modele::Config& config) {
  const Json forme = modele::config_en_json(config);
  const Json defaut = modele::config_en_json(modele::config_defaut(jour));
  FUZZ_VERIFIER(defaut.at("date") == date_par_defaut, defaut.dump());
  for (const auto& [nom, valeur] : forme.items()) {
    const auto present = document.find(nom);
    if (present == document.end()) {
      FUZZ_VERIFIER(valeur == defaut.at(nom), "membre absent « " + nom + " » : " + valeur.dump());
    } else if (nom == "cantiques") {
      for (const auto& [moment, v] : valeur.items()) {
        const auto lu = present->find(moment);
        FUZZ_VERIFIER(v == (lu == present->end() ? defaut.at(nom).at(moment) : *lu), "cantiques." + moment);
      }
    } else if (nom == "ajustements") {
      FUZZ_VERIFIER(valeur.size() == present->size(), "ajustements perdus");
      for (const auto& [cle, a] : present->items()) {
        const auto ecrit = valeur.find(cle);
        FUZZ_VERIFIER(ecrit != valeur.end(), "ajustement perdu : " + cite(cle));
        for (const char* champ : {"taille", "fr", "mg"}) {
          const auto lu = a.find(champ);
          FUZZ_VERIFIER(ecrit->at(champ) == (lu == a.end() ? Json(nullptr) : *lu), cle + "." + champ);
        }
        const auto couverture = a.find("couverture");
        if (couverture == a.end() || couverture->is_null()) {
          FUZZ_VERIFIER(ecrit->at("couverture").is_null(), cle + ".couverture");
        } else {
          FUZZ_VERIFIER(champs(ecrit->at("couverture")) == champs(*couverture), cle + ".couverture");
        }
      }
    } else {
      FUZZ_VERIFIER(valeur == *present, "membre « " + nom + " » : " + valeur.dump());
    }
  }

  // Un membre inconnu de plus ne change rien.
  Json augmente = document;
  augmente["membre_inconnu"] = Json::array({nullptr, 1.5, "x"});
  const auto avec_inconnu = modele::lire_config(augmente, jour);
  FUZZ_VERIFIER(avec_inconnu && modele::config_en_json(*avec_inconnu) == forme, "membre inconnu");
}

void essayer(std::string_view entree) {
  const auto config = modele::lire_texte_config(entree, jour);
  const auto document = commun::lire_json(entree);
  if (!config) {
    FUZZ_VERIFIER(config.error().starts_with("Configuration illisible : "), cite(config.error()));
    FUZZ_VERIFIER(commun::utf8_valide(config.error()), cite(config.error()));
    if (!document) return;
    if (!document->is_object()) {
      FUZZ_VERIFIER(config.error().starts_with("Configuration illisible : objet JSON attendu"), cite(config.error()));
      return;
    }
    const auto refus = modele::lire_config(*document, jour);
    FUZZ_VERIFIER(!refus, "document accepté par lire_config, refusé dans le fichier");
    verifier_refus(*document, refus.error());
    return;
  }
  FUZZ_VERIFIER(document && document->is_object(), "texte accepté sans être un objet JSON");
  verifier_lecture(*document, *config);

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
