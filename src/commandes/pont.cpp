/*
 * Turns the JSON text sent by the page into a typed MessagePont, and turns a command's result back
 * into JSON text. The sender's address is checked first, then the text is parsed, then the keys
 * are tried in a fixed order: fenetre, projection, telecommande, commande. The first key present
 * decides the kind of message, and the others are ignored. Refusals come back as French text in
 * the Resultat, and nothing is kept between calls.
 */
#include "commandes/pont.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "commun/json.hpp"

namespace orisande::commandes {

namespace {

// Keep the count equal to the rows: a spare row would hold an empty name paired with ecrans, so an
// empty operation would be accepted.
constexpr std::array<std::pair<std::string_view, OperationProjection>, 8> operations_projection = {{
    {"ecrans", OperationProjection::ecrans},
    {"demarrer", OperationProjection::demarrer},
    {"mouvement", OperationProjection::mouvement},
    {"deck", OperationProjection::deck},
    {"ecran", OperationProjection::ecran},
    {"laser", OperationProjection::laser},
    {"terminer", OperationProjection::terminer},
    {"etat", OperationProjection::etat},
}};

// Separate from the projection table because "demarrer" and "etat" exist in both with different
// meanings.
constexpr std::array<std::pair<std::string_view, OperationTelecommande>, 5> operations_telecommande = {{
    {"adresses", OperationTelecommande::adresses},
    {"demarrer", OperationTelecommande::demarrer},
    {"arreter", OperationTelecommande::arreter},
    {"revoquer", OperationTelecommande::revoquer},
    {"etat", OperationTelecommande::etat},
}};

}  // namespace

Resultat<MessagePont> lire_message_pont(std::string_view texte, std::string_view adresse_emettrice) {
  if (!adresse_emettrice.starts_with(adresse_page)) {
    return erreur(fmt::format("Message refusé : la page « {} » n'est pas celle de l'application", adresse_emettrice));
  }
  auto lu = commun::lire_json(texte);
  // The parser's text carries the position: an empty message gives "Message du pont illisible :
  // ligne 1, colonne 1 : document vide".
  if (!lu) return erreur("Message du pont illisible : " + lu.error());
  const Json message = std::move(*lu);
  if (!message.is_object()) return erreur("Message du pont sans commande");
  if (const auto f = message.find("fenetre"); f != message.end()) {
    // get<std::string> throws on a non-string, so other values are dumped: {"fenetre": 3} becomes
    // "3", matches nothing and is quoted in the refusal.
    const std::string operation = f->is_string() ? f->get<std::string>() : f->dump();
    if (operation == "plein_ecran") return OperationFenetre::entrer_plein_ecran;
    if (operation == "quitter_plein_ecran") return OperationFenetre::quitter_plein_ecran;
    if (operation == "est_plein_ecran") return OperationFenetre::est_plein_ecran;
    return erreur(fmt::format("Opération de fenêtre inconnue : « {} »", operation));
  }
  if (const auto p = message.find("projection"); p != message.end()) {
    const std::string operation = p->is_string() ? p->get<std::string>() : p->dump();
    const auto connue =
        std::ranges::find(operations_projection, operation, &std::pair<std::string_view, OperationProjection>::first);
    if (connue == operations_projection.end()) {
      return erreur(fmt::format("Opération de projection inconnue : « {} »", operation));
    }
    const auto a = message.find("arguments");
    // Absent arguments are accepted, but an explicit null is not an object and is refused.
    if (a != message.end() && !a->is_object()) {
      return erreur(fmt::format("Arguments de la projection « {} » illisibles : un objet est attendu", operation));
    }
    return MessageProjection{connue->second, a == message.end() ? Json::object() : *a};
  }
  if (const auto t = message.find("telecommande"); t != message.end()) {
    const std::string operation = t->is_string() ? t->get<std::string>() : t->dump();
    const auto connue = std::ranges::find(operations_telecommande, operation,
                                          &std::pair<std::string_view, OperationTelecommande>::first);
    if (connue == operations_telecommande.end()) {
      return erreur(fmt::format("Opération de télécommande inconnue : « {} »", operation));
    }
    const auto a = message.find("arguments");
    if (a != message.end() && !a->is_object()) {
      return erreur(fmt::format("Arguments de la télécommande « {} » illisibles : un objet est attendu", operation));
    }
    return MessageTelecommande{connue->second, a == message.end() ? Json::object() : *a};
  }
  const auto c = message.find("commande");
  // The order of these tests matters: each one makes the next legal to evaluate.
  if (c == message.end() || !c->is_string() || c->get<std::string>().empty()) {
    return erreur("Message du pont sans commande");
  }
  const auto a = message.find("arguments");
  // Arguments of another type are not refused here, unlike in the two branches above: [1] is
  // passed on as received.
  return MessageCommande{c->get<std::string>(), a == message.end() ? Json::object() : *a};
}

std::string reponse_pont(const Resultat<Json>& resultat) {
  Json reponse = Json::object();
  if (resultat) {
    reponse["ok"] = *resultat;
  } else {
    reponse["erreur"] = resultat.error();
  }
  // -1 keeps the reply on one line, false leaves accented letters unescaped, and replace puts
  // U+FFFD where dump would otherwise throw.
  return reponse.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace orisande::commandes
