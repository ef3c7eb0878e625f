// A result term by term, from the program's own code: the page's module
// exports which cells each of the twenty terms takes, its sign, its
// product as the program keeps it and the running total after it, for
// a table put into the module's memory. The page adds only the exact
// product of the ten factors, which shows where the program's 32 bits
// wrapped.
import { CellCount, ColumnCount, RowCount } from './grid.mjs';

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
// subtotals, the rule under them and the result; null for another run.
export function stepsOf(lines, words) {
  const numbers = previewOf(lines, words);
  const written = lines.filter((line) => line !== '');
  if (numbers === null || numbers.length !== CellCount || numbers.some(Number.isNaN) || written.length < 8) return null;
  const last = written.slice(-8);
  return { numbers, subtotals: last.slice(0, 6), result: last[7] };
}

// Imports enough to make an instance whose program never runs.
const NoSystem = { wasi_snapshot_preview1: new Proxy({}, { get: () => () => 52 }) };

// The terms of the 110 NUMBERS of a run (as it read them, row by row)
// for the compiled page MODULE: for each, in the order the program adds
// them, { number, subtracted, factors: [{ row, column, value }],
// product, exact (its digits, or null where it is the product), total }.
export function resultTerms(module, numbers) {
  const { exports } = new WebAssembly.Instance(module, NoSystem);
  new Int32Array(exports.memory.buffer, exports.rovnice_terms_table(), CellCount).set(numbers);
  return Array.from({ length: TermCount }, (_, index) => {
    const factors = Array.from({ length: RowCount }, (_, row) => {
      const column = exports.rovnice_term_column(index, row);
      return { row, column, value: numbers[row * ColumnCount + column] };
    });
    const product = exports.rovnice_term_product(index);
    const exact = factors.reduce((all, { value }) => all * BigInt(value), 1n);
    return {
      number: index + 1,
      subtracted: exports.rovnice_term_subtracted(index) === 1,
      factors,
      product,
      exact: exact === BigInt(product) ? null : String(exact),
      total: exports.rovnice_term_total(index),
    };
  });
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
