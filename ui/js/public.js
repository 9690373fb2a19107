// L'écran de projection, sur le projecteur : la slide seule sur fond noir, au format 16:9, et
// le pointeur laser de la console. Il ne fait que montrer ce que le programme lui envoie.

import { cadrer, poserCouleursSlides } from "./cadre.js";
import { couleurAccent, htmlSlide } from "./dessin_slide.js";
import { DU_PROGRAMME, ecouterProgramme } from "./evenements.js";

const slide = document.getElementById("slide");
const laser = document.getElementById("laser");
const scene = document.getElementById("scene");

// Comme dans la fenêtre, le point s'efface deux secondes après le dernier mouvement.
const DELAI_LASER = 2000;
let minuterieLaser = null;
let deck = null;
let presentation = { en_cours: false, index: 0, total: 0, noir: false };

function dessiner() {
  const s = deck && presentation.en_cours ? deck.slides[presentation.index] : null;
  document.body.classList.toggle("noir", Boolean(presentation.noir) || !s);
  document.body.dataset.index = String(presentation.index);
  document.body.dataset.noir = presentation.noir ? "1" : "0";
  if (!s) {
    slide.replaceChildren();
    return;
  }
  slide.style.setProperty("--accent", couleurAccent(deck));
  slide.innerHTML = htmlSlide(deck, s, presentation.index);
}

function dimensionner() {
  cadrer(slide, scene.clientWidth, scene.clientHeight);
}

ecouterProgramme(DU_PROGRAMME.deckPublic, (d) => {
  if (!d || !Array.isArray(d.slides)) return;
  deck = d;
  dessiner();
});

ecouterProgramme(DU_PROGRAMME.presentation, (d) => {
  if (!d || !Number.isInteger(d.index)) return;
  const change = d.index !== presentation.index || d.en_cours !== presentation.en_cours;
  presentation = d;
  if (change) {
    dessiner();
  } else {
    document.body.classList.toggle("noir", Boolean(d.noir));
    document.body.dataset.noir = d.noir ? "1" : "0";
  }
});

// La position du pointeur de la console, en fraction de la slide ; null le cache.
ecouterProgramme(DU_PROGRAMME.laser, (p) => {
  if (!p || !Number.isFinite(p.x) || !Number.isFinite(p.y)) {
    laser.classList.remove("visible");
    return;
  }
  const cadre = slide.getBoundingClientRect();
  laser.style.left = `${cadre.left + p.x * cadre.width}px`;
  laser.style.top = `${cadre.top + p.y * cadre.height}px`;
  laser.classList.add("visible");
  laser.classList.remove("efface");
  clearTimeout(minuterieLaser);
  minuterieLaser = setTimeout(() => laser.classList.add("efface"), DELAI_LASER);
});

new ResizeObserver(dimensionner).observe(scene);
poserCouleursSlides();
dimensionner();
document.body.dataset.pret = "1";
