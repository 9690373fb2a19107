// La mise en valeur de l'élément courant d'une liste (plan, vignettes) et son défilement en vue.

/**
 * Fait de `nouveau` l'élément courant à la place de `ancien` (classe « active » et
 * `aria-current` = `courant`) ; rend `nouveau`.
 */
export function changerActif(ancien, nouveau, courant) {
  if (ancien === nouveau) return nouveau;
  if (ancien) {
    ancien.classList.remove("active");
    ancien.removeAttribute("aria-current");
  }
  if (nouveau) {
    nouveau.classList.add("active");
    nouveau.setAttribute("aria-current", courant);
  }
  return nouveau;
}

/** Fait défiler `conteneur` pour montrer `element` (centré quand `centrer`), s'il ne l'est pas déjà. */
export function amenerEnVue(conteneur, element, horizontal, centrer) {
  if (horizontal) {
    const debut = element.offsetLeft - conteneur.offsetLeft;
    const fin = debut + element.offsetWidth;
    if (debut < conteneur.scrollLeft || fin > conteneur.scrollLeft + conteneur.clientWidth) {
      conteneur.scrollLeft = centrer ? debut - (conteneur.clientWidth - element.offsetWidth) / 2 : debut;
    }
  } else {
    const debut = element.offsetTop - conteneur.offsetTop;
    const fin = debut + element.offsetHeight;
    if (debut < conteneur.scrollTop) conteneur.scrollTop = debut;
    else if (fin > conteneur.scrollTop + conteneur.clientHeight) conteneur.scrollTop = fin - conteneur.clientHeight;
  }
}
