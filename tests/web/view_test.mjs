// The page's state and view without a browser: a table of states, each
// reached by the actions a user's doings dispatch, and what the page
// shows, says and focuses for it; the history's actions; the lines that
// continue an ended input.
//   node --test tests/web/view_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { continuation } from '../../web/control.mjs';
import { ControlZMark } from '../../web/entry.mjs';
import { placeBlock, pastedRows, tableLines } from '../../web/grid.mjs';
import { initialState, reduce } from '../../web/state.mjs';
import { pageTexts } from '../../web/texts.mjs';
import { message } from '../../web/speech.mjs';
import { describe } from '../../web/view.mjs';

const texts = pageTexts(['cs']);
const english = pageTexts(['en']);

// The state after ACTIONS, each [name, payload], from a fresh page.
const after = (...actions) => actions.reduce((state, [name, payload]) => reduce(state, name, payload), initialState());
const typed = ['runStarted', { id: 1, kind: 'typed' }];
const waits = ['programWaits'];
const sent = (text) => ['lineSent', { parts: [text] }];
const file = ['runStarted', { id: 2, kind: 'file', fileName: 'soustava.txt', size: 332 }];
const example = ['runStarted', { id: 3, kind: 'example', size: 332 }];

// What a state shows: the controls there (with the ones that can act
// marked !), the row on a phone, the status, the field, the focus.
function shown(state, words = texts) {
  const view = describe(state, words);
  const controls = Object.entries(view.controls)
    .filter(([, control]) => control.shown)
    .map(([id, control]) => `${control.enabled ? '!' : ''}${id}${control.label ? `:${control.label}` : ''}`);
  return { controls, row: view.row, status: view.status, field: view.field.enabled, focus: view.focus.target,
    reading: view.reading };
}

const Table = [
  {
    what: 'a typed run waiting for its first number',
    state: after(typed, waits),
    shows: { controls: ['!send', '!end', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['table-toggle'], status: 'Program čeká na vstup.', field: true, focus: 'field', reading: null },
  },
  {
    what: 'a typed line sent: the focus back in the field, Save the input usable',
    state: after(typed, waits, sent('5'), ['programRuns']),
    shows: { controls: ['!send', '!end', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['table-toggle'], status: 'Program čeká na vstup.', field: true, focus: 'field', reading: null },
  },
  {
    what: 'a typo: Fix in the row and focused, Send no longer usable',
    state: after(typed, waits, sent('5'), sent('12abc'),
      ['runEnded', { code: 1, faulty: { number: 2, text: '12abc' }, canFix: true }]),
    shows: { controls: ['send', '!fix:Opravit', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: null,
      status: 'Program skončil s návratovým kódem 1: 2. vstup („12abc“) nepřečetl jako číslo. ' +
        'Vstupy před ním zůstaly; Opravit je pošle znovu a 2. vstup vrátí k opravě.' },
  },
  {
    what: 'an input the user ended: Continue in the row and focused',
    state: after(typed, waits, sent('5'), ['inputEnded'], ['runEnded', { code: 0 }]),
    shows: { controls: ['send', '!fix:Pokračovat', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: null,
      status: 'Program skončil s návratovým kódem 0. Pokračovat pošle všechny vstupy znovu a čeká na další.' },
  },
  {
    what: 'a typed run to its end: Save and Run again in the row, Save focused',
    state: after(typed, waits, sent('1'), ['runEnded', { code: 0 }]),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', reading: null,
      status: 'Program skončil s návratovým kódem 0.' },
  },
  {
    what: 'a file read: Stop in the row and focused, the progress shown',
    state: after(typed, file, ['progress', { given: 100 }]),
    shows: { controls: ['send', '!stop', '!more-toggle', '!open', '!example', '!save', '!again', 'save-input', '!table-toggle:Tabulka'],
      row: ['stop'], field: false, focus: 'stop', status: 'Program čte soubor soustava.txt.',
      reading: { value: 100, max: 332, text: '0,0 MiB z 0,0 MiB' } },
  },
  {
    what: 'a file read to its end: the progress shows all of it',
    state: after(file, ['progress', { given: 100 }], ['runEnded', { code: 0, given: 332 }]),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', status: 'Program skončil s návratovým kódem 0.',
      reading: { value: 332, max: 332, text: '0,0 MiB z 0,0 MiB' } },
  },
  {
    what: "a file's typo: named by its line, and Fix offered where it can help",
    state: after(file, ['runEnded', { code: 1, given: 40, faulty: { number: 7, text: '4;' }, canFix: true }]),
    shows: { controls: ['send', '!fix:Opravit', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: { value: 40, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program skončil s návratovým kódem 1: 7. řádek souboru soustava.txt („4;“) nepřečetl jako číslo. ' +
        'Opravit pošle řádky před ním jako vstupy a 7. řádek vrátí k opravě.' },
  },
  {
    what: "a large file's typo: named, without Fix",
    state: after(file, ['runEnded', { code: 1, faulty: { number: 7, text: 'x' }, canFix: false }]),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', reading: { value: 0, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program skončil s návratovým kódem 1: 7. řádek souboru soustava.txt („x“) nepřečetl jako číslo.' },
  },
  {
    what: 'the example: no progress, Stop focused',
    state: after(typed, sent('3'), example),
    shows: { controls: ['send', '!stop', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['stop'], field: false, focus: 'stop', status: 'Program běží.', reading: null },
  },
  {
    what: 'stopped: Run again focused',
    state: after(file, ['runStopped', {}]),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'again', reading: { value: 0, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program byl zastaven. Jeho dosavadní výstup zůstal.' },
  },
  {
    what: 'a module that does not start: Run again focused',
    state: after(typed, ['runBroken', { failure: 'CompileError: broken' }]),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'again', reading: null,
      status: 'Program nelze spustit: CompileError: broken' },
  },
];

for (const { what, state, shows } of Table) {
  test(`the view: ${what}`, () => {
    const expected = { ...shows, controls: [...shows.controls].sort() };
    const actual = shown(state);
    assert.deepEqual({ ...actual, controls: [...actual.controls].sort() }, expected);
  });
}

test('the view: the menu opens, and closes with the focus where asked', () => {
  const open = after(typed, ['menuToggled']);
  assert.equal(describe(open, texts).menuOpen, true);
  const closed = reduce(open, 'menuClosed', { target: 'more-toggle' });
  assert.equal(describe(closed, texts).menuOpen, false);
  assert.equal(describe(closed, texts).focus.target, 'more-toggle');
  assert.ok(describe(closed, texts).focus.version > describe(open, texts).focus.version);
  // A new run closes it too.
  assert.equal(describe(reduce(open, 'runStarted', { id: 9, kind: 'example' }), texts).menuOpen, false);
});

test('the view: each wish for the focus is applied once, a new wish again', () => {
  const first = after(typed, waits, sent('1'));
  const second = reduce(first, 'lineSent', { parts: ['2'] });
  assert.equal(describe(second, texts).focus.target, 'field');
  assert.notEqual(describe(second, texts).focus.version, describe(first, texts).focus.version);
});

test('the view: in English', () => {
  const state = after(typed, waits, sent('5'), ['inputEnded'], ['runEnded', { code: 0 }]);
  assert.equal(describe(state, english).controls.fix.label, 'Continue');
  assert.equal(describe(state, english).status,
    'The program ended with exit code 0. Continue sends every input again and waits for more.');
});

// The field's text after each of KEYS: [step] recalls, [null, text]
// types into the field, ['send'] sends what the field holds, ['run'] starts a new run.
function history(keys) {
  let state = after(typed);
  let field = [''];
  const shownTexts = [];
  for (const [key, text] of keys) {
    if (key === null) field = [text];
    else if (key === 'send') {
      state = reduce(state, 'lineSent', { parts: field });
      field = state.field.parts;
    } else if (key === 'run') {
      state = reduce(state, 'runStarted', { id: 2, kind: 'typed' });
      field = state.field.parts;
    } else {
      const before = state.field.version;
      state = reduce(state, 'recall', { step: key, parts: field });
      if (state.field.version !== before) field = state.field.parts;
    }
    shownTexts.push(field.join(''));
  }
  return shownTexts;
}

const Up = [-1];
const Down = [1];
test('history: Up and Down through the lines sent, and back to the draft', () => {
  assert.deepEqual(history([[null, '11'], ['send'], [null, '22'], ['send'], [null, '3'], Up, Up, Up, Down, Down]),
    ['11', '', '22', '', '3', '22', '11', '11', '22', '3']);
});

test('history: a new run forgets the position, and a line typed then is not lost to Down', () => {
  assert.deepEqual(history([[null, '11'], ['send'], [null, '22'], ['send'], [null, 'draft'], Up, ['run'], [null, '5'], Down]),
    ['11', '', '22', '', 'draft', '22', '', '5', '5']);
});

test('history: spans the runs of the tab', () => {
  assert.deepEqual(history([[null, '11'], ['send'], ['run'], Up]), ['11', '', '', '11']);
});

test('history: an edit to a recalled line stays with it while the user moves', () => {
  assert.deepEqual(history([[null, '11'], ['send'], [null, '22'], ['send'], Up, [null, '2x'], Up, Down, Down, Up]),
    ['11', '', '22', '', '22', '2x', '11', '2x', '', '2x']);
});

test('history: neither an empty line nor a repeat is remembered', () => {
  assert.deepEqual(history([[null, '7'], ['send'], [null, '7'], ['send'], [null, ''], ['send'], Up, Up]),
    ['7', '', '7', '', '', '', '7', '7']);
});

test('continuing an ended input: every line again, without the Ctrl+Z and what followed it', () => {
  const line = (...parts) => ({ parts, withLineFeed: true });
  assert.deepEqual(
    continuation([line('5'), line('6'), line('7', ControlZMark, '8'), { parts: ['9'], withLineFeed: false }]),
    [['5'], ['6'], ['7'], ['9']]);
  assert.deepEqual(continuation([line('5'), line('', ControlZMark), line('')]), [['5']]);
});

test('the view: the table shown, its way back and Spočítat in the row, its cells marked in words', () => {
  let state = after(typed, waits, ['tableShown', { shown: true }]);
  assert.deepEqual(describe(state, texts).row, ['table-toggle', 'compute']);
  assert.equal(describe(state, texts).controls['table-toggle'].label, 'Konzole');
  assert.equal(describe(state, texts).focus.target, 'cell-0');
  state = reduce(state, 'cellChanged', { index: 3, text: '$1F' });
  state = reduce(state, 'cellJudged', { index: 3, text: '$1F', judgement: { kind: 'number', value: 31 } });
  state = reduce(state, 'cellChanged', { index: 4, text: '12x' });
  state = reduce(state, 'cellJudged', { index: 4, text: '12x', judgement: { kind: 'malformed', reason: 'Invalid numeric input.' } });
  state = reduce(state, 'cellChanged', { index: 5, text: '7' });
  state = reduce(state, 'cellJudged', { index: 5, text: '7', judgement: { kind: 'number', value: 7 } });
  // A judgement of a text the cell no longer holds is dropped.
  state = reduce(state, 'cellJudged', { index: 6, text: 'old', judgement: { kind: 'malformed', reason: 'x' } });
  const cells = describe(state, texts).table.cells;
  assert.deepEqual(cells.slice(3, 7).map((cell) => cell.mark), [
    { kind: 'note', text: 'ⓘ Program přečte 31.' },
    { kind: 'malformed', text: '⚠ Program to nepřečte jako číslo: Invalid numeric input.' },
    null, null]);
  assert.equal(cells[14].name, '2. řádek, x4');
  // A changed cell is judged anew.
  state = reduce(state, 'cellChanged', { index: 3, text: '$1E' });
  assert.equal(describe(state, texts).table.cells[3].mark, null);
});

test('the view: a run on the table: its result by the table, or the focus on the cell it stopped at', () => {
  const computing = ['runStarted', { id: 5, kind: 'typed', given: 112, fromTable: true }];
  let state = after(['tableShown', { shown: true }], computing, ['runEnded', { code: 0, lastLine: 'Hlavni determinant je: 7' }]);
  assert.equal(describe(state, texts).table.result, 'Hlavni determinant je: 7');
  assert.equal(describe(state, texts).focus.target, 'compute');
  state = after(['tableShown', { shown: true }], ['cellChanged', { index: 42, text: '4,5' }], computing,
    ['runEnded', { code: 1, faulty: { number: 43, text: '4,5' }, canFix: true, reason: 'Invalid numeric input.' }]);
  assert.equal(describe(state, texts).focus.target, 'cell-42');
  assert.equal(describe(state, texts).table.cells[42].mark.kind, 'malformed');
  assert.equal(describe(state, texts).table.result, null);
});

test('a pasted block: rows by line ends, cells by tabs, or else by blanks and semicolons', () => {
  const Table = [
    ['1\t2\t3\r\n4\t5\t6\r\n', [['1', '2', '3'], ['4', '5', '6']]],
    ['1\t\t3\n', [['1', '', '3']]],  // a spreadsheet's empty cell stays
    ['7;8  9\n-1 $1F', [['7', '8', '9'], ['-1', '$1F']]],
    ['5 6', [['5', '6']]],
    ['1\n2\n3', [['1'], ['2'], ['3']]],
    ['1\r2\r', [['1'], ['2']]],
  ];
  for (const [text, rows] of Table) assert.deepEqual(pastedRows(text), rows, JSON.stringify(text));
});

test('a pasted block goes to the right and down; a single column, in reading order; the rest is left out', () => {
  const at = (rows, index) => {
    const { placed, left } = placeBlock(rows, index);
    return { cells: placed.map(({ index: cell, text }) => `${cell}=${text}`), left };
  };
  assert.deepEqual(at([['1', '2'], ['3', '4']], 9), { cells: ['9=1', '10=2', '20=3', '21=4'], left: 0 });
  assert.deepEqual(at([['1', '2', '3']], 9), { cells: ['9=1', '10=2'], left: 1 });
  assert.deepEqual(at([['1'], ['2'], ['3']], 9), { cells: ['9=1', '10=2', '11=3'], left: 0 });
  assert.deepEqual(at([['1'], ['2'], ['3']], 108), { cells: ['108=1', '109=2'], left: 1 });
  assert.deepEqual(at([['1', '2'], ['3', '4']], 99), { cells: ['99=1', '100=2'], left: 2 });
});

test('the lines for the table: each cell in reading order, an empty one as 0, then the two Enters', () => {
  const cells = Array.from({ length: 110 }, (_, i) => (i === 1 ? '' : String(i)));
  const lines = tableLines(cells, (index) => cells[index] === '');
  assert.equal(lines.length, 112);
  assert.deepEqual(lines.slice(0, 3), [['0'], ['0'], ['2']]);
  assert.deepEqual(lines.slice(-2), [[''], ['']]);
});

test('what a screen reader hears: a few lines whole, a burst as its count and last line, then the words', () => {
  assert.deepEqual(message(['Za rovnitkem je cislo: ', '', 'Druhy radek: '], null, texts),
    ['Za rovnitkem je cislo:', 'Druhy radek:']);
  const burst = ['', '', 'Vypocet "DETERMINANTU" :', '', ...Array(6).fill('Mezisoucet: 1'), '-'.repeat(31),
    'Hlavni determinant je: 1'];
  assert.deepEqual(message(burst, 'Program skončil s návratovým kódem 0.', texts),
    ['Program vypsal 9 řádků, poslední: Hlavni determinant je: 1', 'Program skončil s návratovým kódem 0.']);
  assert.deepEqual(message([], 'Program byl zastaven. Jeho dosavadní výstup zůstal.', texts),
    ['Program byl zastaven. Jeho dosavadní výstup zůstal.']);
});
