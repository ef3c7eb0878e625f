// The page's own words, in Czech and in English. The program's texts are
// its own and are never translated.
const Czech = {
  lang: 'cs',
  title: 'rovnice: deset rovnic o deseti neznámých',
  transcript: 'Výstup programu',
  line: 'Řádek vstupu',
  send: 'Odeslat',
  end: 'Konec vstupu',
  open: 'Otevřít soubor…',
  example: 'Příklad',
  save: 'Uložit výstup',
  again: 'Spustit znovu',
  report: 'Hlášení programu',
  help: 'Napište číslo a stiskněte Enter. Ctrl+D na začátku řádku nebo tlačítko Konec vstupu ukončí vstup; ' +
    'Ctrl+Z a Enter také. Soubor lze sem i přetáhnout.',
  running: 'Program běží.',
  waiting: 'Program čeká na řádek.',
  ended: (code) => `Program skončil s návratovým kódem ${code}.`,
  broken: (what) => `Program nelze spustit: ${what}`,
};

const English = {
  lang: 'en',
  title: 'rovnice: ten equations in ten unknowns',
  transcript: 'Program output',
  line: 'Input line',
  send: 'Send',
  end: 'End of input',
  open: 'Open a file…',
  example: 'Example',
  save: 'Save the output',
  again: 'Run again',
  report: 'Program report',
  help: 'Type a number and press Enter. Ctrl+D at the start of a line, or the End of input button, ends ' +
    'the input; so do Ctrl+Z and Enter. You can also drop a file here.',
  running: 'The program is running.',
  waiting: 'The program waits for a line.',
  ended: (code) => `The program ended with exit code ${code}.`,
  broken: (what) => `The program cannot start: ${what}`,
};

// Czech, unless the browser prefers English to Czech.
export function pageTexts(languages) {
  for (const language of languages) {
    const primary = language.toLowerCase().split('-')[0];
    if (primary === 'cs') return Czech;
    if (primary === 'en') return English;
  }
  return Czech;
}
