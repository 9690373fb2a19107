// La zone des messages du panneau : au plus quatre, le plus récent en haut.

const MAX_MESSAGES = 4;

/**
 * Ajoute un message « ok », « alerte » ou « erreur » en tête de la zone. `contenu` est du HTML
 * déjà échappé (tout texte venu du programme passe par `esc`) ou un nœud du DOM.
 */
export function message(genre, contenu) {
  const zone = document.getElementById("messages");
  const bloc = document.createElement("div");
  bloc.className = `message ${genre}`;
  bloc.setAttribute("role", genre === "erreur" ? "alert" : "status");
  if (contenu instanceof Node) {
    bloc.append(contenu);
  } else {
    bloc.innerHTML = contenu;
  }
  zone.prepend(bloc);
  while (zone.children.length > MAX_MESSAGES) zone.lastElementChild.remove();
  return bloc;
}

/** Vide la zone des messages. */
export function viderMessages() {
  document.getElementById("messages").replaceChildren();
}
