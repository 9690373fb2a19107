// La télécommande : Précédente, Suivante, Écran noir et le plan, avec les premières lignes de
// la slide à l'écran et de la suivante. Elle n'affiche que ce que l'ordinateur lui envoie.

import { ecrireLignes, etapeDe, relier } from "./liaison.js";

const $ = (id) => document.getElementById(id);
const LIGNES_APERCU = 3;

let dernierPlan = null;

function annoncer(texte, reessayer) {
  $("etat_liaison").hidden = !texte;
  $("etat_texte").textContent = texte;
  $("btn_reessayer").hidden = !reessayer;
  document.body.classList.toggle("hors-ligne", Boolean(texte));
}

function premieresLignes(slide) {
  if (!slide) return [];
  return [...slide.fr, ...slide.mg].slice(0, LIGNES_APERCU);
}

function rendrePlan(plan, index) {
  const cle = JSON.stringify(plan);
  if (cle !== dernierPlan) {
    dernierPlan = cle;
    $("plan").replaceChildren(
      ...plan.map((e) => {
        const li = document.createElement("li");
        const b = document.createElement("button");
        b.type = "button";
        b.dataset.index = String(e.index);
        const numero = document.createElement("span");
        numero.className = "numero";
        numero.textContent = String(e.index + 1);
        const fr = document.createElement("span");
        fr.textContent = e.fr;
        const mg = document.createElement("span");
        mg.className = "mg";
        mg.lang = "mg";
        mg.textContent = e.mg;
        b.append(numero, fr, mg);
        li.append(b);
        return li;
      }),
    );
  }
  const active = etapeDe(plan, index);
  for (const b of $("plan").querySelectorAll("button")) {
    b.classList.toggle("active", active !== null && Number(b.dataset.index) === active.index);
  }
}

function recevoir(etat) {
  const enCours = etat.total > 0;
  $("compteur").textContent = enCours ? `${etat.index + 1} / ${etat.total}` : "—";
  const entree = etapeDe(etat.plan, etat.index);
  $("etape").textContent = enCours ? (entree ? entree.fr : "") : "Aucune projection en cours";
  ecrireLignes($("actuel"), premieresLignes(etat.actuel));
  ecrireLignes($("suivant"), etat.suivant ? premieresLignes(etat.suivant) : enCours ? ["Fin du culte"] : []);
  const noir = $("btn_noir");
  noir.setAttribute("aria-pressed", etat.noir ? "true" : "false");
  noir.textContent = etat.noir ? "Écran noir — rallumer" : "Écran noir";
  for (const id of ["btn_precedente", "btn_suivante", "btn_noir"]) $(id).disabled = !enCours;
  rendrePlan(etat.plan ?? [], etat.index);
}

const liaison = relier("telecommande", recevoir, annoncer);
$("lien_scene").href = `/scene${location.hash}`;
$("btn_precedente").addEventListener("click", () => liaison.envoyer("precedent"));
$("btn_suivante").addEventListener("click", () => liaison.envoyer("suivant"));
$("btn_noir").addEventListener("click", () => liaison.envoyer("noir"));
$("btn_reessayer").addEventListener("click", () => location.reload());
$("plan").addEventListener("click", (ev) => {
  const b = ev.target.closest("button[data-index]");
  if (b) liaison.envoyer(`aller ${b.dataset.index}`);
});
