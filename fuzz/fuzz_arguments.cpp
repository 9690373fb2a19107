// Arguments des commandes : le texte d'un message du pont tel que la page l'envoie
// (`{"commande": …, "arguments": {…}}`), lu par `lire_message_pont`, puis la lecture typée des
// arguments (commandes/lecture_arguments.hpp) de chaque commande de la table.
//
// Vérifie : aucune exception ; la réponse au pont est toujours du JSON valide qui porte le même
// résultat ; pour chaque commande, les arguments sont acceptés exactement quand chacun est
// présent (ou facultatif) et du type annoncé, et un refus nomme l'argument fautif ; les commandes
// sans effet sur le système (dialogues annulés, lanceur qui ne lance rien) s'exécutent sans
// exception, et le lanceur ne reçoit que des liens https:// ou mailto:. Une opération de projection
// pose son deck et applique son mouvement à une présentation, qui reste toujours dans son deck.

#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "commandes/commandes.hpp"
#include "commandes/dialogues.hpp"
#include "commandes/pont.hpp"
#include "commun/utf8.hpp"
#include "modele/config.hpp"
#include "modele/presentation.hpp"
#include "outils_fuzz.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

// Un lanceur qui note ce qu'on lui demande sans rien démarrer.
class LanceurNote final : public commandes::Lanceur {
 public:
  std::vector<std::string> ouverts;
  Resultat<void> ouvrir(const std::string& cible) override {
    ouverts.push_back(cible);
    return {};
  }
  Resultat<void> montrer(const std::filesystem::path& chemin) override {
    ouverts.push_back(chemin.string());
    return {};
  }
};

// Le type JSON annoncé par la table, vérifié à part.
std::optional<bool> argument_acceptable(const std::string& type_json, const Json& v) {
  if (type_json == "texte") return v.is_string();
  if (type_json == "texte ou null") return v.is_string() || v.is_null();
  if (type_json == "booléen") return v.is_boolean();
  if (type_json == "entier (32 bits non signé)") {
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  }
  if (type_json == "entier (32 bits signé)") {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (v.is_number_integer()) {
      const auto n = v.get<std::int64_t>();
      return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
  }
  if (type_json == "configuration (objet)") {
    const std::chrono::year_month_day jour{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{4}};
    return modele::lire_config(v, jour).has_value();
  }
  return std::nullopt;
}

void verifier_preparation(const commandes::Commande& commande, const Json& arguments) {
  const auto pret = commandes::preparer_appel(commande.nom, arguments);
  bool attendu = arguments.is_object();
  std::string fautif;
  if (attendu) {
    for (const auto& a : commande.arguments) {
      const auto it = arguments.find(a.nom);
      if (it == arguments.end()) {
        if (a.type_json == "texte ou null") continue;
        attendu = false;
      } else {
        const auto ok = argument_acceptable(a.type_json, *it);
        FUZZ_VERIFIER(ok.has_value(), "type d'argument inconnu : " + a.type_json);
        attendu = *ok;
      }
      if (!attendu) {
        fautif = a.nom;
        break;
      }
    }
  }
  FUZZ_VERIFIER(pret.has_value() == attendu,
                commande.nom + " " + fuzz::ecrire_strict(arguments) + " : " + (pret ? "accepté" : cite(pret.error())));
  if (!pret) {
    FUZZ_VERIFIER(commun::utf8_valide(pret.error()), cite(pret.error()));
    if (!fautif.empty()) {
      FUZZ_VERIFIER(pret.error().find("« " + fautif + " »") != std::string::npos, cite(pret.error()));
    }
  }
}

// Les commandes qu'on peut exécuter ici : sans réseau, sans écriture, sans processus lancé.
const std::set<std::string> sans_effet = {"config_defaut",  "infos_app",    "deroulements", "sauver_config",
                                          "charger_config", "choisir_logo", "ouvrir_url"};

// Un deck reçu et un mouvement reçu ne sortent jamais la présentation de son deck.
void verifier_projection(const commandes::MessageProjection& message) {
  modele::Presentation presentation;
  const Json deck = message.arguments.value("deck", Json::object());
  const std::size_t index = message.arguments.value("index", Json(0)).is_number_unsigned()
                                ? message.arguments["index"].get<std::size_t>()
                                : 0;
  if (!presentation.demarrer(deck, index, 0)) {
    FUZZ_VERIFIER(!presentation.en_cours(), "deck refusé mais projection en cours");
    return;
  }
  FUZZ_VERIFIER(presentation.total() > 0 && presentation.index() < presentation.total(), message.arguments.dump());
  if (const auto mouvement = modele::lire_mouvement(message.arguments)) {
    presentation.bouger(*mouvement);
    FUZZ_VERIFIER(presentation.index() < presentation.total(), message.arguments.dump());
  }
}

void essayer(std::string_view entree) {
  const auto message = commandes::lire_message_pont(entree, "orisande://app/index.html");
  if (!message) {
    const std::string reponse = commandes::reponse_pont(erreur(message.error()));
    const Json lu = Json::parse(reponse);
    FUZZ_VERIFIER(lu.size() == 1 && lu.contains("erreur") && lu["erreur"].is_string(), reponse);
    return;
  }
  if (const auto* projection = std::get_if<commandes::MessageProjection>(&*message)) {
    verifier_projection(*projection);
    return;
  }
  const auto* appel = std::get_if<commandes::MessageCommande>(&*message);
  if (!appel) return;

  for (const auto& commande : commandes::table_des_commandes()) verifier_preparation(commande, appel->arguments);

  if (!sans_effet.contains(appel->commande)) {
    const auto pret = commandes::preparer_appel(appel->commande, appel->arguments);
    if (!pret) {
      FUZZ_VERIFIER(commandes::trouver_commande(appel->commande) || pret.error().starts_with("Commande inconnue : « "),
                    cite(pret.error()));
    }
    return;
  }
  const commandes::Etat etat{};  // aucune de ces commandes ne le lit
  commandes::DialoguesReponseFixe annule(std::nullopt);
  LanceurNote lanceur;
  commandes::Contexte contexte{etat, annule, lanceur};
  const auto resultat = commandes::executer_commande(appel->commande, appel->arguments, contexte);
  if (!resultat) FUZZ_VERIFIER(commun::utf8_valide(resultat.error()), cite(resultat.error()));
  for (const auto& ouvert : lanceur.ouverts) {
    FUZZ_VERIFIER(ouvert.starts_with("https://") || ouvert.starts_with("mailto:"), "lancé : " + cite(ouvert));
  }
  const std::string reponse = commandes::reponse_pont(resultat);
  const Json lu = Json::parse(reponse);
  if (resultat) {
    FUZZ_VERIFIER(lu.contains("ok") && lu["ok"] == *resultat, reponse);
  } else {
    FUZZ_VERIFIER(lu.contains("erreur") && lu["erreur"] == resultat.error(), reponse);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
