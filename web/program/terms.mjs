// A result term by term, from the program's own code: the page's module
// exports which cells each of the twenty terms takes, its sign, its
// product as the program keeps it and the running total after it, for
// a table put into the module's memory. The page adds only the exact
// product of the ten factors, which shows where the program's 32 bits
// wrapped.
import { CellCount, ColumnCount, RowCount } from '../model/grid.mjs';
import { TermCount } from '../model/terms.mjs';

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
