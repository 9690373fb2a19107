// La bannière d'un culte dont la date est passée : la page ne rouvre jamais en silence le culte
// de la semaine dernière. Elle propose de préparer le prochain dimanche avec les mêmes réglages,
// ou de garder le culte tel quel.

import { LECTURES, SLOTS, SLOTS_LISTE, dateComplete } from "../config.js";
import { dateEnFrancais, prochainDimanche, texteDate } from "../dates.js";
import { etat } from "../etat.js";
import { garderConfig, lireFormulaire, remplirFormulaire } from "./formulaire.js";

const $ = (id) => document.getElementById(id);

let dimanche = null;

/**
 * La configuration du culte de `date` qui garde le déroulement, la paroisse, le logo, la taille et
 * les options de `config`, sans ses cantiques, ses lectures ni ses corrections de slides.
 */
function culteDuDimanche(config, date) {
  const nouveau = { ...config, date };
  nouveau.cantiques = Object.fromEntries(SLOTS.map((slot) => [slot, SLOTS_LISTE.includes(slot) ? [] : ""]));
  for (const lecture of LECTURES) nouveau[lecture] = "";
  nouveau.ajustements = {};
  return nouveau;
}

function cacher() {
  $("banniere_date").hidden = true;
  dimanche = null;
}

/** Montre la bannière quand la date du formulaire est passée ; la cache sinon. */
export function verifierDatePassee(aujourdhui = texteDate(new Date())) {
  const date = etat.config?.date ?? "";
  if (!dateComplete(date) || date >= aujourdhui) {
    cacher();
    return;
  }
  dimanche = prochainDimanche(aujourdhui);
  $("banniere_texte").textContent = `Ce culte était prévu pour le ${dateEnFrancais(date)}.`;
  $("btn_dimanche_suivant").textContent = `Préparer le ${dateEnFrancais(dimanche, { annee: false })}`;
  $("banniere_date").hidden = false;
}

export function brancherBanniere() {
  $("btn_dimanche_suivant").addEventListener("click", () => {
    if (!dimanche || !etat.config) return;
    remplirFormulaire(culteDuDimanche(etat.config, dimanche));
    garderConfig(lireFormulaire());
    cacher();
    $("date").focus();
  });
  $("btn_garder_date").addEventListener("click", () => {
    cacher();
    $("date").focus();
  });
}
