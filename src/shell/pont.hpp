#pragma once
// Le pont de la page : `window.orisande.appeler(commande, arguments)` et les opérations de
// plein écran, par un gestionnaire de messages WebKit avec réponse.

#include <webkit2/webkit2.h>

namespace orisande::shell {

class Fenetre;

/// Installe sur `contenu` le script de la page (au début de chaque document) et le
/// gestionnaire des messages. Les commandes sync s'exécutent sur le fil principal, les
/// commandes async sur les fils de travail de GLib ; chaque réponse revient sur le fil principal.
void installer_pont(WebKitUserContentManager* contenu, Fenetre& fenetre);

}  // namespace orisande::shell
