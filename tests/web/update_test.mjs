// Every decision of the page without a browser: a table of scenarios,
// each the messages that a user's doings and the runs give, in order,
// and what comes of them: facts of the state, of the view, and of the
// effects (the last message's, or all of them).
//   node --test tests/web/update_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ControlZMark } from '../../web/model/lines.mjs';
import { pageTexts } from '../../web/texts/page.mjs';
import { asksBeforeLeaving, initialState, isRepeatedTap, makeUpdate } from '../../web/model/update.mjs';
import { termSaid } from '../../web/model/terms.mjs';
import { describe } from '../../web/model/view.mjs';

const texts = pageTexts(['cs']);
const Rule = '-'.repeat(70);
const Words = { invalid: 'Invalid numeric input.', rule: Rule, between: '  ', equals: ' = ',
  reportHead: 'Exception EInOutError in module rovnice', result: 'Hlavni determinant je: ' };
const update = makeUpdate(texts, Words);
const Greeting = ['10 rovnic o 10ti neznamych', '', '', 'Po stisknuti entru zadavej postupne z leva do prava bez neznamych',
  '', 'Prvni radek: '];
const Prompt = '10 rovnic o 10ti neznamych Po stisknuti entru zadavej postupne z leva do prava bez neznamych Prvni radek:';
const Report = 'Exception EInOutError in module rovnice at 00001234.\r\nInvalid numeric input.\r\n\r\n';

// ---- Messages ----------------------------------------------------------------

const started = (kept = null) => ({ type: 'started', kept });
const wrote = (run, text, stream = 'out') => ({ type: 'programWrote', run, stream, text });
const greeting = (run) => wrote(run, Greeting.map((line) => `${line}\r\n`).join(''));
const waits = (run) => ({ type: 'programWaits', run });
const line = (...parts) => ({ type: 'lineEntered', parts });
const taken = (run, index) => ({ type: 'lineTaken', run, index });
const ended = (run, code, more = {}) => ({ type: 'runEnded', run, code, given: 0, last: -1, ...more });
const press = (id, more = {}) => ({ type: 'pressed', id, parts: [''], ...more });
const tap = (at, x = 100, y = 700) => ({ at, x, y });
const judged = (results, announce = false) => ({ type: 'cellsJudged', results, announce });
const number = (value) => ({ kind: 'number', value });
// A typed run 1 from the start: the greeting, then LINES each typed at a
// wait and taken by the program.
const typedRun = (...lines) => [started(), greeting(1), waits(1),
  ...lines.flatMap((text, index) => [line(text), taken(1, index), waits(1)])];
const typo = (run, last) => [wrote(run, Report, 'report'), ended(run, 1, { last })];
// What the program reads in every cell: CELLS (index: judgement), the
// rest empty.
const judgedAll = (cells, texts = {}) => judged(Array.from({ length: 110 }, (_, index) => ({ index,
  text: texts[index] ?? '', judgement: cells[index] ?? { kind: 'empty' } })));
// The table shown with CELLS (index: text).
const tableWith = (cells) => [press('table-toggle'),
  ...Object.entries(cells).map(([index, text]) => ({ type: 'cellEdited', index: Number(index), text }))];

// The end of a run that reached its result, as the program writes it:
// its preview of NUMBERS, six subtotals and the result.
const System = Array.from({ length: 110 }, (_, i) => (i * 7) % 5 - 2);
const resultOutput = (run, numbers = System) => wrote(run, [Rule,
  ...Array.from({ length: 10 }, (_, row) => `${numbers.slice(row * 11, row * 11 + 10).join('  ')} = ${numbers[row * 11 + 10]}`),
  Rule, 'Pro zahajeni vypoctu stiskni ENTER', '', '', 'Vypocet "DETERMINANTU" :', '',
  ...[1, 2, 3, 4, 5, 6].map((n) => `Mezisoucet: ${n}`), '-'.repeat(31), 'Hlavni determinant je: 6', ''].join('\r\n'));
// Terms as the program's code tells them (their values are the update's
// to pass on, not to check).
const Terms = Array.from({ length: 20 }, (_, index) => ({ number: index + 1, subtracted: index >= 10,
  factors: Array.from({ length: 10 }, (_, row) => ({ row, column: (row + index) % 10, value: row + 1 })),
  product: 3628800, exact: null, total: index }));
const linked = (numbers) => ({ type: 'started', kept: null, linked: { numbers }, address: 'https://skola.example/rovnice/' });

// The state, view and effects after MESSAGES from a fresh page, a
// second apart unless a message says when it came (AT, in ms).
function play(messages) {
  let state = initialState({ drawn: Greeting.map((text) => text), prompt: Prompt });
  let all = [];
  let last = [];
  for (const [i, message] of messages.entries()) {
    const result = update(state, { at: (i + 1) * 1000, ...message });
    state = result.state;
    last = result.effects;
    all = [...all, ...result.effects];
  }
  return { state, view: describe(state, texts), last, all };
}
const ofType = (effects, type) => effects.filter((effect) => effect.type === type);
const said = (effects) => ofType(effects, 'speak').map((effect) => effect.text);
const focused = (effects) => ofType(effects, 'focus').map((effect) => effect.target).at(-1);

// ---- The scenarios -------------------------------------------------------------

const Scenarios = [
  // What a screen reader hears, and where the focus goes.
  {
    what: 'the first prompt, which the field says with it, is not said a second time',
    messages: typedRun(),
    check: ({ all }) => assert.deepEqual(said(all), []),
  },
  {
    what: 'a typo: the focus on Opravit, the report and the status said, the field no longer offered',
    messages: [...typedRun('5', '12abc'), ...typo(1, 1)],
    check: ({ last, view }) => {
      assert.equal(focused(last), 'fix');
      // The page's sentence first; the report after it, without its position.
      assert.match(said(last)[0], /^Program skončil .*2\. vstup \(„12abc“\).* Exception EInOutError in module rovnice\. Invalid numeric input\.$/);
      assert.equal(view.field.enabled, false);
      assert.equal(view.controls.fix.label, 'Opravit');
    },
  },
  {
    what: 'a cell the program cannot read is said when it is left, with its row and unknown',
    messages: [...typedRun(), ...tableWith({ 12: '1,5' }), { type: 'cellLeft', index: 12 },
      judged([{ index: 12, text: '1,5', judgement: { kind: 'malformed', reason: 'Invalid numeric input.' } }], true)],
    check: ({ all, last }) => {
      assert.deepEqual(ofType(all, 'judge').at(-1), { type: 'judge', cells: [{ index: 12, text: '1,5' }], announce: true,
        then: null });
      assert.deepEqual(said(last), ['2. řádek, x2: Program to nepřečte jako číslo: Invalid numeric input.']);
    },
  },
  {
    what: 'a cell left that the program cannot read is marked as a screen reader is told of it, not before',
    messages: [...typedRun(), ...tableWith({ 12: '1,5' }), { type: 'focused', target: 'cell-13', at: 20000 },
      { ...judged([{ index: 12, text: '1,5', judgement: { kind: 'malformed', reason: 'Invalid numeric input.' } }], true),
        at: 20100 }],
    check: ({ state }) => {
      assert.equal(describe(state, texts).table.cells[12].mark, null, 'while the focus settles on the next cell');
      const told = update(state, { type: 'speechDue', at: 20400 });
      assert.deepEqual(said(told.effects), ['2. řádek, x2: Program to nepřečte jako číslo: Invalid numeric input.']);
      assert.equal(describe(told.state, texts).table.cells[12].mark.kind, 'malformed');
    },
  },
  {
    what: "a cell's words wait while the focus moves, and are taken back once the cell is changed before they are said",
    messages: [...typedRun(), ...tableWith({ 12: '1,5' }), { type: 'focused', target: 'cell-13', at: 20000 },
      judged([{ index: 12, text: '1,5', judgement: { kind: 'malformed', reason: 'Invalid numeric input.' } }], true),
      { type: 'cellEdited', index: 12, text: '15', at: 20300 }, { type: 'speechDue', at: 20400 }],
    before: (messages) => messages.map((message) => (message.type === 'cellsJudged' ? { ...message, at: 20100 } : message)),
    check: ({ all, state }) => {
      const timer = ofType(all, 'timer').find((effect) => effect.message.type === 'speechDue');
      assert.equal(timer.milliseconds, 300, 'until the focus has stood 400 ms');
      assert.equal(describe(state, texts).table.cells[12].mark, null);
      assert.deepEqual(said(all), [texts.tableKeys], 'what the table opening said, and nothing of the cell');
      assert.deepEqual(state.speech.waiting, []);
    },
  },
  {
    what: "Spočítat's fault names the cell, speaks no greeting, and its focus is the cell; Opravit goes back to it",
    messages: [...typedRun(), ...tableWith({ 12: '1,5' }), judgedAll({ 12: { kind: 'malformed',
      reason: 'Invalid numeric input.' } }, { 12: '1,5' }), { type: 'computeReady' }, greeting(2), wrote(2, Report, 'report'),
    ended(2, 1, { last: 12 })],
    check: ({ state, last, view }) => {
      const words = 'Program skončil s návratovým kódem 1: v buňce 2. řádek, x2 nepřečetl „1,5“ jako číslo. ' +
        'Buňka je v tabulce označená; Opravit vás k ní vrátí.';
      assert.deepEqual(said(last), [words]);
      assert.equal(view.status, words);
      assert.equal(focused(last), 'cell-12');
      assert.equal(view.table.cells[12].mark.kind, 'malformed');
      const mended = update(state, press('fix'));
      assert.deepEqual(mended.effects.filter((effect) => effect.type !== 'keep'), [{ type: 'focus', target: 'cell-12' }]);
      assert.equal(mended.state.view, 'table');
    },
  },
  {
    what: 'an empty cell is heard as empty, with the 0 the program reads there; a blank one, likewise',
    messages: [...typedRun(), ...tableWith({ 3: '  ' }), judged([{ index: 3, text: '  ', judgement: { kind: 'empty' } }])],
    check: ({ view }) => {
      assert.deepEqual(view.table.cells[0].mark, { kind: 'empty', text: 'Prázdná: program přečte 0.' });
      assert.deepEqual(view.table.cells[3].mark, { kind: 'note', text: 'Bez čísla: program přečte 0.' });
    },
  },
  // The table and the console: one system, two views.
  {
    what: 'Tabulka over a typed run puts the numbers the program read into their cells',
    messages: [...typedRun('5', '', '$1F', '7 8'), { type: 'linesJudged', run: 1, lines: ['5', '', '$1F', '7 8'],
      judged: [number(5), { kind: 'empty' }, number(31), number(7)] }],
    check: ({ all, state, view }) => {
      assert.deepEqual(ofType(all, 'judgeLines'), [{ type: 'judgeLines', run: 1, lines: ['5', '', '$1F', '7 8'] }]);
      assert.deepEqual(state.table.cells.slice(0, 4), ['5', '$1F', '7 8', '']);
      assert.equal(view.body.view, 'table');
    },
    before: (messages) => [...messages.slice(0, -1), press('table-toggle'), messages.at(-1)],
  },
  {
    what: 'a cell that holds another number is replaced only when the user agrees',
    messages: [started(), greeting(1), waits(1), press('table-toggle'), { type: 'cellEdited', index: 0, text: '9' },
      press('table-toggle'), line('5'), taken(1, 0), press('table-toggle'),
      { type: 'linesJudged', run: 1, lines: ['5'], judged: [number(5)] }],
    check: ({ last, state }) => {
      assert.deepEqual(last, [{ type: 'ask', question: texts.replaceCells(1),
        yes: { type: 'cellsTaken', placed: [{ index: 0, text: '5' }], from: { kind: 'console', name: null } },
        no: { type: 'cellsKept' } }]);
      assert.equal(state.table.cells[0], '9');
      assert.equal(update(state, last[0].yes).state.table.cells[0], '5');
      const kept = update(state, last[0].no);
      assert.equal(kept.state.table.cells[0], '9');
      assert.equal(focused(kept.effects), 'cell-0');
    },
  },
  {
    what: 'Spočítat gives the cells as lines, an empty one as 0, and the two Enters',
    messages: [...typedRun(), ...tableWith({ 0: '2', 1: '' }), judgedAll({ 0: number(2) }, { 0: '2' }), press('compute')],
    check: ({ last }) => {
      const sends = ofType(last, 'send');
      assert.equal(sends.length, 112);
      assert.deepEqual(sends.slice(0, 2).map((effect) => effect.parts), [['2'], ['0']]);
      assert.deepEqual(sends.slice(-2).map((effect) => effect.parts), [[''], ['']]);
      assert.equal(focused(last), 'compute');
      assert.deepEqual(ofType(last, 'stop'), [{ type: 'stop', run: 1 }]);
    },
  },
  {
    what: 'Uložit vstup in the table saves the cells it shows now, before any Spočítat, an edit included',
    messages: [...typedRun('4'), ...tableWith({ 0: '1' }), judgedAll({ 0: number(1) }, { 0: '1' }),
      { type: 'cellEdited', index: 0, text: '3' }, press('save-input'),
      judged([{ index: 0, text: '3', judgement: number(3) }]), { type: 'tableInputReady' }],
    check: ({ view, last, all }) => {
      assert.equal(view.controls['save-input'].enabled, true);
      assert.deepEqual(ofType(all, 'judge').at(-1).cells, [{ index: 0, text: '3' }]);
      const [download] = ofType(last, 'download');
      assert.equal(download.name, 'vstup.txt');
      assert.deepEqual(download.lines.slice(0, 2).map((saved) => saved.parts), [['3'], ['0']]);
      assert.equal(download.lines.length, 112);
    },
  },
  {
    what: 'Spočítat right after a paste asks the program nothing twice, and runs once the cells are judged',
    messages: [...typedRun(), press('table-toggle'), { type: 'cellsPasted', index: 0, text: '1\n2\n' }, press('compute')],
    check: ({ state, last, all }) => {
      assert.deepEqual(last.map((effect) => effect.type), ['judge'], 'Spočítat asks only of the cells not asked yet');
      assert.equal(ofType(all, 'judge').length, 2, 'the paste\'s cells, then the rest');
      const rest = ofType(all, 'judge')[1].cells.map((cell) => cell.index);
      assert.ok(!rest.includes(0) && rest.includes(2), JSON.stringify(rest.slice(0, 3)));
      assert.deepEqual(ofType(all, 'judge')[1].then, { type: 'computeReady' }, 'once the answers are in');
      let next = update(state, judged([{ index: 0, text: '1', judgement: number(1) }, { index: 1, text: '2',
        judgement: number(2) }]));
      // Spočítat again while answers are out asks nothing more, and waits for them.
      const early = update(next.state, { type: 'computeReady' });
      assert.equal(ofType(early.effects, 'start').length, 0, 'not before every cell is judged');
      assert.deepEqual(ofType(early.effects, 'judge'), [{ type: 'judge', cells: [], announce: false, then: { type: 'computeReady' } }]);
      next = update(next.state, judged(rest.map((index) => ({ index, text: '', judgement: { kind: 'empty' } }))));
      assert.equal(ofType(next.effects, 'start').length, 0, 'the answers alone start nothing');
      next = update(next.state, { type: 'computeReady' });
      assert.equal(ofType(next.effects, 'start').length, 1);
      assert.deepEqual(ofType(next.effects, 'send').slice(0, 3).map((effect) => effect.parts), [['1'], ['2'], ['0']]);
    },
  },
  {
    what: 'Uložit vstup in the console saves the lines typed in the run it shows',
    messages: [...typedRun('3', '-4'), press('save-input')],
    check: ({ last }) => assert.deepEqual(ofType(last, 'download'), [{ type: 'download', name: 'vstup.txt',
      lines: [{ parts: ['3'], lineFeed: true }, { parts: ['-4'], lineFeed: true }] }]),
  },
  // Kept for a reload.
  {
    what: 'the cells, the typed lines and the history are kept for a reload, and given back after it',
    messages: [...typedRun('5', '6'), ...tableWith({ 7: '$1F' })],
    check: ({ all }) => {
      const { kept } = ofType(all, 'keep').at(-1);
      assert.deepEqual({ ...kept, cells: kept.cells.slice(6, 8) }, { cells: ['', '$1F'], view: 'table', steps: false,
        lines: [{ parts: ['5'], lineFeed: true }, { parts: ['6'], lineFeed: true }], ended: false, field: [''],
        history: [['5'], ['6']] });
      const again = play([started(kept)]);
      assert.deepEqual(ofType(again.all, 'send').map((effect) => effect.parts), [['5'], ['6']]);
      assert.equal(again.state.table.cells[7], '$1F');
      assert.equal(again.view.body.view, 'table');
      assert.deepEqual(again.state.history.lines, [['5'], ['6']]);
    },
  },
  {
    what: 'a run whose input the user ended is kept ended, and Ctrl+Z kept as the key',
    messages: [...typedRun('5'), line('7', ControlZMark, '')],
    check: ({ all }) => {
      const { kept } = ofType(all, 'keep').at(-1);
      assert.deepEqual(kept.lines.at(-1), { parts: ['7', 0, ''], lineFeed: true });
      assert.equal(kept.ended, true);
      const again = play([started(kept)]);
      assert.deepEqual(ofType(again.all, 'send').at(-1).parts, ['7', ControlZMark, '']);
      assert.equal(ofType(again.all, 'end').length, 1);
    },
  },
  {
    what: 'a line of megabytes is not kept but asked for: leaving the page asks first',
    messages: [...typedRun('5'), line('7'.repeat(1 << 20))],
    check: ({ state, last }) => {
      assert.deepEqual(ofType(last, 'keep')[0].kept.lines, []);
      assert.deepEqual(ofType(last, 'keep')[0].kept.history, [['5']]);
      assert.equal(asksBeforeLeaving(state), true);
    },
  },
  {
    what: 'where the tab cannot keep them, leaving asks first; an empty page never asks',
    messages: [...typedRun('5'), { type: 'keepFailed' }],
    check: ({ state }) => {
      assert.equal(asksBeforeLeaving(state), true);
      assert.equal(asksBeforeLeaving(play(typedRun('5')).state), false);
      assert.equal(asksBeforeLeaving(play([started(), { type: 'keepFailed' }]).state), false);
    },
  },
  // Slips.
  {
    what: 'Ctrl+Z then Enter is an end of input that Pokračovat continues, without the key',
    messages: [...typedRun('5'), line('7', ControlZMark, ''), taken(1, 1), ended(1, 0, { last: 1 })],
    check: ({ state, view }) => {
      assert.equal(view.controls.fix.label, 'Pokračovat');
      assert.equal(view.status, 'Program skončil s návratovým kódem 0. Pokračovat pošle všechny vstupy znovu a čeká na další.');
      const continued = update(state, press('fix'));
      assert.deepEqual(ofType(continued.effects, 'send').map((effect) => effect.parts), [['5'], ['7']]);
      assert.equal(ofType(continued.effects, 'end').length, 0);
    },
  },
  {
    what: 'a second tap within a moment, on the same control or on one that came where it was, does nothing',
    messages: [...typedRun('x'), ...typo(1, 0), press('fix', { tap: tap(1000) })],
    check: ({ state }) => {
      assert.equal(state.run.id, 2);
      for (const second of [press('table-toggle', { tap: tap(1300) }), press('fix', { tap: tap(1500, 300, 20) })]) {
        assert.equal(isRepeatedTap(state, second), true);
        assert.deepEqual(update(state, second), { state, effects: [] });
      }
      // Later, or elsewhere, or from the keyboard, a press is a press.
      for (const other of [press('table-toggle', { tap: tap(1700) }), press('table-toggle', { tap: tap(1300, 300, 20) }),
        press('table-toggle')]) assert.equal(update(state, other).state.view, 'table');
    },
  },
  {
    what: "a repeated tap's press keeps the focus where it is, and only that one",
    messages: [...typedRun('x'), ...typo(1, 0), press('save', { tap: tap(1000) })],
    check: ({ state }) => {
      const starting = (at, x = 100) => ({ type: 'tapStarting', id: 'again', tap: tap(at, x) });
      assert.deepEqual(update(state, starting(1200)).effects, [{ type: 'keepFocus' }]);
      assert.deepEqual(update(state, starting(1700)).effects, []);
      assert.deepEqual(update(state, starting(1200, 300)).effects, []);
    },
  },
  // Each thing heard once.
  {
    what: "the program's prompts reach a screen reader as the field's description alone, never twice",
    messages: [...typedRun(), wrote(1, 'Za rovnitkem je cislo: \r\n'), waits(1), line('5'), taken(1, 0),
      wrote(1, 'Druhy radek: \r\n'), waits(1)],
    check: ({ all, view }) => {
      assert.deepEqual(said(all), [], 'no live message of a prompt');
      assert.equal(view.fieldContext, 'Druhy radek:');
    },
  },
  {
    what: 'after Opravit the field describes the prompt the program waits at now, not the dialogue given again',
    messages: [...typedRun(), line('1'), line('x'), taken(1, 0), wrote(1, 'Za rovnitkem je cislo: \r\n'), taken(1, 1),
      ...typo(1, 1), press('fix'), greeting(2), taken(2, 0), wrote(2, 'Za rovnitkem je cislo: \r\n'), waits(2)],
    check: ({ view, state }) => {
      assert.equal(state.run.id, 2);
      assert.equal(view.fieldContext, 'Za rovnitkem je cislo:');
    },
  },
  {
    what: 'a new run describes no prompt until it waits at one, and an ended run none',
    messages: [...typedRun('5'), press('again')],
    check: ({ view, state }) => {
      assert.equal(view.fieldContext, '');
      const waiting = update(update(state, greeting(2)).state, waits(2)).state;
      assert.equal(describe(waiting, texts).fieldContext, Prompt);
      assert.equal(describe(update(waiting, ended(2, 0)).state, texts).fieldContext, '');
    },
  },
  {
    what: 'what was said leaves the live region 5 s later, unless something newer was said meanwhile',
    messages: [...typedRun('x'), ...typo(1, 0)],
    check: ({ state, all }) => {
      const heard = ofType(all, 'timer').filter((effect) => effect.message.type === 'speechHeard').at(-1);
      assert.equal(heard.milliseconds, 5000);
      assert.deepEqual(update(state, heard.message).effects, [{ type: 'unspeak' }]);
      const newer = update(state, { type: 'linkCopied', at: 1e6 }).state;
      assert.deepEqual(update(newer, heard.message).effects, []);
    },
  },
  {
    what: 'the numbers the console hands to the table are counted aloud, with Ctrl+Enter said as the table opens',
    messages: [...typedRun('3', '4', '5'), press('table-toggle'),
      { type: 'linesJudged', run: 1, lines: ['3', '4', '5'], judged: [number(3), number(4), number(5)] }],
    check: ({ all, state }) => {
      assert.deepEqual(said(all), [texts.tableKeys, 'Z konzole se do tabulky přenesla 3 čísla.']);
      assert.deepEqual(state.table.cells.slice(0, 4), ['3', '4', '5', '']);
      assert.equal(focused(all), 'cell-3');
    },
  },
  // Every view of the one system.
  {
    what: 'a number typed and not sent is kept as the page is left or hidden, and stands in the field after a reload',
    messages: [...typedRun('5'), { type: 'pageHidden', field: ['4'] }, { type: 'pageLeaving', field: ['42'] }],
    check: ({ last }) => {
      const [{ kept }] = ofType(last, 'keep');
      assert.deepEqual(kept.field, ['42']);
      const reloaded = play([started(kept)]);
      assert.deepEqual(reloaded.state.field.parts, ['42']);
      assert.deepEqual(reloaded.view.field.parts, ['42']);
    },
  },
  {
    what: 'a link opened over typed cells asks first; said no, the table stays as it was',
    messages: [started(), ...tableWith({ 0: '9' }), { type: 'linkOpened', linked: { numbers: System } }],
    check: ({ state, last }) => {
      const [ask] = ofType(last, 'ask');
      assert.equal(ask.question, texts.replaceByLink);
      assert.equal(state.table.cells[0], '9');
      assert.equal(ofType(last, 'unlink').length, 1);
      const declined = update(state, { ...ask.no, at: 1e6 });
      assert.equal(declined.state.table.cells[0], '9');
      assert.deepEqual(said(declined.effects), [texts.linkDeclined]);
      const taken = update(state, { ...ask.yes, at: 1e6 });
      assert.deepEqual(taken.state.table.cells, System.map(String));
      // Over cells that hold the link's own numbers, or none, nothing is asked.
      const same = update(update(state, { type: 'cellEdited', index: 0, text: String(System[0]) }).state,
        { type: 'linkOpened', linked: { numbers: System }, at: 1e6 });
      assert.equal(ofType(same.effects, 'ask').length, 0);
    },
  },
  {
    what: "every run's numbers reach the table: Příklad's from its preview, said where they came from",
    messages: [started(), greeting(1), waits(1), press('example'), resultOutput(2), ended(2, 0), press('table-toggle')],
    check: ({ state, last }) => {
      assert.deepEqual(state.table.cells, System.map(String));
      assert.ok(said(last).some((text) => text.includes('Z příkladu se do tabulky přeneslo 110 čísel.')), said(last));
      assert.equal(focused(last), 'cell-109');
    },
  },
  {
    what: "a table's result, and Postup výpočtu beside the table, are marked once the cells hold other numbers",
    messages: [started(), greeting(1), waits(1), press('example'), resultOutput(2), ended(2, 0), press('table-toggle'),
      judged(System.map((value, index) => ({ index, text: String(value), judgement: number(value) })))],
    check: ({ state, view }) => {
      assert.equal(view.steps.stale, false);
      const edited = update(state, { type: 'cellEdited', index: 4, text: '77', at: 1e6 }).state;
      assert.equal(describe(edited, texts).steps.stale, true);
      // Back to the same number, judged: not stale again.
      const back = update(update(edited, { type: 'cellEdited', index: 4, text: String(System[4]) }).state,
        judged([{ index: 4, text: String(System[4]), judgement: number(System[4]) }])).state;
      assert.equal(describe(back, texts).steps.stale, false);
      // In the console, Postup výpočtu explains the run there: no mark.
      const console = update(edited, press('table-toggle')).state;
      assert.equal(describe(console, texts).steps.stale, false);
    },
  },
  {
    what: 'at the last pause, after the result: Postup výpočtu is there, and the status says Enter ends the run',
    messages: [...typedRun(), resultOutput(1), waits(1)],
    check: ({ state, view, all }) => {
      assert.equal(state.steps.run, 1);
      assert.deepEqual(ofType(all, 'explain'), [{ type: 'explain', run: 1, numbers: System }]);
      assert.equal(view.controls['steps-toggle'].shown, true);
      assert.equal(view.status, texts.waitingForEnd);
      assert.ok(said(all).includes(texts.stepsReady));
      // The end explains nothing again, and says nothing of it again.
      const end = update(state, { ...ended(1, 0), at: 1e6 });
      assert.equal(ofType(end.effects, 'explain').length, 0);
      assert.ok(!said(end.effects).some((text) => text.includes(texts.stepsReady)));
    },
  },
  // Time as messages: what the focus left, and when it goes.
  {
    what: 'a control that goes with the focus stays unseen, and goes at the first key after 800 ms',
    messages: [{ type: 'started', kept: null, focused: 'field', narrow: true, at: 1000 }, greeting(1), waits(1),
      press('more-toggle', { at: 4000 }), { type: 'focused', target: 'example', at: 4100 }, press('example', { at: 4200 }),
      { type: 'focused', target: 'save', at: 4300 }],
    check: ({ state, view, all }) => {
      // Behind the closed Další… of a narrow screen it is out of sight, but where a screen reader has it.
      assert.deepEqual(state.focus.leaving, ['example']);
      assert.equal(view.controls.example.leaving, true);
      assert.equal(view.controls.example.enabled, true);
      assert.deepEqual(view.leaving, ['example']);
      assert.deepEqual(ofType(all, 'timer').at(-1), { type: 'timer', milliseconds: 800,
        message: { type: 'focusLeaving', leftAt: 4200 } });
      // A key before the 800 ms are up does not make it go.
      let next = update(state, { type: 'userActed', kind: 'keyup', at: 4500 }).state;
      next = update(next, { type: 'focusLeaving', leftAt: 4200, at: 5000 });
      assert.deepEqual(next.state.focus.leaving, ['example'], 'no key down since');
      assert.deepEqual(ofType(next.effects, 'timer'), [{ type: 'timer', milliseconds: 3200,
        message: { type: 'focusLeft', leftAt: 4200 } }]);
      const keyed = update(next.state, { type: 'userActed', kind: 'key', at: 6000 }).state;
      assert.deepEqual(keyed.focus.leaving, []);
      assert.deepEqual(keyed.focus.held, ['example'], 'its place kept');
      assert.equal(describe(keyed, texts).controls.example.held, true);
      // With no key at all, it goes at 4 s; a timer of an older leave is void.
      assert.deepEqual(update(next.state, { type: 'focusLeft', leftAt: 4200, at: 8200 }).state.focus.leaving, []);
      assert.deepEqual(update(next.state, { type: 'focusLeft', leftAt: 1, at: 8200 }).state.focus.leaving, ['example']);
    },
  },
  {
    what: 'a key already pressed when the 800 ms are up lets the control go then; its place goes when the row changes',
    messages: [{ type: 'started', kept: null, focused: 'field', narrow: true, at: 1000 }, greeting(1), waits(1),
      press('more-toggle', { at: 4000 }), { type: 'focused', target: 'example', at: 4100 }, press('example', { at: 4200 }),
      { type: 'focused', target: 'save', at: 4300 }, { type: 'userActed', kind: 'key', at: 4400 },
      { type: 'focusLeaving', leftAt: 4200, at: 5000 }],
    check: ({ state }) => {
      assert.deepEqual(state.focus.leaving, []);
      assert.deepEqual(state.focus.held, ['example']);
      // The row changes (a typed run) with no tap just before: the place goes.
      assert.deepEqual(update(state, press('again', { at: 6000 })).state.focus.held, []);
      // A tap a moment before keeps it, so that nothing moves under the finger.
      const tapped = update(state, { type: 'userActed', kind: 'pointer', at: 5900 }).state;
      assert.deepEqual(update(tapped, press('again', { at: 6000 })).state.focus.held, ['example']);
    },
  },
  {
    what: 'the focus leaves the field only 400 ms after its text changed, and a screen reader waits for it',
    messages: [{ type: 'started', kept: null, focused: 'field', at: 1000 }, greeting(1), waits(1),
      { ...line('x'), at: 10000 }, taken(1, 0), wrote(1, Report, 'report'), ended(1, 1, { last: 0 })],
    before: (messages) => messages.map((message, i) => (i > 3 ? { ...message, at: 10000 + 30 * (i - 3) } : message)),
    check: ({ state, view, last }) => {
      assert.equal(focused(last), undefined, 'not yet');
      assert.deepEqual(ofType(last, 'timer').find((effect) => effect.message.type === 'fieldSettled'),
        { type: 'timer', milliseconds: 310, message: { type: 'fieldSettled' } });
      assert.equal(view.focusHeld, true);
      assert.deepEqual(said(last), [], 'what the typo says waits for the focus too');
      const settled = update(state, { type: 'fieldSettled', at: 10400 });
      assert.deepEqual(ofType(settled.effects, 'focus'), [{ type: 'focus', target: 'fix' }]);
      assert.equal(describe(settled.state, texts).focusHeld, false);
      // The user moving the focus meanwhile ends the wait.
      const moved = update(state, { type: 'focused', target: 'save', at: 10200 });
      assert.deepEqual(ofType(moved.effects, 'focus'), [{ type: 'focus', target: 'fix' }]);
    },
  },
  {
    what: 'leaving the page asks first only where a reload would lose typed lines',
    messages: [...typedRun('5')],
    check: ({ state }) => {
      const leaving = { type: 'pageLeaving', field: [''] };
      assert.deepEqual(ofType(update(state, leaving).effects, 'askBeforeLeaving'), []);
      const long = update(state, line('7'.repeat(300000))).state;
      assert.deepEqual(ofType(update(long, leaving).effects, 'askBeforeLeaving'), [{ type: 'askBeforeLeaving' }]);
    },
  },
  {
    what: 'a number typed and not sent outlives Příklad and Spustit znovu',
    messages: [...typedRun('5'), press('example', { parts: ['42'] }), ended(2, 0), press('again', { parts: ['42'] })],
    check: ({ state, all }) => {
      assert.deepEqual(state.field.parts, ['42']);
      assert.equal(ofType(all, 'start').length, 3);
    },
  },
  {
    what: 'a key typed on Opravit right after a typo mends the faulty line with it, which Up brings back',
    messages: [...typedRun('5', '12abc'), ...typo(1, 1), press('fix', { typed: '7' })],
    check: ({ state, last }) => {
      assert.deepEqual(state.field.parts, ['7']);
      assert.deepEqual(state.history.lines.at(-1), ['12abc']);
      assert.deepEqual(ofType(last, 'send').map((effect) => effect.parts), [['5']]);
      assert.equal(focused(last), 'field');
    },
  },
  {
    what: 'before the program has started, Spustit znovu focuses the field, as after it',
    messages: [started(), press('again')],
    check: ({ last }) => assert.equal(focused(last), 'field'),
  },
  // The last round's eleven, as decisions.
  {
    what: 'the replay after Opravit is drawn as typed: each line when the program takes it',
    messages: [...typedRun('1', '2', '4;'), ...typo(1, 2), press('fix'), wrote(2, 'Prvni radek: \r\n'), taken(2, 0),
      taken(2, 1)],
    check: ({ state }) => {
      assert.deepEqual(state.transcript.lines.map((drawn) => drawn.text ?? drawn.parts.join('')), ['Prvni radek: ', '1', '2']);
      assert.deepEqual(state.field.parts, ['4;']);
    },
  },
  {
    what: 'Odeslat keeps the focus in the field; an empty second tap on it sends nothing',
    messages: [...typedRun(), { type: 'lineEntered', parts: ['5'], tap: tap(10) }],
    check: ({ state, last }) => {
      assert.equal(focused(last), 'field');
      assert.deepEqual(update(state, { type: 'lineEntered', parts: [''], tap: tap(200) }), { state, effects: [] });
      assert.equal(ofType(update(state, { type: 'lineEntered', parts: ['6'], tap: tap(200) }).effects, 'send').length, 1);
    },
  },
  {
    what: 'the focus after a run: Save; after Zastavit: Spustit znovu; after a menu choice that starts nothing: Další…',
    messages: [started(), { type: 'fileChosen', file: 'file-1', name: 'a.txt', size: 9 }],
    check: ({ state }) => {
      assert.equal(focused(update(state, ended(2, 0)).effects), 'save');
      assert.equal(focused(update(state, press('stop')).effects), 'again');
      const open = update(state, press('more-toggle')).state;
      assert.equal(focused(update(open, press('save')).effects), 'more-toggle');
      assert.equal(update(open, press('save')).state.menuOpen, false);
    },
  },
  {
    what: 'Opravit after a pasted block gives the rest of the block once the mended line is sent',
    messages: [...typedRun(), { type: 'linesEntered', lines: [['1'], ['2'], ['ab'], ['4'], ['5']], rest: [''] },
      ...typo(1, 2), press('fix'), line('3')],
    check: ({ last }) => assert.deepEqual(ofType(last, 'send').map((effect) => effect.parts), [['3'], ['4'], ['5']]),
  },
  {
    what: "a file's typo is named by its line, a byte-order mark before it said, and Opravit offered for a small file",
    messages: [started(), { type: 'fileChosen', file: 'file-1', name: 'bom.txt', size: 9 }, wrote(2, Report, 'report'),
      ended(2, 1, { last: 0, lineStart: '\uFEFF7', text: '\uFEFF7\n8\n' })],
    check: ({ view }) => {
      assert.match(view.status, /1\. řádek souboru bom\.txt \(„7“\) nepřečetl jako číslo\. Soubor začíná neviditelnou značkou/);
      assert.equal(view.controls.fix.shown, true);
    },
  },
  {
    what: 'a large file asks for no text, and its typo gets no Opravit',
    messages: [started(), { type: 'fileChosen', file: 'file-1', name: 'big.txt', size: 5 << 20 },
      wrote(2, Report, 'report'), ended(2, 1, { last: 6, lineStart: 'x', text: null })],
    check: ({ all, view }) => {
      assert.equal(ofType(all, 'start').at(-1).textLimit, 1 << 20);
      assert.equal(view.controls.fix.shown, false);
    },
  },
  {
    what: 'typed lines outlive a run that replaces them: Uložit vstup after Příklad saves them',
    messages: [...typedRun('1', '2'), press('example'), ended(2, 0), press('save-input')],
    check: ({ last }) => assert.deepEqual(ofType(last, 'download')[0].lines.map((saved) => saved.parts), [['1'], ['2']]),
  },
  {
    what: 'history: spans the runs, keeps no stale place, keeps an edit while moving',
    messages: [...typedRun('11', '22'), { type: 'recalled', step: -1, parts: ['draft'] }, press('again', { parts: ['22'] }),
      { type: 'recalled', step: 1, parts: ['5'] }],
    check: ({ state }) => {
      assert.deepEqual(state.field.parts, ['22']);
      assert.equal(state.history.at, null);
      let next = update(state, { type: 'recalled', step: -1, parts: ['5'] }).state;
      next = update(next, { type: 'recalled', step: -1, parts: ['2x'] }).state;
      next = update(next, { type: 'recalled', step: 1, parts: ['11'] }).state;
      assert.deepEqual(next.field.parts, ['2x']);
    },
  },
  {
    what: 'Konec vstupu by mistake: Pokračovat gives every line again, the field empty',
    messages: [...typedRun('5', '6'), { type: 'inputEnded', parts: [''] }, ended(1, 0), press('fix')],
    check: ({ state, last }) => {
      assert.deepEqual(ofType(last, 'send').map((effect) => effect.parts), [['5'], ['6']]);
      assert.deepEqual(state.field.parts, ['']);
    },
  },
  // Smaller.
  {
    what: 'a pasted block: its count is of numbers, blanks around a number go, and what did not fit is counted',
    messages: [...typedRun(), press('table-toggle'), { type: 'cellsPasted', index: 108, text: ' 1 \t\t2\t\t\n' }],
    check: ({ state, view, last }) => {
      assert.deepEqual(state.table.cells.slice(108), ['1', '']);
      assert.deepEqual(state.table.note, { taken: 1, left: 1, fileName: null });
      assert.equal(view.status, 'Vloženo: 1 číslo; 1 se do tabulky nevešlo a zůstalo stranou.');
      assert.deepEqual(said(last), [view.status]);
    },
  },
  {
    what: "the help names the keys of the view in front of the user, and a phone's buttons on a touch screen",
    messages: [...typedRun(), press('table-toggle')],
    check: ({ state, view }) => {
      assert.equal(view.help, texts.tableHelp);
      assert.equal(describe(update(state, { type: 'touchChanged', touch: true }).state, texts).help, texts.tableTouchHelp);
      assert.doesNotMatch(texts.tableHelp, /Odeslat/);
    },
  },
  // Postup výpočtu and a system as a link.
  {
    what: 'a run that reached its result: its terms asked of the program\'s code, shown with its own lines, chosen in their list',
    messages: [...typedRun(), resultOutput(1), ended(1, 0), { type: 'termsReady', run: 1, terms: Terms },
      press('steps-toggle'), { type: 'termChosen', index: 11 }],
    check: ({ state, view, all, last }) => {
      assert.deepEqual(ofType(all, 'explain'), [{ type: 'explain', run: 1, numbers: System }]);
      assert.deepEqual(view.steps.subtotals, [1, 2, 3, 4, 5, 6].map((n) => `Mezisoucet: ${n}`));
      assert.equal(view.steps.result, 'Hlavni determinant je: 6');
      assert.equal(view.controls['steps-toggle'].expanded, true);
      assert.equal(view.body.steps, 'open');
      assert.equal(state.steps.chosen, 11);
      // The list has the focus, and a screen reader says the term as the
      // choice comes to it: nothing more is said.
      assert.equal(focused(last), 'terms');
      assert.deepEqual(said(last), []);
      assert.match(termSaid(texts, state.steps.terms[11]),
        /^Člen 12, odečítá se: 1\. řádek x2 \(1\) krát 2\. řádek x3 \(2\) .*, součin 3628800, mezisoučet 11\.$/);
      assert.ok(said(all).some((text) => text.endsWith(texts.stepsReady)), 'Postup výpočtu is said to be ready at the end');
    },
  },
  {
    what: 'no Postup výpočtu for a run that stopped on a typo, and none from a run before once another starts',
    messages: [...typedRun(), resultOutput(1), ended(1, 0), { type: 'termsReady', run: 1, terms: Terms }, press('again'),
      { type: 'termsReady', run: 1, terms: Terms }, greeting(2), waits(2), line('x'), taken(2, 0), ...typo(2, 0)],
    check: ({ state, view }) => {
      assert.equal(state.steps, null);
      assert.equal(view.steps, null);
      assert.equal(view.controls['steps-toggle'].shown, false);
    },
  },
  {
    what: 'Sdílet soustavu: a link of the numbers the program reads, an empty cell as 0, and none once a cell changes',
    messages: [started(), ...tableWith({ 0: '7', 1: '$1F' }), press('share-link'),
      judgedAll({ 0: number(7), 1: number(31) }, { 0: '7', 1: '$1F' }), { type: 'linkReady' }],
    check: ({ state, view, last }) => {
      const text = `#soustava=7,31,${Array(108).fill(0).join(',')}`;
      assert.deepEqual(ofType(last, 'copy'), [{ type: 'copy', text }]);
      assert.equal(focused(last), undefined, 'the link is read only when the user goes to it');
      assert.equal(view.link, text);
      const edited = update(state, { type: 'cellEdited', index: 5, text: '2' }).state;
      assert.equal(describe(edited, texts).link, null);
    },
  },
  {
    what: 'Sdílet soustavu with a cell the program cannot read: no link, and the cell named and focused',
    messages: [started(), ...tableWith({ 3: '1,5' }), press('share-link'),
      judgedAll({ 3: { kind: 'malformed', reason: 'Invalid numeric input.' } }, { 3: '1,5' }), { type: 'linkReady' }],
    check: ({ state, last }) => {
      assert.equal(state.link, null);
      assert.deepEqual(ofType(last, 'copy'), []);
      assert.equal(focused(last), 'cell-3');
      assert.equal(said(last)[0], texts.linkMalformed('1. řádek, x4'));
    },
  },
  {
    what: 'a link opened: the table filled with its system, nothing asked, the fragment gone; a broken one fills nothing',
    messages: [linked(System), { type: 'speechDue' }],
    check: ({ state, view, all }) => {
      assert.equal(state.view, 'table');
      assert.deepEqual(state.table.cells, System.map(String));
      assert.equal(ofType(all, 'ask').length, 0);
      assert.equal(ofType(all, 'unlink').length, 1);
      assert.equal(focused(all), 'cell-0');
      assert.ok(said(all).includes(texts.linkOpened));
      assert.equal(view.body.view, 'table');
      // A broken one says why, and the status keeps saying it until the user goes on.
      const why = 'Odkaz nenese soustavu 110 celých čísel: nese 109 čísel. Tabulka se nevyplnila.';
      const refused = play([{ type: 'started', kept: null, linked: { refused: { count: 109 } }, address: '' },
        { type: 'speechDue' }]);
      assert.deepEqual(refused.state.table.cells, Array(110).fill(''));
      assert.equal(refused.state.view, 'console');
      assert.deepEqual(said(refused.all), [why]);
      assert.equal(refused.view.status, `${why} Program čeká na vstup.`);
      assert.equal(ofType(refused.all, 'unlink').length, 1);
      const typed = update(refused.state, { ...line('5'), at: 5000 });
      assert.equal(describe(typed.state, texts).status, 'Program čeká na vstup.');
    },
  },
];

for (const { what, messages, check, before = (list) => list } of Scenarios) {
  test(what, () => check(play(before(messages))));
}
