// Fichier des textes locaux (« textes_locaux.json ») : le contenu du fichier, écrit dans un
// fichier temporaire et lu par `lire_textes_locaux`, puis une étape (choisie par la longueur du
// fichier) cherchée par `chercher_texte_local`.
//
// Vérifie : aucune exception ; le fichier est ignoré (avec un avertissement en UTF-8 valide qui
// nomme le fichier) exactement quand il n'est pas de l'UTF-8 valide, pas du JSON ou pas un objet ;
// sinon chacun de ses membres remplace celui des textes intégrés, tel quel ; chaque paragraphe
// trouvé est non vide, en UTF-8 valide, sans saut de ligne ni blanc aux bouts.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "commun/fichiers.hpp"
#include "commun/json.hpp"
#include "commun/utf8.hpp"
#include "contenu/textes_locaux.hpp"
#include "outils_fuzz.hpp"
#include "textes/unicode.hpp"

namespace {

using namespace orisande;
using orisande::fuzz::cite;

// Le fichier de l'utilisateur, dans un dossier temporaire retiré à la sortie (jamais détruit
// avant : le gestionnaire de sortie le lit encore).
const std::filesystem::path& fichier() {
  static const std::filesystem::path* chemin = [] {
    // En mémoire quand le système en offre un : une écriture par exécution.
    std::error_code ec;
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
    std::string modele = (base / "orisande-fuzz-textes-XXXXXX").string();
    if (!::mkdtemp(modele.data())) fuzz::echec(__FILE__, __LINE__, "dossier temporaire", modele);
    auto* c = new std::filesystem::path(std::filesystem::path(modele) / contenu::nom_textes_locaux);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(fichier().parent_path(), ec);
    });
    return c;
  }();
  return *chemin;
}

void verifier_paragraphes(const std::vector<std::string>& paragraphes) {
  for (const auto& p : paragraphes) {
    FUZZ_VERIFIER(!p.empty() && commun::utf8_valide(p), cite(p));
    FUZZ_VERIFIER(p.find('\n') == std::string::npos && textes::rogner(p) == p, cite(p));
  }
}

void essayer(std::string_view contenu) {
  if (auto ecrit = commun::ecrire_fichier_atomique(fichier(), contenu, commun::Synchronisation::aucune); !ecrit) {
    fuzz::echec(__FILE__, __LINE__, "écriture du fichier temporaire", ecrit.error());
  }
  const auto charges = contenu::lire_textes_locaux(fichier());
  static const Json integres = Json::parse(contenu::textes_integres());

  const bool utf8 = commun::utf8_valide(contenu);
  const auto document = utf8 ? commun::lire_json(contenu) : Resultat<Json>(erreur("UTF-8"));
  const bool utilisable = utf8 && document && document->is_object();
  FUZZ_VERIFIER(charges.avertissement.has_value() == !utilisable,
                charges.avertissement ? cite(*charges.avertissement) : "fichier inutilisable lu");
  if (charges.avertissement) {
    FUZZ_VERIFIER(commun::utf8_valide(*charges.avertissement), cite(*charges.avertissement));
    FUZZ_VERIFIER(charges.avertissement->starts_with("Textes locaux ignorés : textes_locaux.json illisible ("),
                  cite(*charges.avertissement));
    FUZZ_VERIFIER(charges.textes == integres, "textes intégrés changés");
  } else {
    for (const auto& [nom, valeur] : document->items()) {
      FUZZ_VERIFIER(charges.textes.contains(nom) && charges.textes[nom] == valeur, cite(nom));
    }
    for (const auto& [nom, valeur] : integres.items()) {
      if (!document->contains(nom)) FUZZ_VERIFIER(charges.textes[nom] == valeur, cite(nom));
    }
  }

  // Une étape par exécution, choisie par la longueur du fichier : toutes reviennent sans cesse.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> etapes = {
      {{"priere_introductive", ""},
       {"confession_de_foi", "apostolique"},
       {"confession_de_foi", "nicee"},
       {"notre_pere", ""},
       {"priere_finale", ""},
       {"chant_evangile", ""},
       {"chant_offrande", ""}}};
  const auto& [cle, variante] = etapes[contenu.size() % etapes.size()];
  if (const auto texte = contenu::chercher_texte_local(charges.textes, cle, variante)) {
    FUZZ_VERIFIER(!texte->fr.empty() || !texte->mg.empty(), "texte local sans paragraphe");
    verifier_paragraphes(texte->fr);
    verifier_paragraphes(texte->mg);
  }
  // Le document lu directement, sans passer par les textes intégrés.
  if (utilisable) {
    for (const auto& [nom, valeur] : document->items()) {
      if (const auto texte = contenu::chercher_texte_local(*document, nom, "")) {
        verifier_paragraphes(texte->fr);
        verifier_paragraphes(texte->mg);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  return orisande::fuzz::executer(donnees, taille, essayer);
}
