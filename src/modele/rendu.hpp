#pragma once
// Le rendu des vues web de la fenêtre : composé par le processeur graphique quand la machine en
// offre un, dessiné directement sinon. Sans processeur graphique, Mesa imite le rendu accéléré
// avec le processeur (llvmpipe) : la composition y coûte quelque 140 Mio au processus web et la
// compilation de ses nuanceurs au démarrage, pour un aperçu qui n'en va pas plus vite.

#include <filesystem>
#include <optional>
#include <string>

namespace orisande::modele {

enum class Rendu {
  compose,  ///< composition accélérée, par le processeur graphique
  direct,   ///< dessin direct, par le processeur
};

/// Ce que le choix du rendu regarde de la machine : le dossier des périphériques DRM et deux
/// variables d'environnement (nullopt : absente).
struct MachineRendu {
  std::filesystem::path dossier_dri;
  /// LIBGL_ALWAYS_SOFTWARE : Mesa prié de rendre avec le processeur.
  std::optional<std::string> libgl_logiciel;
  /// WEBKIT_FORCE_COMPOSITING_MODE : la composition voulue quoi qu'il arrive.
  std::optional<std::string> composition_forcee;
};

/// La machine de ce processus : /dev/dri et les variables de son environnement.
MachineRendu machine_courante();

/// `direct` quand WebKit ne rendrait qu'avec le processeur : aucun nœud de rendu (« renderD… »)
/// dans `dossier_dri` (dossier absent compris : Xvfb sur un serveur, conteneur, machine virtuelle
/// sans processeur graphique), ou LIBGL_ALWAYS_SOFTWARE vraie pour Mesa (« 1 », « true »,
/// « yes », « y », casse comprise). `compose` sinon, et toujours quand
/// WEBKIT_FORCE_COMPOSITING_MODE est posée à autre chose que « 0 », comme WebKit la lit.
Rendu choisir_rendu(const MachineRendu& machine);

}  // namespace orisande::modele
