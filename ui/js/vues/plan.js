// Le plan du culte (colonne de droite) : une entrée par étape, filtre sans accents.

import { etat } from "../etat.js";
import { entreeRetenue, motsFiltre } from "../filtre_plan.js";
import { esc, pluriel } from "../texte.js";
import { amenerEnVue, changerActif } from "./mise_en_valeur.js";

const $ = (id) => document.getElementById(id);

let entreeActive = null;

/** Le nom d'une étape ; la référence biblique qui le suit (« Épître · Romains 8 : 1-4 ») ne se coupe pas. */
function etapeAvecReference(nom) {
  const texte = String(nom ?? "");
  const i = texte.lastIndexOf(" · ");
  if (i < 0) return esc(texte);
  return `${esc(texte.slice(0, i + 3))}<span class="reference">${esc(texte.slice(i + 3))}</span>`;
}

/** Remplit le plan avec les étapes du deck ; un clic sur une étape montre sa première slide. */
export function rendrePlan(deck, afficher) {
  const plan = $("plan");
  plan.innerHTML = deck.plan
    .map(
      (e, n) =>
        `<li><button type="button" class="etape" data-n="${n}" data-index="${esc(e.index)}">` +
        `<span class="pastille">${esc(e.index + 1)}</span>` +
        `<span class="etape-textes"><span class="etape-fr">${etapeAvecReference(e.fr)}</span>` +
        `<span class="etape-mg"><span lang="mg">${esc(e.mg)}</span> · ${esc(pluriel(e.nb, "slide"))}</span></span>` +
        `</button></li>`,
    )
    .join("");
  entreeActive = null;
  plan.onclick = (ev) => {
    const bouton = ev.target.closest("button.etape");
    if (bouton) afficher(Number(bouton.dataset.index));
  };
}

/** Montre les étapes qui contiennent chaque mot du filtre ; met à jour le compteur. */
export function filtrerPlan() {
  const entrees = etat.deck ? etat.deck.plan : [];
  const mots = motsFiltre($("plan_filtre").value);
  const boutons = $("plan").querySelectorAll("button.etape");
  let visibles = 0;
  boutons.forEach((bouton) => {
    const retenue = entreeRetenue(entrees[Number(bouton.dataset.n)], mots);
    bouton.parentElement.hidden = !retenue;
    if (retenue) visibles += 1;
  });
  $("plan_vide").hidden = !(entrees.length > 0 && visibles === 0);
  $("plan_compteur").textContent =
    mots.length > 0 ? `${visibles} / ${entrees.length}` : `${entrees.length} étapes`;
}

/** Met en valeur l'étape de la slide `index` (la dernière qui commence avant ou sur elle). */
export function marquerEtape(index) {
  const entrees = etat.deck ? etat.deck.plan : [];
  let n = -1;
  for (let k = 0; k < entrees.length && entrees[k].index <= index; k += 1) n = k;
  const bouton = n >= 0 ? $("plan").querySelector(`button.etape[data-n="${n}"]`) : null;
  if (bouton === entreeActive) return;
  // Le défilement lit les positions avant que la mise en valeur ne les invalide.
  if (bouton) amenerEnVue($("plan_nav"), bouton, false, false);
  entreeActive = changerActif(entreeActive, bouton, "step");
}

/** Branche le filtre : à chaque frappe ; Échap le vide et quitte le champ. */
export function brancherPlan() {
  const filtre = $("plan_filtre");
  filtre.addEventListener("input", filtrerPlan);
  filtre.addEventListener("keydown", (ev) => {
    if (ev.key !== "Escape") return;
    filtre.value = "";
    filtrerPlan();
    filtre.blur();
  });
}
