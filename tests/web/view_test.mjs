// The page's view without a browser: a table of states, each reached by
// the messages a user's doings and a run give, and what the page shows
// for it (which controls, in which row, the status, the field); the
// history's steps; the table's pure parts; what a screen reader hears.
//   node --test tests/web/view_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ControlZMark } from '../../web/model/lines.mjs';
import { placeBlock, pastedRows, tableLines } from '../../web/model/grid.mjs';
import { continuation } from '../../web/model/runs.mjs';
import { pageTexts } from '../../web/texts/page.mjs';
import { message } from '../../web/model/speech.mjs';
import { initialState, makeUpdate } from '../../web/model/update.mjs';
import { describe } from '../../web/model/view.mjs';

const texts = pageTexts(['cs']);
const english = pageTexts(['en']);
const update = makeUpdate(texts, { invalid: 'Invalid numeric input.' });
const Report = 'Exception EInOutError in module rovnice at 00001234.\r\nInvalid numeric input.\r\n\r\n';

// The state after MESSAGES from a fresh page, and the focus last asked for.
function after(...messages) {
  let state = initialState();
  let focus = null;
  for (const message of messages) {
    const result = update(state, message);
    state = result.state;
    focus = result.effects.filter((effect) => effect.type === 'focus').at(-1)?.target ?? focus;
  }
  return { state, focus };
}
const typed = { type: 'started', kept: null };
const waits = { type: 'programWaits', run: 1 };
const sent = (text) => ({ type: 'lineEntered', parts: [text] });
const report = (run) => ({ type: 'programWrote', run, stream: 'report', text: Report });
const ended = (run, code, more = {}) => ({ type: 'runEnded', run, code, given: 0, last: -1, ...more });
const file = { type: 'fileChosen', file: 'file-1', name: 'soustava.txt', size: 332 };
const example = { type: 'pressed', id: 'example', parts: [''] };

// What a state shows: the controls there (with the ones that can act
// marked !, and but the guide's, which is always there), the row on a
// phone, the status, the field, the focus.
function shown({ state, focus }, words = texts) {
  const view = describe(state, words);
  const controls = Object.entries(view.controls)
    .filter(([id, control]) => control.shown && id !== 'guide-toggle')
    .map(([id, control]) => `${control.enabled ? '!' : ''}${id}${['fix', 'table-toggle'].includes(id) ? `:${control.label}` : ''}`);
  const row = Object.entries(view.controls).filter(([, control]) => control.place === 'row').map(([id]) => id);
  return { controls, row, status: view.status, field: view.field.enabled, focus, reading: view.reading };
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
    state: after(typed, waits, sent('5')),
    shows: { controls: ['!send', '!end', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['table-toggle'], status: 'Program čeká na vstup.', field: true, focus: 'field', reading: null },
  },
  {
    what: 'a typo: Fix in the row and focused, Send no longer usable',
    state: after(typed, waits, sent('5'), sent('12abc'), report(1),
      ended(1, 1, { last: 1 })),
    shows: { controls: ['send', '!fix:Opravit', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: null,
      status: 'Program skončil s návratovým kódem 1: 2. vstup („12abc“) nepřečetl jako číslo. ' +
        'Vstupy před ním zůstaly; Opravit je pošle znovu a 2. vstup vrátí k opravě.' },
  },
  {
    what: 'an input the user ended: Continue in the row and focused',
    state: after(typed, waits, sent('5'), { type: 'inputEnded', parts: [''] }, ended(1, 0)),
    shows: { controls: ['send', '!fix:Pokračovat', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: null,
      status: 'Program skončil s návratovým kódem 0. Pokračovat pošle všechny vstupy znovu a čeká na další.' },
  },
  {
    what: 'a typed run to its end: Save and Run again in the row, Save focused',
    state: after(typed, waits, sent('1'), ended(1, 0)),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', reading: null,
      status: 'Program skončil s návratovým kódem 0.' },
  },
  {
    what: 'a file read: Stop in the row and focused, the progress shown',
    state: after(typed, file, { type: 'progress', run: 2, given: 100 }),
    shows: { controls: ['send', '!stop', '!more-toggle', '!open', '!example', '!save', '!again', 'save-input', '!table-toggle:Tabulka'],
      row: ['stop'], field: false, focus: 'stop', status: 'Program čte soubor soustava.txt.',
      reading: { value: 100, max: 332, text: '0,0 MiB z 0,0 MiB' } },
  },
  {
    what: 'a file read to its end: the progress shows all of it',
    state: after(typed, file, { type: 'progress', run: 2, given: 100 }, ended(2, 0, { given: 332 })),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', status: 'Program skončil s návratovým kódem 0.',
      reading: { value: 332, max: 332, text: '0,0 MiB z 0,0 MiB' } },
  },
  {
    what: "a file's typo: named by its line, and Fix offered where it can help",
    state: after(typed, file, report(2), ended(2, 1, { given: 40, last: 6, lineStart: '4;', text: '1\n2\n3\n4\n5\n6\n4;\n' })),
    shows: { controls: ['send', '!fix:Opravit', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['fix', 'again'], field: false, focus: 'fix', reading: { value: 40, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program skončil s návratovým kódem 1: 7. řádek souboru soustava.txt („4;“) nepřečetl jako číslo. ' +
        'Opravit pošle řádky před ním jako vstupy a 7. řádek vrátí k opravě.' },
  },
  {
    what: "a large file's typo: named, without Fix",
    state: after(typed, file, report(2), ended(2, 1, { last: 6, lineStart: 'x', text: null })),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', reading: { value: 0, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program skončil s návratovým kódem 1: 7. řádek souboru soustava.txt („x“) nepřečetl jako číslo.' },
  },
  {
    what: 'the example, which ends within moments: the row of its end, Save focused, no Stop, no progress',
    state: after(typed, sent('3'), example),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', '!save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'save', status: 'Program běží.', reading: null },
  },
  {
    what: 'stopped: Run again focused',
    state: after(typed, file, { type: 'pressed', id: 'stop', parts: [''] }),
    shows: { controls: ['send', '!more-toggle', '!open', '!example', '!save', 'save-input', '!again', '!table-toggle:Tabulka'],
      row: ['save', 'again'], field: false, focus: 'again', reading: { value: 0, max: 332, text: '0,0 MiB z 0,0 MiB' },
      status: 'Program byl zastaven. Jeho dosavadní výstup zůstal.' },
  },
  {
    what: 'a module that does not start: Run again focused',
    state: after(typed, { type: 'runBroken', run: 1, failure: 'CompileError: broken' }),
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

test('the view: the menu opens, and closes with the focus where asked; a new run closes it', () => {
  const open = after(typed, { type: 'pressed', id: 'more-toggle', parts: [''] });
  assert.equal(describe(open.state, texts).menuOpen, true);
  const closed = after(typed, { type: 'pressed', id: 'more-toggle', parts: [''] }, { type: 'menuDismissed', toToggle: true });
  assert.equal(describe(closed.state, texts).menuOpen, false);
  assert.equal(closed.focus, 'more-toggle');
  assert.equal(describe(update(open.state, example).state, texts).menuOpen, false);
});

test('the view: each line sent asks for the focus in the field again', () => {
  const { state } = after(typed, waits, sent('1'));
  const focus = update(state, sent('2')).effects.filter((effect) => effect.type === 'focus');
  assert.deepEqual(focus, [{ type: 'focus', target: 'field' }]);
});

test('the view: in English', () => {
  const { state } = after(typed, waits, sent('5'), { type: 'inputEnded', parts: [''] }, ended(1, 0));
  assert.equal(describe(state, english).controls.fix.label, 'Continue');
  assert.equal(describe(state, english).status,
    'The program ended with exit code 0. Continue sends every input again and waits for more.');
});

// The field's text after each of KEYS: [step] recalls, [null, text]
// types into the field, ['send'] sends what the field holds, ['run']
// starts a new run (Spustit znovu), which keeps what the field holds.
function history(keys) {
  let { state } = after(typed);
  let field = [''];
  const shownTexts = [];
  for (const [key, text] of keys) {
    const before = state.field.version;
    if (key === null) field = [text];
    else if (key === 'send') state = update(state, { type: 'lineEntered', parts: field }).state;
    else if (key === 'run') state = update(state, { type: 'pressed', id: 'again', parts: field }).state;
    else state = update(state, { type: 'recalled', step: key, parts: field }).state;
    if (state.field.version !== before) field = state.field.parts;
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

test('history: a new run forgets the position, keeps the field, and a line typed then is not lost to Down', () => {
  assert.deepEqual(history([[null, '11'], ['send'], [null, '22'], ['send'], [null, 'draft'], Up, ['run'], [null, '5'], Down]),
    ['11', '', '22', '', 'draft', '22', '22', '5', '5']);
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

test('the view: the table shown, its way back in the row, Spočítat below it, its cells marked in words', () => {
  let { state, focus } = after(typed, waits, { type: 'pressed', id: 'table-toggle', parts: [''] });
  const view = describe(state, texts);
  assert.deepEqual(Object.entries(view.controls).filter(([, control]) => control.place === 'row').map(([id]) => id),
    ['table-toggle']);
  assert.equal(view.controls['table-toggle'].label, 'Konzole');
  assert.equal(view.controls.compute.shown, true);
  assert.equal(focus, 'cell-0');
  const judge = (index, text, judgement) => {
    state = update(state, { type: 'cellEdited', index, text }).state;
    state = update(state, { type: 'cellsJudged', results: [{ index, text, judgement }] }).state;
  };
  judge(3, '$1F', { kind: 'number', value: 31 });
  judge(4, '12x', { kind: 'malformed', reason: 'Invalid numeric input.' });
  judge(5, '7', { kind: 'number', value: 7 });
  // A judgement of a text the cell no longer holds is dropped.
  state = update(state, { type: 'cellsJudged', results: [{ index: 6, text: 'old', judgement: { kind: 'malformed',
    reason: 'x' } }] }).state;
  const cells = describe(state, texts).table.cells;
  assert.deepEqual(cells.slice(3, 7).map((cell) => cell.mark), [
    { kind: 'note', text: 'Program přečte 31.' },
    { kind: 'malformed', text: 'Program to nepřečte jako číslo: Invalid numeric input.' },
    null, { kind: 'empty', text: 'Prázdná: program přečte 0.' }]);
  // A changed cell is judged anew.
  state = update(state, { type: 'cellEdited', index: 3, text: '$1E' }).state;
  assert.equal(describe(state, texts).table.cells[3].mark, null);
});

test('the view: a run on the table: its result by the table, or the focus on the cell it stopped at', () => {
  const judgedAll = (texts) => ({ type: 'cellsJudged', results: Array.from({ length: 110 }, (_, index) => ({ index,
    text: texts[index] ?? '', judgement: texts[index] ? { kind: 'number', value: 1 } : { kind: 'empty' } })) });
  const table = { type: 'pressed', id: 'table-toggle', parts: [''] };
  const compute = { type: 'pressed', id: 'compute', parts: [''] };
  let { state, focus } = after(typed, table, judgedAll({}), compute,
    { type: 'programWrote', run: 2, stream: 'out', text: 'Hlavni determinant je: 7\r\n' }, ended(2, 0));
  assert.equal(describe(state, texts).table.result, 'Hlavni determinant je: 7');
  assert.equal(focus, 'compute');
  ({ state, focus } = after(typed, table, { type: 'cellEdited', index: 42, text: '4,5' }, judgedAll({ 42: '4,5' }), compute,
    report(2), ended(2, 1, { last: 42 })));
  assert.equal(focus, 'cell-42');
  assert.equal(describe(state, texts).table.cells[42].mark.kind, 'malformed');
  assert.equal(describe(state, texts).table.result, null);
});

test('a pasted block: rows by line ends, cells by tabs, or else by blanks and semicolons', () => {
  const Table = [
    ['1\t2\t3\r\n4\t5\t6\r\n', [['1', '2', '3'], ['4', '5', '6']]],
    ['1\t\t3\n', [['1', '', '3']]],  // a spreadsheet's empty cell stays
    [' 1 \t 2\t3 \n', [['1', '2', '3']]],  // and the blanks around a number go
    ['7;8  9\n-1 $1F', [['7', '8', '9'], ['-1', '$1F']]],
    ['5 6', [['5', '6']]],
    ['1\n2\n3', [['1'], ['2'], ['3']]],
    ['1\r2\r', [['1'], ['2']]],
  ];
  for (const [text, rows] of Table) assert.deepEqual(pastedRows(text), rows, JSON.stringify(text));
});

test('a pasted block goes to the right and down; a single column, in reading order; the rest is left out', () => {
  const at = (rows, index) => {
    const { placed, taken, left } = placeBlock(rows, index);
    return { cells: placed.map(({ index: cell, text }) => `${cell}=${text}`), taken, left };
  };
  assert.deepEqual(at([['1', '2'], ['3', '4']], 9), { cells: ['9=1', '10=2', '20=3', '21=4'], taken: 4, left: 0 });
  assert.deepEqual(at([['1', '2', '3']], 9), { cells: ['9=1', '10=2'], taken: 2, left: 1 });
  assert.deepEqual(at([['1'], ['2'], ['3']], 9), { cells: ['9=1', '10=2', '11=3'], taken: 3, left: 0 });
  assert.deepEqual(at([['1'], ['2'], ['3']], 108), { cells: ['108=1', '109=2'], taken: 2, left: 1 });
  assert.deepEqual(at([['1', '2'], ['3', '4']], 99), { cells: ['99=1', '100=2'], taken: 2, left: 2 });
  // An empty cell of a spreadsheet's block is neither taken nor left over.
  assert.deepEqual(at([['1', '', '2', '']], 107), { cells: ['107=1', '108=', '109=2'], taken: 2, left: 0 });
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

test('the view: the guide, in the place of the views, opened and closed by its button, the focus with it', () => {
  const guide = { type: 'pressed', id: 'guide-toggle', parts: [''] };
  let { state, focus } = after(typed, waits, guide);
  let view = describe(state, texts);
  assert.equal(view.body.layout, 'guide');
  assert.deepEqual([view.controls['guide-toggle'].expanded, view.controls['guide-toggle'].label], [true, 'Zavřít návod']);
  assert.equal(focus, 'guide-view');
  ({ state, focus } = after(typed, waits, guide, guide));
  view = describe(state, texts);
  assert.equal(view.body.layout, 'console');
  assert.equal(view.controls['guide-toggle'].label, 'Návod');
  assert.equal(focus, 'guide-toggle');
});
