/*
 * Decides whether a remote-control connection may open, by comparing the request with the server
 * address and key stored at start. Gardien::examiner runs its checks in a fixed order and returns
 * at the first refusal. Gardien::ouvrir has to come first: while the stored address is empty, no
 * host or origin is accepted.
 */
#include "telecommande/acces.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "telecommande/cle.hpp"

namespace orisande::telecommande {

namespace {

// Les quatre nombres d'une adresse IPv4 écrite en décimal, sans zéro en tête ni signe.
std::optional<std::array<unsigned, 4>> lire_ipv4(std::string_view texte) {
  std::array<unsigned, 4> octets{};
  for (std::size_t i = 0; i < 4; ++i) {
    // The fourth round takes all that is left: "10.0.0.1.5" ends with "1.5", which the digit test
    // refuses.
    const auto point = i < 3 ? texte.find('.') : texte.size();
    if (point == std::string_view::npos) return std::nullopt;
    const auto nombre = texte.substr(0, point);
    if (nombre.empty() || nombre.size() > 3 || (nombre.size() > 1 && nombre[0] == '0')) return std::nullopt;
    if (!std::ranges::all_of(nombre, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // The checks above leave one to three digits, so the conversion cannot fail or overflow; only
    // 256 to 999 remain to be refused.
    std::from_chars(nombre.data(), nombre.data() + nombre.size(), octets[i]);
    if (octets[i] > 255) return std::nullopt;
    texte.remove_prefix(i < 3 ? point + 1 : point);
  }
  return texte.empty() ? std::optional(octets) : std::nullopt;
}

}  // namespace

bool hote_accepte(const std::optional<std::string>& hote, std::string_view adresse_serveur) {
  return hote && !adresse_serveur.empty() && *hote == adresse_serveur;
}

bool origine_acceptee(const std::optional<std::string>& origine, std::string_view adresse_serveur) {
  // The prefix test guarantees at least seven characters, without which substr(7) could throw.
  return origine && !adresse_serveur.empty() && origine->starts_with("http://") &&
         std::string_view(*origine).substr(7) == adresse_serveur;
}

void Gardien::ouvrir(std::string adresse_serveur, std::string cle) {
  adresse_serveur_ = std::move(adresse_serveur);
  cle_ = std::move(cle);
  limiteur_.oublier();
}

DecisionAcces Gardien::examiner(const DemandeAcces& demande, std::int64_t maintenant_ms) {
  // Tested before the key: after five key failures within a minute, even the right key gets 429.
  if (limiteur_.bloquee(demande.adresse_client, maintenant_ms)) {
    return {429, "Trop d'essais manqués : réessayez dans une minute."};
  }
  if (!hote_accepte(demande.hote, adresse_serveur_)) return {403, "Adresse du serveur inattendue."};
  if (!origine_acceptee(demande.origine, adresse_serveur_)) return {403, "Page d'origine refusée."};
  if (!demande.cle || !cles_egales(*demande.cle, cle_)) {
    limiteur_.noter_echec(demande.adresse_client, maintenant_ms);
    return {403, "Clé d'accès absente ou périmée : scannez le code affiché sur l'ordinateur."};
  }
  return {0, ""};
}

bool adresse_proposable(std::string_view adresse) {
  const auto o = lire_ipv4(adresse);
  if (!o) return false;
  const auto [a, b, c, d] = *o;
  if (a == 127) return b == 0 && c == 0 && d == 1;
  return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

}  // namespace orisande::telecommande
