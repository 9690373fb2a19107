#pragma once
// Qui peut ouvrir la liaison de la télécommande : la bonne clé, envoyée à la bonne adresse
// (Host) depuis une page de cette même adresse (Origin), par une adresse qui n'a pas trop échoué.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "telecommande/limiteur.hpp"

namespace orisande::telecommande {

/// Ce qu'une demande de liaison apporte ; absent : l'en-tête ou le paramètre manque.
struct DemandeAcces {
  std::string adresse_client;
  std::optional<std::string> hote;
  std::optional<std::string> origine;
  std::optional<std::string> cle;
};

/// La réponse à une demande : 0 (accès donné), 403 ou 429, et la raison en français.
struct DecisionAcces {
  unsigned statut = 0;
  std::string raison;
};

/// Vrai quand l'en-tête Host est exactement `adresse_serveur` (« IP:PORT ») ; un nom d'hôte
/// (rebinding DNS) ou un autre port est refusé.
bool hote_accepte(const std::optional<std::string>& hote, std::string_view adresse_serveur);

/// Vrai quand l'en-tête Origin est exactement « http:// » + `adresse_serveur` (les navigateurs
/// l'écrivent en minuscules). Une origine absente est refusée : les navigateurs l'envoient toujours.
bool origine_acceptee(const std::optional<std::string>& origine, std::string_view adresse_serveur);

/// Le gardien d'une mise en marche : l'adresse du serveur, la clé en cours et les échecs.
class Gardien {
 public:
  /// Nouvelle mise en marche sur `adresse_serveur` (« IP:PORT ») avec `cle` : les échecs passés
  /// sont oubliés.
  void ouvrir(std::string adresse_serveur, std::string cle);

  /// Nouvelle clé (révocation) ; les échecs restent comptés.
  void changer_cle(std::string cle) { cle_ = std::move(cle); }

  /// Examine une demande de liaison à `maintenant_ms` (horloge monotone) : 429 « Trop d'essais
  /// manqués » pour une adresse bloquée, sinon 403 pour un Host, une Origin ou une clé qui ne
  /// conviennent pas (seule une clé fausse ou absente compte comme un échec), sinon 0.
  DecisionAcces examiner(const DemandeAcces& demande, std::int64_t maintenant_ms);

  const std::string& adresse_serveur() const { return adresse_serveur_; }

 private:
  std::string adresse_serveur_;
  std::string cle_;
  LimiteurEchecs limiteur_;
};

/// Vrai pour une adresse IPv4 écrite en quatre nombres décimaux qui appartient à un réseau
/// privé (10/8, 172.16/12, 192.168/16) ou qui est 127.0.0.1 (cet ordinateur seulement).
bool adresse_proposable(std::string_view adresse);

}  // namespace orisande::telecommande
