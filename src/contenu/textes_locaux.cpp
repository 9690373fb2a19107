/*
 * Provides the texts that replace those of the API: a built-in JSON document, overridden key by
 * key by the user's file, then searched by key and variant and split into paragraphs. An unusable
 * user file leaves the built-in texts in place and only sets a warning. Separately, the
 * configuration folder is prepared with an example file holding the same built-in document.
 */
#include "contenu/textes_locaux.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "textes/textes.hpp"
#include "textes/unicode.hpp"

namespace orisande::contenu {

namespace fs = std::filesystem;

namespace {

// Used twice: parsed as the default texts and written unchanged as the example file. It must stay
// valid JSON, since a parsing failure would silently leave an empty object.
constexpr std::string_view integres = R"~({
  "_commentaire": "Textes projetés en priorité sur ceux de l'API. Le Notre Père du catéchisme (KAT) en ligne contient une coquille (« connue au ciel ») : version liturgique usuelle ci-dessous. Un fichier textes_locaux.json placé dans le dossier de configuration de l'application (menu Aide > Dossier de configuration) remplace ces valeurs clé par clé. Clés possibles : priere_introductive, confession_de_foi, notre_pere, priere_finale, chant_evangile, chant_offrande. Chaque clé accepte { \"fr\": \"...\", \"mg\": \"...\" } (retours à la ligne = paragraphes).",
  "notre_pere": {
    "fr": "Notre Père qui es aux cieux, que ton Nom soit sanctifié. Que ton règne vienne. Que ta volonté soit faite sur la terre comme au ciel. Donne-nous aujourd'hui notre pain quotidien. Et pardonne-nous nos offenses comme nous pardonnons à ceux qui nous ont offensés. Et ne nous induis pas en tentation, mais délivre-nous du mal. Car c'est à Toi qu'appartiennent le règne, la puissance et la gloire, à jamais. Amen.",
    "mg": "Rainay Izay any an-danitra, hohamasinina anie ny Anaranao. Ho tonga anie ny fanjakanao. Hatao anie ny sitraponao ety an-tany tahaka ny any an-danitra. Omeo anay anio izay hanina sahaza ho anay. Ary mamelà ny helokay tahaka ny namelanay izay meloka taminay. Ary aza mitondra anay ho amin'ny fakam-panahy, fa manafaha anay amin'ny ratsy. Fa Anao ny fanjakana sy ny hery ary ny voninahitra mandrakizay. Amen."
  }
}
)~";

// Les textes intégrés passent par le même lecteur que tout JSON ; ils sont vérifiés par les tests.
Json document_integre() { return commun::lire_json(integres).value_or(Json::object()); }

std::vector<std::string> paragraphes(const Json& entree, const char* langue) {
  std::vector<std::string> resultat;
  const auto it = entree.find(langue);
  if (it == entree.end() || !it->is_string()) return resultat;
  // Cleaning comes before splitting because it can itself produce line breaks. The views below
  // point into this string, so it must live as long as they do.
  const std::string propre = textes::nettoyer_texte(it->get_ref<const std::string&>());
  std::string_view reste = propre;
  for (;;) {
    const auto fin = reste.find('\n');
    const std::string_view piece = textes::rogner(reste.substr(0, fin));
    if (!piece.empty()) resultat.emplace_back(piece);
    if (fin == std::string_view::npos) break;
    reste.remove_prefix(fin + 1);
  }
  return resultat;
}

}  // namespace

std::string_view textes_integres() { return integres; }

std::optional<fs::path> localiser_textes_locaux(const fs::path& dossier_configuration) {
  fs::path fichier = dossier_configuration / nom_textes_locaux;
  struct stat infos{};
  // `lstat` does not follow links, so a broken symbolic link still counts as a file and reaches
  // the reader instead of passing for an absent one.
  if (::lstat(fichier.c_str(), &infos) != 0) return std::nullopt;
  return fichier;
}

TextesCharges lire_textes_locaux(const std::optional<fs::path>& fichier) {
  // The built-in texts are loaded first, so every early return below still delivers them. Having
  // no file is normal and gives no warning.
  TextesCharges charges{document_integre(), std::nullopt};
  if (!fichier) return charges;
  const auto ignorer = [&](std::string raison) {
    // La raison suit « illisible ( » : une majuscule ASCII de tête passe en minuscule.
    if (!raison.empty() && raison[0] >= 'A' && raison[0] <= 'Z') raison[0] = static_cast<char>(raison[0] - 'A' + 'a');
    charges.avertissement = fmt::format("Textes locaux ignorés : {} illisible ({})", nom_textes_locaux, raison);
    return charges;
  };
  // lire_fichier refuse aussitôt un tube ou un périphérique : la construction ne bloque jamais.
  const auto contenu = commun::lire_fichier(*fichier, commun::Nommer::non);
  if (!contenu) return ignorer(contenu.error());
  if (!commun::utf8_valide(*contenu)) return ignorer("n'est pas un texte UTF-8 valide");
  auto utilisateur = commun::lire_json(*contenu);
  if (!utilisateur) return ignorer(utilisateur.error());
  if (!utilisateur->is_object()) return ignorer("n'est pas un objet JSON");
  // Reached only after every check, so a refused file changes nothing. The replacement covers the
  // whole entry: if the user's "notre_pere" has only "fr", the built-in "mg" is lost.
  for (auto& [nom, valeur] : utilisateur->get_ref<Json::object_t&>()) charges.textes[nom] = std::move(valeur);
  return charges;
}

Json charger_textes_locaux(const std::optional<fs::path>& fichier) { return lire_textes_locaux(fichier).textes; }

std::optional<TexteLocal> chercher_texte_local(const Json& textes, std::string_view cle, std::string_view variante) {
  if (!textes.is_object()) return std::nullopt;
  const auto entree = textes.find(std::string(cle));
  if (entree == textes.end() || !entree->is_object()) return std::nullopt;
  // An entry without a "variante" text suits any variant. Otherwise the match is exact, case
  // included: "Nicee" does not answer for "nicee".
  if (const auto v = entree->find("variante");
      v != entree->end() && v->is_string() && v->get_ref<const std::string&>() != variante) {
    return std::nullopt;
  }
  TexteLocal texte{paragraphes(*entree, "fr"), paragraphes(*entree, "mg")};
  // One language is enough. With neither, the entry counts as absent, just like an unknown key.
  if (texte.fr.empty() && texte.mg.empty()) return std::nullopt;
  return texte;
}

Resultat<void> preparer_dossier_configuration(const fs::path& dossier) {
  std::error_code ec;
  fs::create_directories(dossier, ec);
  if (ec) return erreur(commun::texte_erreur_fichier(ec.value(), dossier));

  // Jamais réécrit : un lien symbolique, même cassé, compte comme un fichier présent.
  const fs::path exemple = dossier / nom_exemple_textes_locaux;
  struct stat infos{};
  // Only a proven absence leads to writing; another `lstat` error leaves the place alone. The
  // result of the write is dropped on purpose, as the folder is usable without the example.
  if (::lstat(exemple.c_str(), &infos) != 0 && errno == ENOENT) {
    (void)commun::ecrire_fichier_atomique(exemple, integres);
  }

  // `stat` follows links, unlike the test above, so a link leading to a folder is accepted.
  if (::stat(dossier.c_str(), &infos) != 0) return erreur(commun::texte_erreur_fichier(errno, dossier));
  if (!S_ISDIR(infos.st_mode)) return erreur("Ce n'est pas un dossier : " + dossier.string());
  return {};
}

}  // namespace orisande::contenu
