// Le script de la page : parle au programme par le pont `window.orisande`.
"use strict";

/** Échappe un texte avant qu'il devienne du HTML (tout texte venu du programme passe ici). */
function esc(texte) {
  const remplacements = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };
  return String(texte).replace(/[&<>"']/g, (c) => remplacements[c]);
}

/** Appelle une commande du programme ; la promesse rejette avec le texte de l'erreur. */
function appeler(commande, args = {}) {
  if (!window.orisande) return Promise.reject("Le programme n'est pas joignable.");
  return window.orisande.appeler(commande, args);
}

/** Ajoute un message (« ok », « alerte » ou « erreur ») en tête de la zone des messages. */
function message(genre, html) {
  const zone = document.getElementById("messages");
  const bloc = document.createElement("div");
  bloc.className = `message ${genre}`;
  bloc.innerHTML = html;
  zone.prepend(bloc);
  while (zone.children.length > 4) zone.lastElementChild.remove();
}

/** Montre le nom, la version et la configuration par défaut demandés au programme. */
async function afficherAccueil() {
  try {
    const infos = await appeler("infos_app");
    document.getElementById("nom_produit").innerHTML = esc(infos.nom);
    document.getElementById("version").innerHTML = esc(`v${infos.version}`);
  } catch (e) {
    // Sans réponse, l'en-tête garde ses textes fixes.
  }
  const zone = document.getElementById("config_defaut");
  try {
    const config = await appeler("config_defaut");
    zone.innerHTML = esc(JSON.stringify(config, null, 2));
  } catch (e) {
    zone.innerHTML = "";
    message("erreur", esc(String(e)));
  }
  zone.setAttribute("aria-busy", "false");
}

document.addEventListener("DOMContentLoaded", afficherAccueil);
