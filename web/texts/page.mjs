// The page's own words, in Czech and in English. The program's texts are
// its own and are never translated. A line of input is a "vstup" here:
// "řádek" is the program's word for a row of the system.
import { plural } from './plural.mjs';

const cs = (count, one, few, other) => plural('cs', count, { one, few, other });
const en = (count, one, other) => plural('en', count, { one, other });
const mebibytes = (bytes, locale) =>
  (bytes / 1048576).toLocaleString(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1 });

// How a run ended, as the page says it in each language.
const endedCs = (code) => `Program skončil s návratovým kódem ${code}`;
const endedEn = (code) => `The program ended with exit code ${code}`;

// A typed line as the page quotes it: at most 40 characters.
const quoted = (text) => (text.length > 40 ? `${text.slice(0, 39)}…` : text);

const Czech = {
  lang: 'cs',
  title: 'rovnice: deset rovnic o deseti neznámých',
  transcript: 'Výstup programu',
  line: 'Vstup',
  send: 'Odeslat',
  end: 'Konec vstupu',
  fix: 'Opravit',
  continue: 'Pokračovat',
  stop: 'Zastavit',
  more: 'Další…',
  open: 'Otevřít soubor…',
  example: 'Příklad',
  save: 'Uložit výstup',
  saveInput: 'Uložit vstup',
  again: 'Spustit znovu',
  progress: 'Přečteno ze souboru',
  help: 'Napište číslo a stiskněte Enter. Ctrl+D na začátku vstupu nebo tlačítko Konec vstupu ukončí vstup; ' +
    'Ctrl+Z a Enter také. Šipky nahoru a dolů vrátí dřívější vstupy. Soubor sem můžete i přetáhnout.',
  tableHelp: 'Napište do buněk čísla. Tab nebo Enter vede na další buňku v pořadí, v jakém je program čte, ' +
    'Shift+Tab zpět; prázdná buňka je 0. Ctrl+Enter nebo tlačítko Spočítat spustí program s tabulkou.',
  tableTouchHelp: 'Klepněte do buňky a napište číslo; klávesa Další na klávesnici vede na další buňku a prázdná ' +
    'buňka je 0. Tlačítko Spočítat pod tabulkou spustí program s tabulkou.',
  touchHelp: 'Napište číslo a stiskněte Odeslat nebo Enter na klávesnici. Konec vstupu (pod Další…) ukončí vstup ' +
    'a Pokračovat v něm pokračuje. Po překlepu vrátí Opravit všechny vstupy před ním.',
  running: 'Program běží.',
  waiting: 'Program čeká na vstup.',
  waitingForEnd: 'Program vypsal výsledek a čeká na Enter, kterým skončí.',
  reading: (name) => `Program čte soubor ${name}.`,
  readAmount: (done, total) => `${mebibytes(done, 'cs')} MiB z ${mebibytes(total, 'cs')} MiB`,
  ended: (code) => `${endedCs(code)}.`,
  faulty: (number, text, code) =>
    `${endedCs(code)}: ${number}. vstup („${quoted(text)}“) nepřečetl jako číslo. ` +
    `Vstupy před ním zůstaly; Opravit je pošle znovu a ${number}. vstup vrátí k opravě.`,
  fileFaulty: (name, number, text, code, canFix, bom) =>
    `${endedCs(code)}: ${number}. řádek souboru ${name} („${quoted(text)}“) nepřečetl ` +
    `jako číslo.${bom ? ' Soubor začíná neviditelnou značkou pořadí bajtů (BOM), kterou program nepřečte jako ' +
      'číslo; uložte ho bez ní (např. jako „UTF-8“, ne „UTF-8 s BOM“).' : ''}` +
    `${canFix ? ` Opravit pošle řádky před ním jako vstupy a ${number}. řádek vrátí k opravě.` : ''}`,
  cellFaulty: (cell, text, code) =>
    `${endedCs(code)}: v buňce ${cell} nepřečetl „${quoted(text)}“ jako číslo. ` +
    'Buňka je v tabulce označená; Opravit vás k ní vrátí.',
  replaceCells: (count) => `Tabulka už obsahuje jiná čísla. Nahradit je ${count} ` +
    `${cs(count, 'číslem napsaným', 'čísly napsanými', 'čísly napsanými')} v konzoli?`,
  unreadable: (name, why, code) =>
    `Soubor ${name} nelze dočíst (${why}). ${endedCs(code)}.`,
  endedEarly: (code) => `${endedCs(code)}. Pokračovat pošle všechny vstupy znovu a čeká na další.`,
  exampleName: 'příkladu',
  burst: (count, last) => `Program vypsal ${count} ${cs(count, 'řádek', 'řádky', 'řádků')}, poslední: ${last}`,
  table: 'Tabulka',
  console: 'Konzole',
  compute: 'Spočítat',
  tableCaption: 'Soustava: deset řádků, v každém deset koeficientů a číslo za rovnítkem',
  rowName: (row) => `${row + 1}. řádek`,
  columnName: (column) => (column < 10 ? `x${column + 1}` : 'za rovnítkem'),
  cellName: (row, column) => `${row + 1}. řádek, ${Czech.columnName(column)}`,
  cellMalformed: (reason) => `Program to nepřečte jako číslo: ${reason}`,
  cellReads: (value) => `Program přečte ${value}.`,
  cellEnds: (value) => `Zde vstup skončí: program přečte ${value} a dál už nic.`,
  cellEmpty: 'Prázdná: program přečte 0.',
  cellBlank: 'Bez čísla: program přečte 0.',
  tableNote: ({ taken, left, fileName }) =>
    `${fileName ? `Ze souboru ${fileName}` : 'Vloženo'}: ${taken} ${cs(taken, 'číslo', 'čísla', 'čísel')}` +
    `${left ? `; ${left} se do tabulky ${cs(left, 'nevešlo a zůstalo', 'nevešla a zůstala', 'nevešlo a zůstalo')} ` +
      'stranou' : ''}.`,
  // FROM: { kind: 'console', 'example' or 'file', name } where they came from.
  carried: (count, from) => `${{ console: 'Z konzole', example: 'Z příkladu' }[from.kind] ?? `Ze souboru ${from.name}`} ` +
    `se do tabulky ${cs(count, 'přeneslo', 'přenesla', 'přeneslo')} ${count} ${cs(count, 'číslo', 'čísla', 'čísel')}.`,
  stopped: 'Program byl zastaven. Jeho dosavadní výstup zůstal.',
  print: 'Tisk',
  guideOpen: 'Návod',
  guideClose: 'Zavřít návod',
  guideContents: 'Obsah',
  cut: (count) => ` … a ${cs(count, 'další', 'další', 'dalších')} ${count.toLocaleString('cs')} ` +
    `${cs(count, 'znak', 'znaky', 'znaků')}`,
  broken: (what) => `Program nelze spustit: ${what}`,
  steps: 'Postup výpočtu',
  stepsGrid: 'Koeficienty, jak je program přečetl',
  stepsColumns: ['Člen', 'Činitelé', 'Součin', 'Mezisoučet'],
  termName: ({ number, subtracted }) => `Člen ${number}, ${subtracted ? 'odečítá se' : 'přičítá se'}`,
  factorPlace: (row, column) => `ř${row + 1} x${column + 1}`,
  wrapped: (exact) => `přesně ${exact}, přeteklo 32 bitů`,
  termWords: ['krát', 'součin', 'mezisoučet'],
  shareLink: 'Sdílet soustavu',
  linkLabel: 'Odkaz na soustavu',
  linkMalformed: (cell) => `Bez odkazu: buňku ${cell} program nepřečte jako číslo.`,
  linkRefused: ({ count, at, text }) => `Odkaz nenese soustavu 110 celých čísel: ${at ?
    `jeho ${at}. číslo („${quoted(text)}“) není celé číslo o 32 bitech` :
    `nese ${count} ${cs(count, 'číslo', 'čísla', 'čísel')}`}. Tabulka se nevyplnila.`,
  linkOpened: 'Tabulka je vyplněná soustavou z odkazu.',
  linkCopied: 'Odkaz je ve schránce.',
  replaceByLink: 'Tabulka už obsahuje jiná čísla. Nahradit je soustavou z odkazu?',
  linkDeclined: 'Tabulka zůstala, jak byla; soustava z odkazu se do ní nedala.',
  resultStale: (result) => `${result} (čísel před změnou; Spočítat spočítá nová)`,
  stepsStale: 'Postup výpočtu ukazuje čísla, z nichž program počítal; tabulka teď obsahuje jiná.',
  linkNotCopied: 'Odkaz se do schránky nedostal; zkopírujte ho z pole Odkaz na soustavu pod tabulkou.',
  tableKeys: 'Ctrl+Enter v kterékoli buňce spočítá soustavu.',
  stepsReady: 'Postup výpočtu je připravený.',
};

const English = {
  lang: 'en',
  title: 'rovnice: ten equations in ten unknowns',
  transcript: 'Program output',
  line: 'Input',
  send: 'Send',
  end: 'End of input',
  fix: 'Fix',
  continue: 'Continue',
  stop: 'Stop',
  more: 'More…',
  open: 'Open a file…',
  example: 'Example',
  save: 'Save the output',
  saveInput: 'Save the input',
  again: 'Run again',
  progress: 'Read from the file',
  help: 'Type a number and press Enter. Ctrl+D at the start of an input, or the End of input button, ends ' +
    'the input; so do Ctrl+Z and Enter. The Up and Down keys recall earlier inputs. You can also drop a file here.',
  tableHelp: 'Type the numbers into the cells. Tab or Enter goes to the next cell in the order the program reads ' +
    'them, Shift+Tab back; an empty cell is 0. Ctrl+Enter or the Compute button runs the program on the table.',
  tableTouchHelp: 'Tap a cell and type a number; the keyboard\'s Next key goes to the next cell, and an empty cell ' +
    'is 0. The Compute button below the table runs the program on the table.',
  touchHelp: 'Type a number and press Send, or Enter on the keyboard. End of input (under More…) ends the input, ' +
    'and Continue goes on with it. After a typing mistake, Fix gives back every input before it.',
  running: 'The program is running.',
  waiting: 'The program waits for input.',
  waitingForEnd: 'The program has written its result and waits for Enter, which ends it.',
  reading: (name) => `The program reads the file ${name}.`,
  readAmount: (done, total) => `${mebibytes(done, 'en')} MiB of ${mebibytes(total, 'en')} MiB`,
  ended: (code) => `${endedEn(code)}.`,
  faulty: (number, text, code) =>
    `${endedEn(code)}: it could not read input ${number} ("${quoted(text)}") as a number. ` +
    `The inputs before it are kept; Fix sends them again and gives input ${number} back to mend.`,
  fileFaulty: (name, number, text, code, canFix, bom) =>
    `${endedEn(code)}: it could not read line ${number} of the file ${name} ` +
    `("${quoted(text)}") as a number.${bom ? ' The file begins with an invisible byte-order mark (BOM), which the ' +
      'program cannot read as a number; save it without one (as "UTF-8", say, not "UTF-8 with BOM").' : ''}` +
    `${canFix ? ` Fix sends the lines before it as inputs and gives line ${number} back to mend.` : ''}`,
  cellFaulty: (cell, text, code) =>
    `${endedEn(code)}: it could not read "${quoted(text)}" in ${cell} as a number. ` +
    'The cell is marked in the table; Fix takes you back to it.',
  replaceCells: (count) =>
    `The table holds other numbers already. Replace them with the ${count} ${en(count, 'number', 'numbers')} typed in the console?`,
  unreadable: (name, why, code) => `The file ${name} cannot be read to its end (${why}). ` +
    `${endedEn(code)}.`,
  endedEarly: (code) => `${endedEn(code)}. Continue sends every input again and waits for more.`,
  exampleName: 'of the example',
  burst: (count, last) => `The program wrote ${count} ${en(count, 'line', 'lines')}, the last: ${last}`,
  table: 'Table',
  console: 'Console',
  compute: 'Compute',
  tableCaption: 'The system: ten rows, each of ten coefficients and the number right of the equals sign',
  rowName: (row) => `Row ${row + 1}`,
  columnName: (column) => (column < 10 ? `x${column + 1}` : 'right side'),
  cellName: (row, column) => `row ${row + 1}, ${English.columnName(column)}`,
  cellMalformed: (reason) => `The program cannot read this as a number: ${reason}`,
  cellReads: (value) => `The program reads ${value}.`,
  cellEnds: (value) => `The input ends here: the program reads ${value} and nothing after it.`,
  cellEmpty: 'Empty: the program reads 0.',
  cellBlank: 'No number: the program reads 0.',
  tableNote: ({ taken, left, fileName }) =>
    `${fileName ? `From the file ${fileName}` : 'Pasted'}: ${taken} ${en(taken, 'number', 'numbers')}` +
    `${left ? `; ${left} did not fit into the table and ${en(left, 'was', 'were')} left out` : ''}.`,
  carried: (count, from) => `${{ console: 'The console', example: 'The example' }[from.kind] ?? `The file ${from.name}`} ` +
    `handed ${count} ${en(count, 'number', 'numbers')} to the table.`,
  stopped: 'The program was stopped. Its output so far is kept.',
  print: 'Print',
  guideOpen: 'Guide (in Czech; GUIDE.txt in the archives)',
  guideClose: 'Close the guide',
  guideContents: 'Contents',
  cut: (count) => ` … and ${count.toLocaleString('en')} more ${en(count, 'character', 'characters')}`,
  broken: (what) => `The program cannot start: ${what}`,
  steps: 'How it was computed',
  stepsGrid: 'The coefficients as the program read them',
  stepsColumns: ['Term', 'Factors', 'Product', 'Running total'],
  termName: ({ number, subtracted }) => `Term ${number}, ${subtracted ? 'subtracted' : 'added'}`,
  factorPlace: (row, column) => `r${row + 1} x${column + 1}`,
  wrapped: (exact) => `exactly ${exact}, it overflowed 32 bits`,
  termWords: ['times', 'product', 'running total'],
  shareLink: 'Share the system',
  linkLabel: 'Link to the system',
  linkMalformed: (cell) => `No link: the program cannot read ${cell} as a number.`,
  linkRefused: ({ count, at, text }) => `The link holds no system of 110 integers: ${at ?
    `its number ${at} ("${quoted(text)}") is no integer of 32 bits` :
    `it holds ${count} ${en(count, 'number', 'numbers')}`}. The table was not filled.`,
  linkOpened: 'The table holds the system from the link.',
  linkCopied: 'The link is on the clipboard.',
  replaceByLink: 'The table holds other numbers already. Replace them with the system from the link?',
  linkDeclined: 'The table stays as it was; the system from the link did not go into it.',
  resultStale: (result) => `${result} (of the numbers before the change; Compute computes the new ones)`,
  stepsStale: 'How it was computed shows the numbers the program computed from; the table holds others now.',
  linkNotCopied: 'The link did not reach the clipboard; copy it from the field Link to the system below the table.',
  tableKeys: 'Ctrl+Enter in any cell computes the system.',
  stepsReady: 'How it was computed is ready.',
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
