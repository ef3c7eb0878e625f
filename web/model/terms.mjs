// A result term by term, as pure facts of a run's output: the numbers it
// read (from its preview), its own subtotal and result lines, and how a
// chosen term is said. The terms themselves come from the program's own
// code (program/terms.mjs).
import { CellCount } from './grid.mjs';

export const TermCount = 20;
// The terms after which the program writes a subtotal line.
export const SubtotalEvery = 3;

// The numbers of a run's preview, in the order the program read them,
// from its output LINES (without their line ends) and its own WORDS; null
// where the lines hold no preview.
export function previewOf(lines, words) {
  const at = lines.indexOf(words.rule);
  if (at < 0 || lines.length < at + 11) return null;
  return lines.slice(at + 1, at + 11).flatMap((row) => {
    const [left, right] = row.split(words.equals);
    return [...left.split(words.between), right].map(Number);
  });
}

// What Postup výpočtu shows of a run that reached its result, from its
// output LINES: the numbers it read, and its own last lines, the six
// subtotals, the rule under them and the result (which begins as the
// program's WORDS.result); null for another run, or one short of it.
export function stepsOf(lines, words) {
  const numbers = previewOf(lines, words);
  const written = lines.filter((line) => line !== '');
  if (numbers === null || numbers.length !== CellCount || numbers.some(Number.isNaN) || written.length < 8 ||
    !written[written.length - 1].startsWith(words.result)) return null;
  const last = written.slice(-8);
  return { numbers, subtotals: last.slice(0, 6), result: last[7] };
}

// A term as a screen reader hears it when it is chosen, in the page's
// words TEXTS: "Člen 12, odečítá se: 1. řádek x1 (2) krát 2. řádek x10
// (3) …, součin 6, mezisoučet …".
export function termSaid(texts, term) {
  const [times, product, total] = texts.termWords;
  const factors = term.factors.map((factor) => `${texts.rowName(factor.row).toLowerCase()} x${factor.column + 1} (${factor.value})`);
  const exact = term.exact === null ? '' : `, ${texts.wrapped(term.exact)}`;
  return `${texts.termName(term)}: ${factors.join(` ${times} `)}, ${product} ${term.product}${exact}, ${total} ${term.total}.`;
}
