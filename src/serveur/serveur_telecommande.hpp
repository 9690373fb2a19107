#pragma once
// Le serveur de la télécommande et de l'écran de scène : libsoup 3 sur la boucle principale de
// GLib, à l'adresse choisie. Il sert deux pages sans aucune donnée, puis une liaison WebSocket
// par appareil, ouverte seulement avec la clé en cours ; l'état de la présentation part vers
// chaque liaison, les ordres des téléphones reviennent par `Ordre`.

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commun/resultat.hpp"
#include "modele/presentation.hpp"
#include "telecommande/acces.hpp"

namespace orisande::serveur {

/// Port essayé d'abord (une règle de pare-feu peut le nommer) ; pris, le système en donne un libre.
inline constexpr unsigned port_prefere = 8777;
/// Plafond demandé à libsoup pour un message reçu, en octets. Tout ordre plus long que
/// `telecommande::taille_maximale_ordre` ferme de toute façon la liaison en 1008.
inline constexpr std::uint64_t taille_maximale_message = 4096;
/// Intervalle du ping qui garde la liaison ouverte et révèle un téléphone parti, en secondes.
inline constexpr unsigned intervalle_ping_s = 15;
/// Codes de fermeture que les pages distantes comprennent : ne pas se reconnecter.
inline constexpr unsigned short fermeture_arret = 4000;
inline constexpr unsigned short fermeture_revocation = 4001;

class ServeurTelecommande {
 public:
  /// Un ordre accepté d'un téléphone, à appliquer à la présentation (fil principal).
  using Ordre = std::function<void(const modele::Mouvement&)>;
  /// La liste des appareils reliés a changé.
  using Changement = std::function<void()>;

  ServeurTelecommande(Ordre ordre, Changement changement);
  ~ServeurTelecommande();
  ServeurTelecommande(const ServeurTelecommande&) = delete;
  ServeurTelecommande& operator=(const ServeurTelecommande&) = delete;

  /// Écoute sur `adresse` (privée ou 127.0.0.1) et `port` (0 : un port libre) avec une clé
  /// neuve ; déjà en marche, s'arrête d'abord. Refus : « Adresse refusée : « {} » n'est pas une
  /// adresse du réseau local », « Télécommande impossible sur {}:{} : {texte du système} ».
  Resultat<void> demarrer(const std::string& adresse, unsigned port);

  /// Ferme chaque liaison (code 4000) et cesse d'écouter. Sans effet à l'arrêt.
  void arreter();

  /// Tire une nouvelle clé et ferme chaque liaison (code 4001) : l'ancienne adresse ne sert plus.
  /// Refus : « La télécommande n'est pas en marche. », ou l'échec du tirage.
  Resultat<void> revoquer();

  /// Retient `etat` (forme `telecommande::etat_distance`) et l'envoie à chaque liaison.
  void diffuser(Json etat);

  bool en_marche() const { return serveur_ != nullptr; }
  /// « IP:PORT » ; vide à l'arrêt.
  const std::string& adresse_serveur() const { return gardien_.adresse_serveur(); }
  /// L'adresse de la télécommande, clé dans le fragment : « http://IP:PORT/#k=… » ; vide à l'arrêt.
  std::string url() const;
  /// L'adresse de l'écran de scène, même clé : « http://IP:PORT/scene#k=… » ; vide à l'arrêt.
  std::string url_scene() const;
  /// Les appareils reliés : `[{adresse, nom, vue, depuis}]` (`vue` : « telecommande » ou
  /// « scene », `depuis` en millisecondes depuis 1970).
  Json appareils_en_json() const;

 private:
  struct Liaison;
  static void servir_page(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer);
  static void garder_liaison(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer);
  static void nouvelle_liaison(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection*, gpointer);
  static void message_recu(SoupWebsocketConnection*, gint, GBytes*, gpointer);
  static void liaison_fermee(SoupWebsocketConnection*, gpointer);
  void fermer_tout(unsigned short code, const char* raison);
  void oublier(Liaison* liaison);

  Ordre ordre_;
  Changement changement_;
  SoupServer* serveur_ = nullptr;
  std::string cle_;
  telecommande::Gardien gardien_;
  Json etat_;
  std::vector<Liaison*> liaisons_;
};

}  // namespace orisande::serveur
