/*
 * Links the local network server to the live presentation and to the console. A move from a device
 * goes from the server to Projection::bouger, and the resulting state comes back through
 * presentation_changee to be broadcast. Operations asked by the page go through operer, which
 * changes the server and then announces its new state to the console.
 */
#include "shell/telecommande.hpp"

#include <algorithm>

#include "shell/evenements.hpp"
#include "telecommande/adresses.hpp"
#include "telecommande/code_qr.hpp"
#include "telecommande/etat_distance.hpp"

namespace orisande::shell {

// Both callbacks capture this, so the object has to stay at the same address while the server
// exists. The projection is held by reference and must outlive it too.
Telecommande::Telecommande(WebKitWebView* console, Projection& projection)
    : console_(console),
      projection_(projection),
      serveur_(std::make_unique<serveur::ServeurTelecommande>(
          [this](const modele::Mouvement& m) { projection_.bouger(m); }, [this] { annoncer(); })) {}

void Telecommande::fermer() {
  // Cleared before the stop, so that a change reported by the server while it stops is not sent to
  // the page.
  console_ = nullptr;
  serveur_->arreter();
}

void Telecommande::presentation_changee(const modele::Presentation& presentation) {
  if (serveur_->en_marche()) serveur_->diffuser(telecommande::etat_distance(presentation));
}

Json Telecommande::etat() const {
  Json j = Json::object();
  j["en_marche"] = serveur_->en_marche();
  j["adresse"] = serveur_->adresse_serveur();
  j["url"] = serveur_->url();
  j["url_scene"] = serveur_->url_scene();
  // The code is made only while the server runs, from its current url. If it cannot be made, qr is
  // null and the rest of the state is still sent.
  auto qr = serveur_->en_marche() ? telecommande::code_qr(serveur_->url()) : Resultat<Json>(Json(nullptr));
  j["qr"] = qr ? *qr : Json(nullptr);
  j["appareils"] = serveur_->appareils_en_json();
  return j;
}

void Telecommande::annoncer() {
  if (console_) envoyer_evenement(console_, evenement::telecommande, etat());
}

// A missing or non-text address is read as empty and goes through the same check against the
// proposed list. The server is started only after that check.
Resultat<Json> Telecommande::demarrer(const Json& arguments) {
  const auto a = arguments.find("adresse");
  const std::string adresse = a != arguments.end() && a->is_string() ? a->get<std::string>() : std::string();
  // Seules les adresses de cet ordinateur que la page propose : jamais toutes les interfaces.
  const auto machine = telecommande::adresses_machine();
  const auto proposees = telecommande::adresses_proposees(machine ? *machine : std::vector<std::string>{});
  if (std::ranges::find(proposees, adresse) == proposees.end()) {
    return erreur("Adresse refusée : « " + adresse + " » n'est pas une adresse du réseau local de cet ordinateur");
  }
  const auto habituel = serveur_->demarrer(adresse, serveur::port_prefere);
  if (!habituel) {
    // Le port habituel est pris (une autre copie, un autre programme) : un port libre. Si rien
    // ne va, l'utilisateur lit pourquoi le port habituel a échoué.
    if (const auto libre = serveur_->demarrer(adresse, 0); !libre) return erreur(habituel.error());
  }
  // While the server was stopped, presentation_changee sent it nothing, so it is given the current
  // state now instead of waiting for the next move.
  serveur_->diffuser(telecommande::etat_distance(projection_.presentation()));
  return etat();
}

Resultat<Json> Telecommande::operer(commandes::OperationTelecommande operation, const Json& arguments) {
  using enum commandes::OperationTelecommande;
  switch (operation) {
    case adresses: {
      const auto machine = telecommande::adresses_machine();
      // Here a failure to list the addresses is reported to the page, while demarrer goes on with
      // an empty list.
      if (!machine) return erreur(machine.error());
      return Json(telecommande::adresses_proposees(*machine));
    }
    case demarrer: {
      auto r = this->demarrer(arguments);
      // A refused start is returned to the caller without an announcement.
      if (r) annoncer();
      return r;
    }
    case arreter:
      serveur_->arreter();
      annoncer();
      return this->etat();
    case revoquer: {
      // The new state is announced only after a successful revocation, and it is also the reply,
      // so url and qr are read afresh.
      if (auto r = serveur_->revoquer(); !r) return erreur(r.error());
      annoncer();
      return this->etat();
    }
    case etat: return this->etat();
  }
  return erreur("Opération de télécommande inconnue");
}

}  // namespace orisande::shell
