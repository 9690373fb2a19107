#!/usr/bin/env python3
"""Mesure de l'aperçu dans la vraie fenêtre, sous Xvfb : affichage d'un deck de 150 slides
(plan, vignettes et première slide peintes) et passage à la slide suivante.

Usage : python3 bench/apercu_fenetre.py build/orisande [RÉPÉTITIONS]

Le programme est lancé par WebKitWebDriver sur un écran virtuel, avec des dossiers XDG
temporaires et les données de démonstration. Le culte d'exemple (122 slides) est construit
une fois, puis complété à 150 slides ; chaque mesure se fait dans la page avec
performance.now(), jusqu'à ce que l'image qui montre le résultat ait été peinte (une image
d'animation, puis un message : le rappel arrive après la peinture de cette image).
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from banc_fenetre import Session, ecran_virtuel  # noqa: E402


MESURE = """
const [nombre, repetitions] = [arguments[0], arguments[1]];
const fin = arguments[arguments.length - 1];
const peint = () => new Promise((ok) => requestAnimationFrame(() => {
  const canal = new MessageChannel();
  canal.port1.onmessage = () => ok(performance.now());
  canal.port2.postMessage(0);
}));
Promise.all([import("./js/etat.js"), import("./js/vues/apercu.js")]).then(async ([e, a]) => {
  const base = e.etat.deck;
  const slides = [];
  while (slides.length < nombre) slides.push(...base.slides.map((s) => structuredClone(s)));
  slides.length = nombre;
  const plan = [];
  for (let i = 0, k = 0; i < nombre; k += 1) {
    const modele = base.plan[k % base.plan.length];
    const nb = Math.min(modele.nb, nombre - i);
    plan.push({ ...modele, index: i, nb });
    i += nb;
  }
  const deck = { ...base, slides, plan };
  const affichages = [], suivantes = [], vides = [], scripts = [], mises = [];
  for (let r = 0; r < repetitions; r += 1) {
    await peint();
    const t0 = performance.now();
    a.rendreDeck(structuredClone(deck));
    affichages.push((await peint()) - t0);
    for (let i = 0; i < 20; i += 1) {
      // Une image sans aucun changement : ce que coûte l'image elle-même dans cette fenêtre.
      await peint();
      const tv = performance.now();
      vides.push((await peint()) - tv);
      const t1 = performance.now();
      a.afficher(e.etat.index + 1);
      const t2 = performance.now();
      document.body.offsetHeight;  // la mise en page de la nouvelle slide, forcée pour la compter
      const t3 = performance.now();
      scripts.push(t2 - t1);
      mises.push(t3 - t2);
      suivantes.push((await peint()) - t1);
    }
  }
  fin({ affichages, suivantes, vides, scripts, mises, slides: e.etat.deck.slides.length });
});
"""


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    programme = os.path.abspath(sys.argv[1])
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with ecran_virtuel() as ecran:
        session = Session(ecran.port, programme)
        try:
            session.attendre("document.body.dataset.pret === '1'")
            session.construire_exemple()
            r = session.js_async(MESURE, 150, repetitions)
        finally:
            session.fermer()
    print(f"deck de {r['slides']} slides, {repetitions} répétitions")
    print(f"rendreDeck jusqu'à l'image peinte : médiane {statistics.median(r['affichages']):.1f} ms, "
          f"max {max(r['affichages']):.1f} ms")
    print(f"slide suivante jusqu'à l'image peinte : médiane {statistics.median(r['suivantes']):.1f} ms, "
          f"max {max(r['suivantes']):.1f} ms ({len(r['suivantes'])} mesures)")
    print(f"  dont script {statistics.median(r['scripts']):.1f} ms et mise en page "
          f"{statistics.median(r['mises']):.1f} ms (médianes) ; une image sans changement : "
          f"médiane {statistics.median(r['vides']):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
