#pragma once
// Les messages du pont entre la page et le programme : lecture d'un message reçu, forme
// de la réponse. Le transport (WebKitGTK) est dans src/shell ; ici, rien que du texte.

#include <string>
#include <string_view>
#include <variant>

#include "commun/resultat.hpp"

namespace orisande::commandes {

/// Préfixe des adresses de la page embarquée : seule cette page peut appeler les commandes.
inline constexpr std::string_view adresse_page = "orisande://app/";

/// Un appel de commande : son nom et l'objet de ses arguments nommés (tel que reçu).
struct MessageCommande {
  std::string commande;
  Json arguments;
};

/// Les opérations de la fenêtre que la page peut demander.
enum class OperationFenetre { entrer_plein_ecran, quitter_plein_ecran, est_plein_ecran };

/// Les opérations de la projection en direct (écran de projection, présentation).
enum class OperationProjection { ecrans, demarrer, mouvement, deck, ecran, laser, terminer, etat };

/// Une opération de projection et l'objet de ses arguments (tel que reçu, {} quand absent).
struct MessageProjection {
  OperationProjection operation;
  Json arguments;
};

/// Les opérations de la télécommande (serveur du réseau local, arrêté par défaut).
enum class OperationTelecommande { adresses, demarrer, arreter, revoquer, etat };

/// Une opération de la télécommande et l'objet de ses arguments (tel que reçu, {} quand absent).
struct MessageTelecommande {
  OperationTelecommande operation;
  Json arguments;
};

using MessagePont = std::variant<MessageCommande, OperationFenetre, MessageProjection, MessageTelecommande>;

/// Lit un message de la page : `{"commande": nom, "arguments": {…}}` (arguments absents : {}),
/// `{"fenetre": "plein_ecran" | "quitter_plein_ecran" | "est_plein_ecran"}` ou
/// `{"projection": "ecrans" | "demarrer" | "mouvement" | "deck" | "ecran" | "laser" | "terminer"
/// | "etat", "arguments": {…}}` ou `{"telecommande": "adresses" | "demarrer" | "arreter" |
/// "revoquer" | "etat", "arguments": {…}}`.
/// Refus (texte français) : page qui n'est pas la page embarquée, texte qui n'est pas du JSON,
/// message sans commande, opération de fenêtre, de projection ou de télécommande inconnue,
/// arguments d'une projection ou de la télécommande qui ne sont pas un objet.
Resultat<MessagePont> lire_message_pont(std::string_view texte, std::string_view adresse_emettrice);

/// La réponse envoyée à la page : `{"ok": valeur}` ou `{"erreur": texte}`, en JSON.
/// Ne lève jamais : un texte UTF-8 invalide est remplacé.
std::string reponse_pont(const Resultat<Json>& resultat);

}  // namespace orisande::commandes
