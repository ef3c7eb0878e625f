// The system as a table: ten rows of eleven cells (the ten coefficients,
// then the number right of the equals sign), in the order the program
// reads them. Pure functions: where a pasted block goes, and what the
// program is given for the table. Which texts the program reads as
// numbers is the program's own business: the page asks a run of it
// (judge.mjs).

export const RowCount = 10;
export const ColumnCount = 11;
export const CellCount = RowCount * ColumnCount;

// A block of text as rows of cells: rows by line ends (CR LF or LF, a
// last line end or none); cells by tabs where the text has any, as a
// spreadsheet gives them, or else by blanks, tabs and semicolons.
export function pastedRows(text) {
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  const byTabs = text.includes('\t');
  // The blanks around a spreadsheet's cell are not its number's.
  return lines.map((line) => (byTabs ? line.split('\t').map((cell) => cell.trim()) :
    line.split(/[ \t;]+/).filter((cell) => cell !== '')));
}

// Where ROWS go when pasted into cell AT: to the right and down from it,
// or, for a single column of several numbers (one a line, as the
// program's own input files are), in reading order from it. Returns the
// cells filled ({ index, text }), and how many numbers that filled them
// (taken) and that did not fit (left): an empty cell of a spreadsheet's
// block counts as neither.
export function placeBlock(rows, at) {
  const placed = [];
  let left = 0;
  const leave = (text) => {
    if (text !== '') left += 1;
  };
  if (rows.length > 1 && rows.every((row) => row.length <= 1)) {
    rows.forEach((row, i) => {
      if (at + i < CellCount) placed.push({ index: at + i, text: row[0] ?? '' });
      else leave(row[0] ?? '');
    });
  } else {
    const row0 = Math.floor(at / ColumnCount);
    const column0 = at % ColumnCount;
    rows.forEach((row, r) => {
      row.forEach((text, c) => {
        if (row0 + r < RowCount && column0 + c < ColumnCount) {
          placed.push({ index: (row0 + r) * ColumnCount + column0 + c, text });
        } else {
          leave(text);
        }
      });
    });
  }
  return { placed, taken: placed.filter(({ text }) => text !== '').length, left };
}

// The lines the program is given for the table: each cell's text as one
// line in reading order, then the two Enters of the pauses. A cell with
// no number in it, which the page shows as a grey 0 (EMPTY, as the
// program judged it), is given as 0, so that the program does not pass
// over its line to the next cell's.
export function tableLines(cells, empty) {
  return [...cells.map((text, index) => [empty(index) ? '0' : text]), [''], ['']];
}

// The cells that typed LINES fill, in the order the program reads them,
// from what the program reads in each line's text (JUDGED, by line): a
// line with no number fills no cell, and a line that ends the input
// fills its cell with what the program read and is the last.
export function cellsOfLines(lines, judged) {
  const cells = [];
  for (let i = 0; i < lines.length && cells.length < CellCount; ++i) {
    const judgement = judged[i];
    if (judgement.kind === 'empty') continue;
    if (judgement.kind === 'ends') {
      cells.push(String(judgement.value));
      break;
    }
    cells.push(lines[i].trim());
  }
  return cells;
}

// The numbers the program reads in the table, where it has said what it
// reads in every cell and can read each: after a cell that ends the
// input, 0s; else null.
export function tableNumbers({ cells, judged }) {
  const numbers = [];
  let ended = false;
  for (let index = 0; index < CellCount; ++index) {
    const judgement = judged[index];
    if (judgement?.text !== cells[index] || judgement.kind === 'malformed') return null;
    numbers.push(ended || judgement.kind === 'empty' ? 0 : judgement.value);
    ended ||= judgement.kind === 'ends';
  }
  return numbers;
}

// Whether the table holds NUMBERS now, as far as the program has said:
// a cell not yet judged holds the number its text writes.
export function holdsNumbers({ cells, judged }, numbers) {
  let ended = false;
  return [...Array(CellCount).keys()].every((index) => {
    const judgement = judged[index];
    const text = cells[index];
    let value;
    if (ended) value = 0;
    else if (judgement?.text === text) {
      if (judgement.kind === 'malformed') return false;
      value = judgement.kind === 'empty' ? 0 : judgement.value;
      ended = judgement.kind === 'ends';
    } else {
      value = text.trim() === '' ? 0 : text.trim();
      return String(value) === String(numbers[index]);
    }
    return value === numbers[index];
  });
}
