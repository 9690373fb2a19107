// Garder sa place quand le deck change : la même slide par sa clé, sinon la plus proche de la
// même étape. Module pur, sans DOM.

/** L'étape (libellé français) et la position (à partir de 1) d'une clé « étape|n ». */
function lireCle(cle) {
  const texte = String(cle ?? "");
  const barre = texte.lastIndexOf("|");
  if (barre < 0) return { etape: texte, position: 1 };
  const position = Number.parseInt(texte.slice(barre + 1), 10);
  return { etape: texte.slice(0, barre), position: Number.isFinite(position) && position > 0 ? position : 1 };
}

/** Parmi `candidats` (des rangs), celui qui est le plus près de `index`. */
function plusProche(candidats, index) {
  return candidats.reduce((meilleur, i) => (Math.abs(i - index) < Math.abs(meilleur - index) ? i : meilleur));
}

/** Le rang dans le plan de l'étape qui contient la slide `index`, ou -1. */
function rangEtape(deck, index) {
  const plan = deck?.plan ?? [];
  let rang = -1;
  plan.forEach((e, k) => {
    if (e.index <= index) rang = k;
  });
  return rang;
}

/**
 * Le rang dans `nouveau` de la slide qui était au rang `index` de `ancien` : celle de même clé
 * (la plus proche quand plusieurs étapes portent le même nom) ; sinon, dans la même étape, la
 * slide à la même position ou la dernière de l'étape. La même étape est celle du même nom ou,
 * quand son nom a changé (un autre cantique) et que le plan a gardé sa longueur, celle du même
 * rang dans le plan. Sinon, le même rang, ramené dans le deck.
 */
export function indexEquivalent(ancien, index, nouveau) {
  const slides = nouveau?.slides ?? [];
  if (!slides.length) return 0;
  const dernier = slides.length - 1;
  const rang = Math.min(Math.max(Number.isInteger(index) ? index : 0, 0), dernier);
  const slide = ancien?.slides?.[index];
  if (!slide) return rang;
  const memes = [];
  slides.forEach((s, i) => {
    if (s.cle === slide.cle) memes.push(i);
  });
  if (memes.length) return plusProche(memes, index);
  const { etape, position } = lireCle(slide.cle);
  let etapes = (nouveau.plan ?? []).filter((e) => e.fr === etape && e.nb > 0);
  const k = rangEtape(ancien, index);
  if (!etapes.length && k >= 0 && (ancien.plan ?? []).length === (nouveau.plan ?? []).length) {
    etapes = [nouveau.plan[k]].filter((e) => e.nb > 0);
  }
  if (etapes.length) {
    const places = etapes.map((e) => e.index + Math.min(position, e.nb) - 1);
    return Math.min(plusProche(places, index), dernier);
  }
  return rang;
}

/**
 * Le nombre de slides de `nouveau` qui ne sont pas dans `ancien` telles quelles (comparées par
 * clé), plus celles d'`ancien` qui ont disparu ; toutes quand ce qui est commun à chaque slide
 * (date, paroisse, couleur, logo) a changé.
 */
export function slidesDifferentes(ancien, nouveau) {
  const commun = (deck) =>
    JSON.stringify({ ...deck, slides: null, plan: null, avertissements: null, pericope: null });
  const slidesNouvelles = nouveau?.slides ?? [];
  if (!ancien || commun(ancien) !== commun(nouveau)) return slidesNouvelles.length;
  const avant = new Map();
  for (const s of ancien.slides ?? []) avant.set(s.cle, JSON.stringify(s.contenu));
  let differentes = 0;
  const vues = new Set();
  for (const s of slidesNouvelles) {
    vues.add(s.cle);
    if (avant.get(s.cle) !== JSON.stringify(s.contenu)) differentes += 1;
  }
  for (const cle of avant.keys()) if (!vues.has(cle)) differentes += 1;
  return differentes;
}
