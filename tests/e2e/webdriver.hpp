#pragma once
// Un petit client WebDriver sur libcurl, juste ce que les tests de la fenêtre demandent.
// Chaque appel a un délai maximal : une session qui ne démarre pas ne bloque jamais un test.

#include <chrono>
#include <string>
#include <vector>

#include "commun/resultat.hpp"

namespace orisande::e2e {

/// Position et taille d'une fenêtre sur l'écran, en pixels.
struct RectangleFenetre {
  int x = 0;
  int y = 0;
  int largeur = 0;
  int hauteur = 0;
};

/// Une session WebDriver : une fenêtre d'Orisande lancée par WebKitWebDriver (et les autres
/// fenêtres qu'elle ouvre, chacune désignée par sa poignée).
class SessionWebDriver {
 public:
  /// Ouvre une session sur le pilote `base` (« http://127.0.0.1:PORT ») avec les capacités données.
  static Resultat<SessionWebDriver> ouvrir(const std::string& base, const Json& capacites);
  SessionWebDriver(SessionWebDriver&& autre) noexcept;
  SessionWebDriver& operator=(SessionWebDriver&&) = delete;
  ~SessionWebDriver();

  /// Exécute `script` (corps de fonction) dans la page ; sa valeur de retour.
  Resultat<Json> executer(const std::string& script, const Json& arguments = Json::array());
  /// Exécute `script` asynchrone : il appelle `arguments[arguments.length - 1]` avec sa valeur.
  Resultat<Json> executer_async(const std::string& script, const Json& arguments = Json::array());
  /// Attend qu'une expression JavaScript devienne vraie ; faux au bout du délai.
  bool attendre(const std::string& expression, std::chrono::milliseconds delai = std::chrono::seconds(60));
  /// L'adresse de la page affichée.
  Resultat<std::string> adresse();
  /// Capture de la vue en PNG (octets).
  Resultat<std::string> capture_png();
  /// Clique l'élément désigné par le sélecteur CSS (un vrai clic, geste de l'utilisateur).
  Resultat<void> cliquer(const std::string& selecteur);
  /// Appuie ensemble sur les touches d'un accord (« \uE009 » Ctrl, puis « + »), relâchées dans
  /// l'ordre inverse : de vrais événements clavier, reçus par l'élément qui a le focus.
  Resultat<void> appuyer(const std::vector<std::string>& accord);
  /// Texte du dialogue JavaScript (alert, confirm) ouvert, s'il y en a un.
  Resultat<std::string> texte_dialogue();
  /// Accepte le dialogue JavaScript ouvert.
  Resultat<void> accepter_dialogue();
  /// Les poignées de toutes les fenêtres de la session.
  Resultat<std::vector<std::string>> fenetres();
  /// La poignée de la fenêtre que visent les commandes.
  Resultat<std::string> fenetre_courante();
  /// Fait viser la fenêtre `poignee` par les commandes suivantes.
  Resultat<void> changer_de_fenetre(const std::string& poignee);
  /// Position et taille de la fenêtre courante.
  Resultat<RectangleFenetre> rectangle_fenetre();
  /// Donne à la fenêtre courante la taille `largeur` × `hauteur`.
  Resultat<void> redimensionner_fenetre(int largeur, int hauteur);
  /// Ferme la session (et la fenêtre). Appelé aussi par le destructeur.
  Resultat<void> fermer();

 private:
  SessionWebDriver(std::string base, std::string id) : base_(std::move(base)), id_(std::move(id)) {}
  Resultat<Json> commande(const char* methode, const std::string& chemin, const Json& corps = Json::object());

  std::string base_;
  std::string id_;
};

/// Une requête au pilote : méthode, adresse complète, corps JSON ; la valeur « value » de
/// la réponse, ou le texte de l'erreur WebDriver. Délai maximal : `delai`.
Resultat<Json> requete_webdriver(const char* methode, const std::string& adresse, const Json* corps,
                                 std::chrono::seconds delai = std::chrono::seconds(120));

}  // namespace orisande::e2e
