// Les dates de la page, sans DOM : aujourd'hui, le prochain dimanche, les noms français.

const JOURS = ["dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"];
const MOIS = [
  "janvier",
  "février",
  "mars",
  "avril",
  "mai",
  "juin",
  "juillet",
  "août",
  "septembre",
  "octobre",
  "novembre",
  "décembre",
];

const deuxChiffres = (n) => String(n).padStart(2, "0");

/** La date « AAAA-MM-JJ » d'un jour de calendrier (heure locale). */
export function texteDate(jour) {
  return `${jour.getFullYear()}-${deuxChiffres(jour.getMonth() + 1)}-${deuxChiffres(jour.getDate())}`;
}

/** Le jour d'une date « AAAA-MM-JJ », à midi (heure locale) : aucun changement d'heure ne le déplace. */
function jourDe(texte) {
  const [a, m, j] = texte.split("-").map(Number);
  return new Date(a, m - 1, j, 12);
}

/** Le premier dimanche à partir de `aujourdhui` (lui-même quand c'est un dimanche). */
export function prochainDimanche(aujourdhui) {
  const jour = jourDe(aujourdhui);
  jour.setDate(jour.getDate() + ((7 - jour.getDay()) % 7));
  return texteDate(jour);
}

/** « dimanche 13 décembre 2026 », ou sans l'année. */
export function dateEnFrancais(texte, { annee = true } = {}) {
  const jour = jourDe(texte);
  const base = `${JOURS[jour.getDay()]} ${jour.getDate() === 1 ? "1er" : jour.getDate()} ${MOIS[jour.getMonth()]}`;
  return annee ? `${base} ${jour.getFullYear()}` : base;
}
