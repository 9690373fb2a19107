/*
 * Holds the table of named commands and runs them in two stages. `preparer_appel` finds the entry
 * and reads its JSON arguments into a ready call; `executer_appel` then runs that call with the
 * host's `Contexte`. `executer_commande` chains both in the calling thread, whatever the entry's
 * `sync` or `async` mark says. Refusals and exceptions from either stage end as an error text in
 * the `Resultat`.
 */
#include "commandes/commandes.hpp"

#include <algorithm>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "commandes/bureau.hpp"
#include "commandes/commandes_ajustements.hpp"
#include "commandes/commandes_config.hpp"
#include "commandes/commandes_contenu.hpp"
#include "commandes/commandes_deck.hpp"
#include "commandes/commandes_donnees.hpp"
#include "commandes/commandes_impression.hpp"
#include "commandes/commandes_logo.hpp"
#include "commandes/lecture_arguments.hpp"
#include "commun/utf8.hpp"

namespace orisande::commandes {

namespace {

// Une construction annonce à la page l'avancement de ses téléchargements.
Commande avec_progression(Commande c) {
  // Changes its own copy and returns it, so entries not wrapped in this function stay `muette`.
  c.progression = Progression::annoncee;
  return c;
}

}  // namespace

const std::vector<Commande>& table_des_commandes() {
  using enum Execution;
  // The names are keys used elsewhere as plain strings: the command line asks for `construire`,
  // `exporter_pptx`, `imprimer_programme` and `imprimer_livret`. Renaming one here alone turns
  // those calls into « Commande inconnue ».
  static const std::vector<Commande> table = {
      commande<&commande_config_defaut>("config_defaut", sync),
      commande<&commande_sauver_config>("sauver_config", async, {"config"}),
      commande<&commande_charger_config>("charger_config", async),
      commande<&commande_vider_cache>("vider_cache", sync),
      commande<&commande_dossier_config>("dossier_config", sync),
      commande<&commande_reveler>("reveler", sync, {"chemin"}),
      commande<&commande_ouvrir>("ouvrir", sync, {"chemin"}),
      commande<&commande_infos_app>("infos_app", sync),
      commande<&commande_ouvrir_url>("ouvrir_url", sync, {"url"}),
      commande<&commande_deroulements>("deroulements", sync),
      commande<&commande_pericopes_mois>("pericopes_mois", async, {"annee", "mois"}),
      commande<&commande_verifier_reference>("verifier_reference", async, {"reference"}),
      commande<&commande_apercu_cantique>("apercu_cantique", async, {"spec"}),
      commande<&commande_logo_apercu>("logo_apercu", sync, {"chemin"}),
      commande<&commande_choisir_logo>("choisir_logo", async),
      commande<&commande_paragraphes_depuis_lignes>("paragraphes_depuis_lignes", sync, {"lignes", "styles_modele"}),
      avec_progression(commande<&commande_construire>("construire", async, {"config"})),
      avec_progression(commande<&commande_exporter_pptx>("exporter_pptx", async, {"config", "dossier"})),
      avec_progression(commande<&commande_imprimer_programme>("imprimer_programme", async, {"config", "dossier"})),
      avec_progression(commande<&commande_imprimer_livret>("imprimer_livret", async, {"config", "dossier"})),
  };
  return table;
}

// The pointer leads into the static table, which does not change once built, so it stays valid and
// `AppelPret` can keep it. If a name appeared twice, the first entry would win.
const Commande* trouver_commande(std::string_view nom) {
  const auto& table = table_des_commandes();
  const auto it = std::ranges::find(table, nom, &Commande::nom);
  return it == table.end() ? nullptr : &*it;
}

Resultat<AppelPret> preparer_appel(std::string_view nom, const Json& arguments) {
  const Commande* c = trouver_commande(nom);
  if (!c) return erreur(fmt::format("Commande inconnue : « {} »", nom));
  // A reader can refuse through its result or by throwing; both become an error text and nothing
  // has been executed yet.
  try {
    auto appel = c->preparer(arguments);
    if (!appel) return erreur(appel.error());
    return AppelPret{c, std::move(*appel)};
  } catch (const std::exception& e) {
    return erreur(fmt::format("Arguments de la commande {} illisibles : {}", nom, e.what()));
  }
}

Resultat<Json> executer_appel(const Appel& appel, Contexte& contexte) {
  // `bad_alloc` is caught first because it derives from `std::exception` and would otherwise get
  // the general message. The last handler covers thrown values of other types.
  try {
    return appel(contexte);
  } catch (const std::bad_alloc&) {
    return erreur("Mémoire insuffisante");
  } catch (const std::exception& e) {
    return erreur(fmt::format("Erreur interne : {}", e.what()));
  } catch (...) {
    return erreur("Erreur interne");
  }
}

Resultat<Json> executer_commande(std::string_view nom, const Json& arguments, Contexte& contexte) {
  auto pret = preparer_appel(nom, arguments);
  // A refused preparation skips execution but goes on through the UTF-8 check below, since its
  // text can repeat the name received. A successful result is returned unchecked.
  auto resultat = pret ? executer_appel(pret->appel, contexte) : erreur(pret.error());
  // Un texte d'erreur recopie souvent des octets venus d'ailleurs (un nom, un chemin, un
  // document) : la réponse de la page ne porte que de l'UTF-8 valide.
  if (!resultat && !commun::utf8_valide(resultat.error()))
    return erreur(commun::utf8_avec_remplacement(resultat.error()));
  return resultat;
}

}  // namespace orisande::commandes
