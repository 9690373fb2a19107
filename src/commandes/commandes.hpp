#pragma once
// La table des commandes que la page appelle par leur nom, et leur répartiteur.
// La fenêtre et `orisande commande` passent tous deux par ici.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commandes/bureau.hpp"
#include "commandes/dialogues.hpp"
#include "commandes/etat.hpp"
#include "commun/resultat.hpp"

namespace orisande::commandes {

/// Ce que l'hôte fournit aux commandes, en plus de leurs arguments JSON.
struct Contexte {
  const Etat& etat;
  Dialogues& dialogues;
  /// Le lanceur du bureau ; le vrai par défaut, les deux hôtes n'en ont pas d'autre.
  Lanceur& lanceur = lanceur_bureau();
};

/// Fil d'exécution d'une commande : fil principal, ou fil de travail.
enum class Execution { sync, async };

/// Une commande qui télécharge des documents annonce son avancement à la page, ou non.
enum class Progression { muette, annoncee };

struct DescriptionArgument {
  std::string nom;
  std::string type_json;
};

/// Une commande dont les arguments ont été lus : il ne reste qu'à l'exécuter.
using Appel = std::function<Resultat<Json>(Contexte&)>;

struct Commande {
  std::string nom;
  Execution execution;
  std::vector<DescriptionArgument> arguments;
  /// Lit strictement les arguments ; rend l'appel prêt, ou le refus sans rien exécuter.
  std::function<Resultat<Appel>(const Json& arguments)> preparer;
  Progression progression = Progression::muette;
};

/// Toutes les commandes, dans l'ordre de la table.
const std::vector<Commande>& table_des_commandes();

/// La commande de ce nom, ou nullptr.
const Commande* trouver_commande(std::string_view nom);

struct AppelPret {
  const Commande* commande;
  Appel appel;
};

/// Trouve la commande et lit ses arguments. Refus : nom inconnu, arguments pas un objet,
/// argument manquant ou de type faux (le message nomme l'argument).
Resultat<AppelPret> preparer_appel(std::string_view nom, const Json& arguments);

/// Exécute un appel préparé ; une exception qui s'en échapperait devient un texte d'erreur.
Resultat<Json> executer_appel(const Appel& appel, Contexte& contexte);

/// Prépare et exécute, dans le fil appelant.
Resultat<Json> executer_commande(std::string_view nom, const Json& arguments, Contexte& contexte);

}  // namespace orisande::commandes
