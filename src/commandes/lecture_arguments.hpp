/*
 * Derives a command table entry from a function's signature, so that the function body receives
 * typed values and never sees raw JSON. When the table is built, faire pairs the argument names
 * with the parameters and describes them. At each request, the preparer reads the JSON into a
 * tuple and returns either the first problem or an Appel holding the values. Running that Appel
 * with a Contexte adds the host's objects and calls the function. Names must follow the order of
 * the parameters that the page supplies.
 */
#pragma once
// Lecture typée des arguments JSON d'une commande : de la signature d'une fonction C++
// à une entrée de la table (noms, types JSON, lecture stricte, appel).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "commandes/commandes.hpp"
#include "modele/config.hpp"

namespace orisande::commandes::arguments {

// Left undefined on purpose: a command parameter whose type has no specialization stops the
// compilation instead of failing at run time.
template <class T>
struct Lecture;  // une spécialisation par type d'argument JSON accepté

template <>
struct Lecture<std::string> {
  static constexpr const char* type_json = "texte";
  static std::optional<std::string> lire(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
  }
};

template <>
struct Lecture<std::int32_t> {
  static constexpr const char* type_json = "entier (32 bits signé)";
  static std::optional<std::int32_t> lire(const Json& v) {
    // Tested first because is_number_integer is also true for unsigned values. Reading 3000000000
    // as unsigned lets it be compared with 2147483647 and refused before the cast.
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      return static_cast<std::int32_t>(n);
    }
    // Only signed storage reaches this point, in practice the negative numbers of parsed JSON. A
    // decimal such as 5.0 matches neither branch and is refused.
    if (v.is_number_integer()) {
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
      }
      return static_cast<std::int32_t>(n);
    }
    return std::nullopt;
  }
};

template <>
struct Lecture<std::uint32_t> {
  static constexpr const char* type_json = "entier (32 bits non signé)";
  static std::optional<std::uint32_t> lire(const Json& v) {
    // Parsed JSON stores -1 as signed, so the first test refuses it; 4294967296 passes that test
    // but exceeds the maximum by one.
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  }
};

template <>
struct Lecture<bool> {
  static constexpr const char* type_json = "booléen";
  static std::optional<bool> lire(const Json& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
  }
};

/// Texte ou null ; un argument absent vaut null.
template <>
struct Lecture<std::optional<std::string>> {
  static constexpr const char* type_json = "texte ou null";
  static constexpr bool facultatif = true;
  // The outer optional tells whether the reading succeeded, the inner one whether there is a text.
  // A null gives a filled outer and an empty inner; a number gives an empty outer, hence an error.
  static std::optional<std::optional<std::string>> lire(const Json& v) {
    if (v.is_null()) return std::optional<std::string>{};
    if (!v.is_string()) return std::nullopt;
    return std::optional<std::string>{v.get<std::string>()};
  }
};

// Only the presence of the member counts, not its value: declaring facultatif = false would still
// make the argument optional.
template <class T>
concept Facultatif = requires { T::facultatif; };

/// Paramètres fournis par l'hôte et non par la page.
template <class P>
constexpr bool fourni_par_hote =
    std::is_same_v<std::remove_cvref_t<P>, Etat> || std::is_same_v<std::remove_cvref_t<P>, Dialogues> ||
    std::is_same_v<std::remove_cvref_t<P>, Lanceur> || std::is_same_v<std::remove_cvref_t<P>, Contexte>;

struct Rien {};

template <class P>
using Valeur = std::conditional_t<fourni_par_hote<P>, Rien, std::remove_cvref_t<P>>;

// Picks what the function receives for one parameter: an object of the context, or the value read
// from the JSON. The parentheses in the returns matter: with decltype(auto) they yield a
// reference, where a bare member name would yield its declared type and could copy it.
template <class P>
decltype(auto) fournir(Contexte& c, Valeur<P>& v) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<T, Etat>) {
    return (c.etat);
  } else if constexpr (std::is_same_v<T, Dialogues>) {
    return (c.dialogues);
  } else if constexpr (std::is_same_v<T, Lanceur>) {
    return (c.lanceur);
  } else if constexpr (std::is_same_v<T, Contexte>) {
    return (c);
  } else {
    return (v);
  }
}

// Lecture d'un argument : les erreurs s'accumulent dans `probleme` (la première compte).
template <class P>
Valeur<P> lire_un(const std::string& commande, const Json& args, const std::vector<DescriptionArgument>& noms,
                  std::size_t& rang, std::optional<std::string>& probleme) {
  if constexpr (fourni_par_hote<P>) {
    return Rien{};
  } else {
    using T = std::remove_cvref_t<P>;
    // The rank moves only for arguments of the page. For (Etat, Config, Dialogues, optional text)
    // named {"config", "dossier"}, Config takes rank 0 and the text rank 1.
    const std::string& nom = noms[rang++].nom;
    // After a first problem the remaining arguments get default values, just to fill the tuple;
    // faire discards them. Every argument type must therefore be default-constructible.
    if (probleme) return T{};
    const auto it = args.find(nom);
    if (it == args.end()) {
      if constexpr (Facultatif<Lecture<T>>) return T{};
      probleme = fmt::format("Argument manquant pour la commande {} : « {} »", commande, nom);
      return T{};
    }
    // A type that offers lire_detail explains its own refusal; the others get the generic message
    // built from type_json, such as « booléen attendu ».
    if constexpr (requires { Lecture<T>::lire_detail(*it); }) {
      auto valeur = Lecture<T>::lire_detail(*it);
      if (!valeur) {
        probleme = fmt::format("Argument « {} » de la commande {} : {}", nom, commande, valeur.error());
        return T{};
      }
      return std::move(*valeur);
    } else {
      auto valeur = Lecture<T>::lire(*it);
      if (!valeur) {
        probleme = fmt::format("Argument « {} » de la commande {} : {} attendu", nom, commande, Lecture<T>::type_json);
        return T{};
      }
      return std::move(*valeur);
    }
  }
}

/// Liste de textes.
template <>
struct Lecture<std::vector<std::string>> {
  static constexpr const char* type_json = "liste de textes";
  static std::optional<std::vector<std::string>> lire(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<std::string> liste;
    liste.reserve(v.size());
    for (const auto& e : v) {
      // A single element that is not a text refuses the whole list; an empty array is accepted and
      // gives an empty list.
      if (!e.is_string()) return std::nullopt;
      liste.push_back(e.get<std::string>());
    }
    return liste;
  }
};

/// Lecture d'une configuration en argument, par les règles de lecture des fichiers.
template <>
struct Lecture<modele::Config> {
  static constexpr const char* type_json = "configuration (objet)";
  // Returns a Resultat and not an optional, so that lire_un can put the precise cause in its
  // message.
  static Resultat<modele::Config> lire_detail(const Json& v) {
    auto config = modele::lire_config(v, modele::aujourdhui_local());
    if (!config) return erreur("configuration invalide : " + config.error());
    return config;
  }
};

// Adds the name and JSON type of one page argument, skipping host parameters as lire_un does, so
// both count ranks alike. With too few names, at() throws std::out_of_range while the table is
// being built.
template <class P>
void decrire(std::vector<DescriptionArgument>& sortie, std::size_t& rang, const std::vector<std::string>& noms) {
  if constexpr (!fourni_par_hote<P>) {
    sortie.push_back({noms.at(rang++), Lecture<std::remove_cvref_t<P>>::type_json});
  }
}

// The unnamed function pointer serves only to deduce the parameter types P; the call itself goes
// through F, fixed at compile time.
template <auto F, class... P>
Commande faire(std::string nom, Execution execution, const std::vector<std::string>& noms,
               Resultat<Json> (* /*fonction*/)(P...)) {
  std::vector<DescriptionArgument> description;
  std::size_t rang = 0;
  (decrire<P>(description, rang, noms), ...);
  if (rang != noms.size()) throw std::logic_error("table des commandes : noms d'arguments en trop pour " + nom);

  // Captures copies of nom and description, since the originals are moved into the Commande at the
  // end.
  auto preparer = [nom, description](const Json& args) -> Resultat<Appel> {
    if (!args.is_object()) return erreur(fmt::format("Arguments de la commande {} : objet JSON attendu", nom));
    [[maybe_unused]] std::size_t i = 0;
    std::optional<std::string> probleme;
    // Initialisation entre accolades : les arguments sont lus dans l'ordre, de gauche à droite.
    std::tuple<Valeur<P>...> valeurs{lire_un<P>(nom, args, description, i, probleme)...};
    if (probleme) return erreur(*probleme);
    // The values move into the Appel, which owns them until it runs, while the host's objects are
    // taken from the context given at that moment. The lambda is mutable because fournir needs
    // non-const references to the stored values.
    return Appel([valeurs = std::move(valeurs)](Contexte& c) mutable -> Resultat<Json> {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return F(fournir<P>(c, std::get<I>(valeurs))...);
      }(std::index_sequence_for<P...>{});
    });
  };
  return Commande{std::move(nom), execution, std::move(description), std::move(preparer)};
}

}  // namespace orisande::commandes::arguments

namespace orisande::commandes {

/// Une entrée de la table à partir d'une fonction : `commande<&f>("nom", Execution::sync, {"arg"})`.
template <auto F>
Commande commande(std::string nom, Execution execution, const std::vector<std::string>& noms = {}) {
  // F is passed twice: as a template argument to be called, and as an ordinary one so that its
  // signature can be deduced.
  return arguments::faire<F>(std::move(nom), execution, noms, F);
}

}  // namespace orisande::commandes
