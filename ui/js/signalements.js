// Le rangement des avertissements d'une construction, sans DOM : les entrées du formulaire en
// échec d'abord, avec leur champ ; puis les remarques, chacune une seule fois ; les cantiques non
// indiqués sur une seule ligne qui nomme leurs étapes.

/**
 * Range les avertissements du deck selon leurs signalements (même rang). Un avertissement sans
 * signalement est une remarque. Rend { echecs: [{texte, champ}], remarques: [texte], vides: [étape] }.
 */
export function rangerAvertissements(avertissements, signalements) {
  const echecs = [];
  const remarques = [];
  const vides = [];
  const vus = new Set();
  (Array.isArray(avertissements) ? avertissements : []).forEach((texte, rang) => {
    const s = (Array.isArray(signalements) ? signalements[rang] : null) ?? {};
    const champ = typeof s.champ === "string" && s.champ !== "" ? s.champ : null;
    if (s.genre === "echec") {
      echecs.push({ texte: String(texte), champ });
    } else if (s.genre === "vide" && typeof s.etape === "string" && s.etape !== "") {
      if (!vides.includes(s.etape)) vides.push(s.etape);
    } else if (!vus.has(texte)) {
      vus.add(texte);
      remarques.push(String(texte));
    }
  });
  return { echecs, remarques, vides };
}
