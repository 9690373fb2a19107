/*
 * Builds the ordered steps of a church service and hands them out by identifier. Each request
 * creates a fresh list, so a caller may change its own copy freely. The order of insertion is the
 * order of the service, and nothing is sorted or deduplicated afterwards.
 */
#include "contenu/deroulements.hpp"

#include <fmt/format.h>

namespace orisande::contenu {

namespace {

// The specification is both the key and the visible number: "175" gives the labels "Cantique 175"
// and "Hira 175".
Etape etape_cantique_fixe(const char* spec) {
  return {GenreEtape::cantique_fixe, spec, fmt::format("Cantique {}", spec), fmt::format("Hira {}", spec), {}, {}};
}

std::vector<Etape> culte_sans_pasteur() {
  using enum GenreEtape;
  // Fields are filled by position: genre, key, French label, Malagasy label, then the two
  // subtitles. Five of them are strings, so swapping two still compiles. "{theme}" is stored as
  // written, without substitution here.
  std::vector<Etape> e = {
      {couverture, "", "Programme du culte", "Fandaharam-potoana", "", ""},
      {cantique_choisi, "prelude", "Cantique prélude", "Hira prelody", "", ""},
      {texte_liturgique, "priere_introductive", "Prière introductive", "Vavaka fanombohana", "", ""},
      {cantique_choisi, "ouverture", "Cantique d'ouverture", "Hira fanokafana", "", ""},
      {lecture, "old_testament", "Ancien Testament", "Testamenta Taloha", "", ""},
      {lecture, "epistle", "Épître", "Epistily", "", ""},
      {cantique_choisi, "evangile", "Cantique avant l'Évangile", "Hira mialoha ny Filazantsara", "", ""},
      {lecture, "gospel", "Évangile", "Filazantsara", "", ""},
      {texte_liturgique, "chant_evangile", "Chant après l'Évangile", "Hira aorian'ny Filazantsara", "", ""},
      {texte_liturgique, "confession_de_foi", "Confession de foi", "Fanekem-pinoana", "", ""},
      {cantique_choisi, "avant_predication", "Cantique avant la prédication", "Hira mialoha ny toriteny", "", ""},
      {predication, "", "Texte de la prédication", "Teny hotorina", "", ""},
      {section, "", "Prédication", "Toriteny", "{theme}", "{theme}"},
      {cantique_choisi, "apres_predication", "Cantique après la prédication", "Hira manaraka ny toriteny", "", ""},
      {texte_liturgique, "notre_pere", "Notre Père", "Vavaka Rainay", "", ""},
      {cantique_fixe, "13:1", "Cantique 13 (1re strophe)", "Hira 13 (andininy voalohany)", "", ""},
      {section, "", "Annonces", "Filazan-draharaha", "", ""},
      {offrandes, "", "Cantique d'offrande", "Hira fandatsahan-drakitra", "", ""},
      {texte_liturgique, "chant_offrande", "Chant d'offrande", "Hira fanolorana ny rakitra", "", ""},
      {section, "", "Préparation — Actes des bergers", "Fiomanana — Asa sy Fampaherezana", "", ""},
  };
  // Sung in this order, which is not numeric.
  for (const char* spec : {"175", "176", "174", "177", "190"}) e.push_back(etape_cantique_fixe(spec));
  e.push_back({section, "", "Actes des bergers", "Asa sy Fampaherezana", "", ""});
  for (const char* spec : {"28", "409", "445", "444", "417", "617", "407", "471"})
    e.push_back(etape_cantique_fixe(spec));
  e.push_back({cantique_choisi, "fin_actes", "Cantique de fin des actes", "Hira famaranana ny asa", "", ""});
  // "notre_pere" already occurs earlier in the list, so a key does not identify a single step.
  e.push_back({texte_liturgique, "notre_pere", "Notre Père", "Vavaka Rainay", "", ""});
  e.push_back({cantique_choisi, "finale", "Cantique final", "Hira farany", "", ""});
  e.push_back({texte_liturgique, "priere_finale", "Prière finale", "Vavaka farany", "", ""});
  return e;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> liste_deroulements() {
  return {{"sans_pasteur", "Culte sans pasteur"}};
}

Resultat<std::vector<Etape>> etapes_du_deroulement(const std::string& identifiant) {
  // The identifier must match the one given by `liste_deroulements`. A new service needs an entry
  // there, a branch here and its name in the error text.
  if (identifiant == "sans_pasteur") return culte_sans_pasteur();
  return erreur(fmt::format("Déroulement inconnu : « {} » (disponible : sans_pasteur)", identifiant));
}

}  // namespace orisande::contenu
