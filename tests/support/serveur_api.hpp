#pragma once
// Le serveur de l'API de test : un vrai serveur HTTP sur 127.0.0.1, dans le processus du test.
//
// Il sert les documents de `tests/fixtures/api/` d'après le chemin de la requête, en ajoutant
// « .json » : GET /v1/hira/mg/13 → tests/fixtures/api/v1/hira/mg/13.json. Un chemin sans
// document répond 404 avec {"detail": "Introuvable : <chemin>"}. Une réponse scriptée pour un
// chemin exact passe avant les fichiers. Chaque requête reçue est comptée par chemin. Comme un
// serveur web ordinaire, il compresse ses réponses en gzip quand le client l'accepte (jamais en
// brotli), sauf les réponses scriptées coupées.
//
//   test::ServeurApi serveur;
//   serveur.repondre("/v1/hira/mg/9999", test::ReponseScriptee::json(404, R"({"detail":"absent"})"));
//   commandes::Etat etat = test::etat_de_test(serveur.base(), dossier.chemin());
//   … api::requete_api(etat.acces, "/v1/hira/mg/9999") …
//   EXPECT_EQ(serveur.requetes("/v1/hira/mg/9999"), 1);
//
// Déclarer le serveur avant l'état qui s'en sert : l'état (et ses connexions gardées ouvertes)
// disparaît alors le premier et l'arrêt du serveur est immédiat.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orisande::test {

/// Dossier des documents servis par défaut : tests/fixtures/api.
std::filesystem::path dossier_fixtures_api();

/// Copie les données de démonstration (donnees/demo) dans `dossier`, chaque document nommé
/// avec « .json » comme le serveur le cherche, et rend `dossier` : la racine à servir.
std::filesystem::path copier_donnees_demo(const std::filesystem::path& dossier);

/// Un certificat auto-signé et sa clé privée, en fichiers PEM.
struct CertificatTls {
  std::filesystem::path certificat;
  std::filesystem::path cle;
};

/// Fait dans `dossier`, avec le programme `openssl`, un certificat auto-signé valable pour
/// 127.0.0.1 (nom et adresse) : seule l'autorité qui le signe manque pour qu'un client l'accepte.
CertificatTls certificat_auto_signe(const std::filesystem::path& dossier);

/// Une réponse fixée d'avance pour un chemin.
struct ReponseScriptee {
  int statut = 200;
  std::string corps;
  std::string type = "application/json";
  /// Attente avant de répondre (une réponse lente) ; interrompue quand le serveur s'arrête.
  std::chrono::milliseconds delai{0};
  /// Annonce tout le corps mais n'en envoie que la moitié, puis coupe la connexion.
  bool coupee = false;
  /// En-tête « Location » de la réponse, s'il n'est pas vide (redirections).
  std::string location{};

  /// `statut` avec le corps JSON `corps`.
  static ReponseScriptee json(int statut, std::string corps);
  /// 404 dont le corps est {"detail": detail}.
  static ReponseScriptee introuvable(std::string_view detail);
  /// 500 avec une page HTML.
  static ReponseScriptee erreur_html();
  /// 200 dont le corps n'est pas du JSON.
  static ReponseScriptee pas_du_json();
  /// 200 avec `corps`, mais seulement après `delai`.
  static ReponseScriptee lente(std::chrono::milliseconds delai, std::string corps = "{}");
  /// Redirection `statut` (301, 302, 307…) vers `location`.
  static ReponseScriptee redirection(int statut, std::string location);
};

class ServeurApi {
 public:
  /// Démarre sur 127.0.0.1, port choisi par le système, en servant `racine` ; en HTTPS avec
  /// `tls` s'il est donné.
  explicit ServeurApi(std::filesystem::path racine = dossier_fixtures_api(),
                      const std::optional<CertificatTls>& tls = std::nullopt);
  /// Arrête le serveur (les réponses lentes en cours sont interrompues).
  ~ServeurApi();
  ServeurApi(const ServeurApi&) = delete;
  ServeurApi& operator=(const ServeurApi&) = delete;

  /// L'URL de base à mettre dans `Etat::base_api` : « http://127.0.0.1:<port> » (« https:// »
  /// en TLS).
  std::string base() const;
  int port() const;

  /// Répond désormais `reponse` aux requêtes sur exactement `chemin`.
  void repondre(const std::string& chemin, ReponseScriptee reponse);

  /// Attend désormais `delai` avant chaque réponse, comme un lien lent (les requêtes en
  /// parallèle attendent en même temps) ; interrompu quand le serveur s'arrête.
  void retarder_chaque_reponse(std::chrono::milliseconds delai);

  /// La première requête de chaque connexion attend en plus `delai`, comme la poignée de main
  /// TCP d'un lien lent (et celle de TLS) : une connexion ouverte coûte un aller-retour de plus
  /// qu'une connexion gardée ouverte. Interrompu quand le serveur s'arrête.
  void retarder_chaque_connexion(std::chrono::milliseconds delai);

  /// Nombre de connexions qui ont apporté au moins une requête.
  int connexions() const;
  /// Nombre de requêtes reçues sur `chemin` (chemin sans la partie « ?… »).
  int requetes(const std::string& chemin) const;
  /// Nombre de requêtes reçues en tout.
  int requetes_total() const;
  /// Nombre de requêtes reçues par chemin, pour tous les chemins demandés.
  std::map<std::string, int> requetes_par_chemin() const;
  /// Valeur de l'en-tête `nom` de la dernière requête sur `chemin`, s'il y en a une.
  std::optional<std::string> dernier_entete(const std::string& chemin, const std::string& nom) const;

 private:
  struct Interne;
  std::unique_ptr<Interne> interne_;
};

}  // namespace orisande::test
