// La télécommande et l'écran de scène, vus du panneau : le choix du réseau, la mise en marche
// et l'arrêt, le code QR et l'adresse à donner aux téléphones, la révocation et les appareils
// reliés. Le serveur est tenu par le programme ; la page montre ce qu'il annonce.

import { ecrireStockage, lireStockage } from "../etat.js";
import { suivreTelecommande, telecommande } from "../pont.js";
import { esc, texteErreur } from "../texte.js";
import { message } from "./messages.js";

const $ = (id) => document.getElementById(id);
const CLE_ADRESSE = "orisande.telecommande.adresse";

let enMarche = false;
let occupe = false;

function libelleAdresse(adresse) {
  return adresse === "127.0.0.1" ? "127.0.0.1 — cet ordinateur seulement" : adresse;
}

async function chargerAdresses() {
  const choix = $("telecommande_adresse");
  try {
    const adresses = await telecommande("adresses");
    choix.replaceChildren(
      ...adresses.map((a) => {
        const o = document.createElement("option");
        o.value = a;
        o.textContent = libelleAdresse(a);
        return o;
      }),
    );
    const retenue = lireStockage(CLE_ADRESSE);
    if (retenue && adresses.includes(retenue)) choix.value = retenue;
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  }
}

function heure(ms) {
  return new Date(ms).toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
}

/** Montre l'état de la télécommande que le programme annonce ou répond. */
function rendre(d) {
  enMarche = d.en_marche;
  const bouton = $("btn_telecommande");
  bouton.setAttribute("aria-pressed", enMarche ? "true" : "false");
  $("telecommande_adresse").disabled = enMarche;
  $("telecommande_etat").textContent = enMarche
    ? `En marche sur ${d.adresse} — cliquez à nouveau pour l'arrêter.`
    : "Arrêtée : rien n'écoute sur le réseau.";
  $("telecommande_etat").className = `verif${enMarche ? " succes" : ""}`;
  $("telecommande_panneau").hidden = !enMarche;
  if (!enMarche) return;
  $("telecommande_url").textContent = d.url;
  $("telecommande_url_scene").textContent = d.url_scene;
  const qr = d.qr;
  const svg = $("telecommande_qr");
  if (qr) {
    svg.setAttribute("viewBox", `0 0 ${qr.taille} ${qr.taille}`);
    $("telecommande_qr_fond").setAttribute("width", String(qr.taille));
    $("telecommande_qr_fond").setAttribute("height", String(qr.taille));
    $("telecommande_qr_modules").setAttribute("d", qr.chemin);
  }
  svg.toggleAttribute("hidden", !qr);
  const liste = $("telecommande_appareils");
  liste.replaceChildren(
    ...d.appareils.map((a) => {
      const li = document.createElement("li");
      const vue = a.vue === "scene" ? "écran de scène" : "télécommande";
      li.textContent = `${a.nom} (${a.adresse}) — ${vue}, depuis ${heure(a.depuis)}`;
      return li;
    }),
  );
  $("telecommande_aucun").hidden = d.appareils.length > 0;
}

async function operer(operation, args) {
  if (occupe) return;
  occupe = true;
  $("btn_telecommande").disabled = true;
  try {
    rendre(await telecommande(operation, args));
  } catch (e) {
    message("erreur", esc(texteErreur(e)));
  } finally {
    occupe = false;
    $("btn_telecommande").disabled = false;
  }
}

/** Branche le choix du réseau, le bouton de la télécommande et « Révoquer ». */
export function brancherTelecommande() {
  suivreTelecommande(rendre);
  chargerAdresses();
  $("telecommande_adresse").addEventListener("change", (ev) => ecrireStockage(CLE_ADRESSE, ev.target.value));
  $("btn_telecommande").addEventListener("click", () => {
    if (enMarche) {
      operer("arreter");
    } else {
      operer("demarrer", { adresse: $("telecommande_adresse").value });
    }
  });
  $("btn_revoquer").addEventListener("click", () => operer("revoquer"));
}
