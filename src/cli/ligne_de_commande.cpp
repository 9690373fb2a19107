/*
 * Reads the words after the program name, answers help and version requests itself and hands the
 * rest to one of five sub-commands, which return the exit code. `executer` removes `--choix`
 * through `lire_options`, then looks up the first remaining word in `sous_commandes`; the function
 * found there checks its own words. `construire`, `exporter` and `imprimer` load the saved
 * service, then run a command from the table the page uses, with a `Dialogues` object answering
 * the file dialog. Results go to stdout; usage errors, refusals and download progress go to
 * stderr. `demande_fenetre` separately decides whether the same words ask for a window.
 */
#include "cli/ligne_de_commande.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include <fmt/format.h>

#include "commandes/commandes.hpp"
#include "commandes/commandes_config.hpp"
#include "commandes/etat.hpp"
#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/resultat.hpp"
#include "commun/utf8.hpp"

namespace orisande::cli {

namespace {

// Written by hand, not derived from `sous_commandes`: a sub-command added to that table needs its
// lines here too.
constexpr const char* aide = R"(Usage : orisande [COMMANDE…]

Orisande prépare les slides bilingues (français · malgache) d'un culte luthérien du dimanche.

Sans argument, ouvre la fenêtre de l'application. Avec pour seul argument un culte enregistré
(CULTE.json, un fichier existant), ouvre la fenêtre avec ce culte chargé, ou le confie à la
fenêtre déjà ouverte.

Commandes :
  commande NOM [ARGUMENTS_JSON]  exécute la commande NOM comme la page l'appelle ;
                                 ARGUMENTS_JSON est l'objet de ses arguments nommés
                                 (par défaut {}). Affiche le résultat JSON.
  commandes                      liste les commandes et leurs arguments.
  construire CULTE.json          affiche le deck (JSON) du culte enregistré dans CULTE.json.
  exporter CULTE.json -o SORTIE.pptx
                                 exporte le culte enregistré en présentation PowerPoint.
  imprimer CULTE.json -o SORTIE.pdf [--livret]
                                 imprime le programme du culte en PDF (A4) ; avec
                                 --livret, le livret des chants (textes entiers FR | MG).

  help, aide                     affiche cette aide, comme --help.

  Pour exporter ou imprimer, SORTIE peut être un dossier existant : le fichier y prend le nom
  proposé (Culte_DATE_PERICOPE.pptx, Programme_DATE_PERICOPE.pdf, Livret_DATE_PERICOPE.pdf).
  Un nom sans aucune extension reçoit « .pptx » ou « .pdf ».

Options :
  --choix CHEMIN   répond CHEMIN à chaque dialogue de fichier (sans elle : annulé)
  --help, -h       affiche cette aide
  --version, -V    affiche la version

Variables d'environnement :
  ORISANDE_API     URL de base de l'API (par défaut : les données de démonstration)

Codes de sortie : 0 réussite, 1 commande refusée, 2 usage incorrect.
)";

struct Options {
  // Absent and empty differ: `--choix=` stores an empty string, no option at all leaves nullopt,
  // which stands for a cancelled dialog.
  std::optional<std::string> choix;
  std::vector<std::string> mots;  // sans les options reconnues
};

// Takes `--choix` and its value out of the words, wherever they stand, and keeps the others in
// order. Other options are not refused here: they stay in `mots` for the sub-command to judge.
// With `commande choisir_logo --choix a.png`, `choix` is "a.png" and `mots` keeps the first two
// words. If the option is repeated, the last value wins. On nullopt, `probleme` holds the reason.
std::optional<Options> lire_options(const std::vector<std::string>& mots, std::string& probleme) {
  Options o;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    const std::string& m = mots[i];
    if (m == "--choix") {
      if (i + 1 >= mots.size()) {
        probleme = "l'option --choix attend un chemin";
        return std::nullopt;
      }
      // `++i` consumes the value, so the loop does not also file it as an ordinary word.
      o.choix = mots[++i];
    } else if (m.starts_with("--choix=")) {
      // 8 is the length of `--choix=`.
      o.choix = m.substr(8);
    } else {
      o.mots.push_back(m);
    }
  }
  return o;
}

// Prints the problem and returns the exit code together, so a caller leaves with `return
// usage(…)`.
int usage(const std::string& probleme) {
  // Le problème recopie souvent un mot de l'utilisateur : il reste de l'UTF-8 valide.
  std::cerr << "orisande : " << commun::utf8_avec_remplacement(probleme) << "\nEssayez « orisande --help ».\n";
  return sortie_usage;
}

// Un mot qui s'écrit comme une option (« -x », « --xyz »), « - » seul n'en étant pas une.
bool ressemble_a_une_option(const std::string& mot) { return mot.size() > 1 && mot[0] == '-'; }

// La première option de `mots` que la sous-commande ne connaît pas (`connues`), s'il y en a une.
std::optional<std::string> option_inconnue(const std::vector<std::string>& mots,
                                           std::initializer_list<std::string_view> connues = {}) {
  for (const auto& m : mots) {
    if (!ressemble_a_une_option(m)) continue;
    // With the default empty `connues`, the first word shaped like an option is returned.
    if (std::ranges::find(connues, m) == connues.end()) return m;
  }
  return std::nullopt;
}

int usage_option_inconnue(const std::string& option) {
  std::cerr << "Option inconnue : " << commun::utf8_avec_remplacement(option) << " (voir orisande --help)\n";
  return sortie_usage;
}

// Une sous-commande qui ne prend aucun mot : les mots en trop sont une erreur d'usage.
std::optional<int> refuser_mots_en_trop(const std::vector<std::string>& mots) {
  // `mots[0]` is the sub-command's own name, so one word is the normal case. `commandes x` is
  // refused with « x » named as the extra word.
  if (mots.size() <= 1) return std::nullopt;
  return usage(fmt::format("{} ne prend aucun argument (« {} » en trop)", mots[0], mots[1]));
}

// Prints on a single line (-1 means no indentation) with accents kept as UTF-8. With `replace`, an
// invalid byte sequence comes out as the replacement character, where the default handler would
// throw.
void afficher_json(const Json& valeur) {
  std::cout << valeur.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Words and JSON are checked before any state is prepared. Unreadable JSON is a usage error (2),
// while whatever `executer_commande` refuses, an unknown command name included, gives 1.
int commande(const Options& o) {
  if (const auto option = option_inconnue(o.mots)) return usage_option_inconnue(*option);
  // The count includes the word `commande` itself: 2 is a name alone, run with `{}`, and 3 is a
  // name with its arguments.
  if (o.mots.size() < 2 || o.mots.size() > 3) return usage("usage : orisande commande NOM [ARGUMENTS_JSON]");
  Json arguments = Json::object();
  if (o.mots.size() == 3) {
    auto lu = commun::lire_json(o.mots[2]);
    if (!lu) return usage("arguments JSON illisibles : " + lu.error());
    arguments = std::move(*lu);
  }
  const commandes::Etat etat = commandes::preparer_etat();
  commandes::DialoguesReponseFixe dialogues(o.choix);
  // `Contexte` holds references to `etat` and `dialogues`, so both must be named locals that
  // outlive the call.
  commandes::Contexte contexte{etat, dialogues, commandes::lanceur_bureau()};
  const auto resultat = commandes::executer_commande(o.mots[1], arguments, contexte);
  if (!resultat) {
    std::cerr << resultat.error() << '\n';
    return sortie_refus;
  }
  afficher_json(*resultat);
  return sortie_ok;
}

// Prints one line per command: name, mode, then its arguments as name:type. A command without
// arguments stops after the mode, as in `infos_app (sync)`.
int lister_commandes(const Options& o) {
  if (const auto option = option_inconnue(o.mots)) return usage_option_inconnue(*option);
  if (const auto refus = refuser_mots_en_trop(o.mots)) return *refus;
  for (const auto& c : commandes::table_des_commandes()) {
    std::cout << c.nom << (c.execution == commandes::Execution::async ? " (async)" : " (sync)");
    for (const auto& a : c.arguments) std::cout << ' ' << a.nom << ':' << a.type_json;
    std::cout << '\n';
  }
  return sortie_ok;
}

// Lit le culte enregistré dans `chemin`, comme le fait le chargement depuis la page.
Resultat<Json> lire_culte(const std::string& chemin) {
  commandes::DialoguesReponseFixe dialogue(chemin);
  return commandes::commande_charger_config(dialogue);
}

// Exécute une commande de la table sur le culte enregistré dans `culte`, comme la page ;
// `dialogues` répond à son dialogue de fichier.
Resultat<Json> commande_sur_culte(const char* nom, const std::string& culte, Json arguments,
                                  commandes::Dialogues& dialogues) {
  auto config = lire_culte(culte);
  // A service that cannot be loaded ends here, before the command runs and before `dialogues` is
  // asked for an output path.
  if (!config) return erreur(config.error());
  // Assigning by key needs `arguments` to be an object; the callers pass `{}` or `{"dossier":
  // null}`.
  arguments["config"] = std::move(*config);
  // Not const, unlike in `commande`, because the progress callback is added below before the
  // command runs.
  commandes::Etat etat = commandes::preparer_etat();
  // Sur un terminal, l'avancement des téléchargements tient sur une ligne qui se met à jour ;
  // redirigé, stderr ne reçoit rien de plus.
  bool ligne_ecrite = false;
  if (isatty(STDERR_FILENO)) {
    // The callback refers to the local `ligne_ecrite`, so it must not be called after this
    // function returns. « \r » goes back to the start of the line, so 2/5 overwrites 1/5.
    etat.progression = [&ligne_ecrite](std::size_t faits, std::size_t total) {
      std::cerr << fmt::format("\rTéléchargement des textes… {}/{}", faits, total) << std::flush;
      ligne_ecrite = true;
    };
  }
  commandes::Contexte contexte{etat, dialogues};
  auto resultat = commandes::executer_commande(nom, arguments, contexte);
  // Closes the progress line so that the next output, an error for instance, starts on its own
  // line. Nothing is added if the callback never ran.
  if (ligne_ecrite) std::cerr << '\n';
  return resultat;
}

// Le dialogue d'enregistrement de l'export, répondu par « -o » : un dossier existant (ou un
// chemin finissant par « / ») reçoit le nom proposé, un nom sans aucune extension reçoit la
// première du filtre (« .pptx »), tout autre nom est gardé tel quel.
class DialogueSortie final : public commandes::Dialogues {
 public:
  explicit DialogueSortie(std::string sortie) : sortie_(std::move(sortie)) {}
  Resultat<std::optional<std::string>> demander(const commandes::DemandeFichier& demande) override {
    // Un octet nul couperait le chemin : l'écriture le refusera, sans qu'on en regarde le début.
    if (commun::contient_octet_nul(sortie_)) return sortie_;
    struct stat infos{};
    // A trailing « / » means a folder even when nothing exists there yet. Otherwise `stat`
    // decides, and it follows symbolic links, so a link to a folder counts as one.
    const bool dossier = sortie_.ends_with('/') || (::stat(sortie_.c_str(), &infos) == 0 && S_ISDIR(infos.st_mode));
    // `-o sorties` with an existing folder and the proposed name `Culte_X.pptx` gives
    // `sorties/Culte_X.pptx`.
    if (dossier) return (std::filesystem::path(sortie_) / demande.nom_propose).string();
    // `programme` becomes `programme.pdf` when the filter's first extension is `pdf`. `v1.2`
    // already has an extension, « .2 », and stays as typed.
    if (!std::filesystem::path(sortie_).has_extension() && !demande.filtre.extensions.empty()) {
      return sortie_ + "." + demande.filtre.extensions.front();
    }
    return sortie_;
  }

 private:
  std::string sortie_;
};

int construire(const Options& o) {
  if (const auto option = option_inconnue(o.mots)) return usage_option_inconnue(*option);
  if (o.mots.size() != 2) return usage("usage : orisande construire CULTE.json");
  // Answers as a cancelled dialog would: the deck goes to stdout, so no output path is needed.
  commandes::DialoguesReponseFixe aucun(std::nullopt);
  const auto deck = commande_sur_culte("construire", o.mots[1], Json::object(), aucun);
  if (!deck) {
    std::cerr << deck.error() << '\n';
    return sortie_refus;
  }
  // Indented by two spaces, unlike `afficher_json`, with the same replacement of invalid UTF-8.
  std::cout << deck->dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  return sortie_ok;
}

// Sorts its own words, since `lire_options` removes nothing but `--choix`. The file and `-o` may
// come in either order: `exporter a.json -o b.pptx` equals `exporter -o b.pptx a.json`. Exactly
// one file and an output are required; if `-o` is repeated, the last one counts.
int exporter(const Options& o) {
  std::vector<std::string> mots;
  std::optional<std::string> sortie;
  // Starts at 1 because word 0 is the sub-command's name.
  for (std::size_t i = 1; i < o.mots.size(); ++i) {
    if (o.mots[i] == "-o" || o.mots[i] == "--sortie") {
      if (i + 1 >= o.mots.size()) return usage("l'option -o attend un chemin");
      // The next word is taken without testing its shape, so an output such as `-deck.pptx` can be
      // given.
      sortie = o.mots[++i];
    } else if (ressemble_a_une_option(o.mots[i])) {
      return usage_option_inconnue(o.mots[i]);
    } else {
      mots.push_back(o.mots[i]);
    }
  }
  if (mots.size() != 1 || !sortie) return usage("usage : orisande exporter CULTE.json -o SORTIE.pptx");
  DialogueSortie dialogue(*sortie);
  // `dossier` is among the arguments the command declares, so it is sent as an explicit null; the
  // destination comes from `dialogue`.
  const auto resultat = commande_sur_culte("exporter_pptx", mots[0], Json{{"dossier", nullptr}}, dialogue);
  if (!resultat) {
    std::cerr << resultat.error() << '\n';
    return sortie_refus;
  }
  // `resultat` is const, and the const `[]` of the JSON library requires the key to exist. The
  // names read here must therefore stay in step with what the command returns.
  std::cout << (*resultat)["chemin"].get<std::string>() << '\n'
            << (*resultat)["nb_slides"].get<std::size_t>() << " slides\n";
  const Json& avertissements = (*resultat)["avertissements"];
  // Warnings are listed for the user but leave the exit code at 0.
  if (!avertissements.empty()) {
    std::cout << "À vérifier :\n";
    for (const auto& a : avertissements) std::cout << "- " << a.get<std::string>() << '\n';
  }
  return sortie_ok;
}

// Sorts its words like `exporter`, with `--livret` as an extra flag. The flag changes nothing but
// the command that is run: both take the same arguments, and `chemin` and `avertissements` are
// read from either result.
int imprimer(const Options& o) {
  std::vector<std::string> mots;
  std::optional<std::string> sortie;
  bool livret = false;
  for (std::size_t i = 1; i < o.mots.size(); ++i) {
    if (o.mots[i] == "-o" || o.mots[i] == "--sortie") {
      if (i + 1 >= o.mots.size()) return usage("l'option -o attend un chemin");
      sortie = o.mots[++i];
    } else if (o.mots[i] == "--livret") {
      livret = true;
    } else if (ressemble_a_une_option(o.mots[i])) {
      return usage_option_inconnue(o.mots[i]);
    } else {
      mots.push_back(o.mots[i]);
    }
  }
  if (mots.size() != 1 || !sortie) return usage("usage : orisande imprimer CULTE.json -o SORTIE.pdf [--livret]");
  DialogueSortie dialogue(*sortie);
  const auto resultat = commande_sur_culte(livret ? "imprimer_livret" : "imprimer_programme", mots[0],
                                           Json{{"dossier", nullptr}}, dialogue);
  if (!resultat) {
    std::cerr << resultat.error() << '\n';
    return sortie_refus;
  }
  std::cout << (*resultat)["chemin"].get<std::string>() << '\n';
  const Json& avertissements = (*resultat)["avertissements"];
  if (!avertissements.empty()) {
    std::cout << "À vérifier :\n";
    for (const auto& a : avertissements) std::cout << "- " << a.get<std::string>() << '\n';
  }
  return sortie_ok;
}

// `executer` receives the options with the sub-command's name still in `mots[0]`, and returns the
// exit code.
struct SousCommande {
  const char* nom;
  std::function<int(const Options&)> executer;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Names are compared whole, so `commande` does not capture `commandes` and the order is free.
const std::vector<SousCommande>& sous_commandes() {
  static const std::vector<SousCommande> table = {
      {"commande", commande}, {"commandes", lister_commandes}, {"construire", construire},
      {"exporter", exporter}, {"imprimer", imprimer},
  };
  return table;
}

}  // namespace

bool demande_fenetre(const std::vector<std::string>& mots) {
  // Aucun mot, un culte enregistré à ouvrir (un fichier existant en « .json »), ou le pilotage
  // des tests : « --automation », avec au plus « --choix CHEMIN », « --reponses-dialogues
  // FICHIER » et un culte à ouvrir.
  const auto culte = [](const std::string& mot) {
    std::error_code ec;
    // The overload with `ec` returns false on a file system error instead of throwing.
    return mot.ends_with(".json") && std::filesystem::is_regular_file(mot, ec);
  };
  bool automation = false;
  int cultes = 0;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    if (mots[i] == "--automation") {
      automation = true;
    } else if ((mots[i] == "--choix" || mots[i] == "--reponses-dialogues") && i + 1 < mots.size()) {
      // Skips the value, so in `--choix a.json` the file is not counted as a service to open. When
      // the option is the last word and has no value, no branch accepts it and the answer is
      // false.
      ++i;
    } else if (culte(mots[i])) {
      ++cultes;
    } else if (!mots[i].starts_with("--choix=")) {
      return false;
    }
  }
  if (cultes > 1) return false;
  // An existing `a.json` alone gives true, and so does `--automation a.json`. `--choix x` gives
  // false: the words are known, but without `--automation` they do not ask for a window.
  return mots.empty() || automation || (mots.size() == 1 && cultes == 1);
}

int executer(const std::vector<std::string>& mots) {
  const auto demande_aide = [](const std::string& m) { return m == "--help" || m == "-h"; };
  const auto demande_version = [](const std::string& m) { return m == "--version" || m == "-V"; };
  // En premier mot, l'aide et la version sont des sous-commandes sans argument.
  if (!mots.empty() && (demande_aide(mots[0]) || demande_version(mots[0]) || mots[0] == "help" || mots[0] == "aide")) {
    // Must come before the loop below, which would print the help for `help x` or `--help x`
    // instead of refusing the extra word.
    if (const auto refus = refuser_mots_en_trop(mots)) return *refus;
  }
  if (!mots.empty() && (mots[0] == "help" || mots[0] == "aide")) {
    std::cout << aide;
    return sortie_ok;
  }
  // Looks through the words before any option is parsed, so `exporter --help` works without a
  // file, and `--choix --help` also prints the help. If both help and version are asked for, the
  // first one wins.
  for (const auto& m : mots) {
    if (demande_aide(m)) {
      std::cout << aide;
      return sortie_ok;
    }
    if (demande_version(m)) {
      std::cout << commandes::nom_produit << ' ' << commandes::version_application << '\n';
      return sortie_ok;
    }
  }
  std::string probleme;
  const auto options = lire_options(mots, probleme);
  if (!options) return usage(probleme);
  // Reached when there are no words, or when `--choix` and its value were the only ones.
  if (options->mots.empty()) return usage("commande attendue");
  for (const auto& s : sous_commandes()) {
    if (options->mots[0] == s.nom) return s.executer(*options);
  }
  // `--xyz` is reported as an unknown option and `xyz` as an unknown command; both give exit code
  // 2.
  if (ressemble_a_une_option(options->mots[0])) return usage_option_inconnue(options->mots[0]);
  return usage(fmt::format("commande inconnue : {}", options->mots[0]));
}

}  // namespace orisande::cli
