// L'écran de scène, pour les musiciens : le texte de la slide à l'écran en grand, les premières
// lignes de la suivante, l'étape, l'heure et l'écran noir. En lecture seule.

import { ecrireLignes, etapeDe, relier } from "./liaison.js";

const $ = (id) => document.getElementById(id);
const LIGNES_SUIVANTE = 2;

function annoncer(texte, reessayer) {
  $("etat_liaison").hidden = !texte;
  $("etat_texte").textContent = texte;
  $("btn_reessayer").hidden = !reessayer;
}

function recevoir(etat) {
  const enCours = etat.total > 0;
  const entree = etapeDe(etat.plan, etat.index);
  $("etape").textContent = enCours ? (entree ? entree.fr : "") : "Aucune projection en cours";
  $("noir").hidden = !etat.noir;
  document.body.classList.toggle("en-noir", Boolean(etat.noir));
  const actuel = etat.actuel;
  $("actuel").replaceChildren();
  if (actuel) {
    const fr = document.createElement("div");
    ecrireLignes(fr, actuel.fr);
    const mg = document.createElement("div");
    mg.className = "mg";
    ecrireLignes(mg, actuel.mg, "mg");
    $("actuel").append(fr, mg);
  }
  const suivant = etat.suivant;
  ecrireLignes(
    $("suivant"),
    suivant ? [...suivant.fr, ...suivant.mg].slice(0, LIGNES_SUIVANTE) : enCours ? ["Fin du culte"] : [],
  );
}

function majHorloge() {
  $("horloge").textContent = new Date().toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
}

relier("scene", recevoir, annoncer);
$("btn_reessayer").addEventListener("click", () => location.reload());
majHorloge();
setInterval(majHorloge, 10000);
