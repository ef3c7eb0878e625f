// The page: a console for the program. Its output is a transcript of
// whole lines, and a line field below takes the input, as a console in
// line mode does; the page is a character device to the program, so each
// line shows as soon as the program ends it. This file wires the page:
// the user's doings become the state's actions and the run control's
// calls, and after each action the page applies what the view
// (view.mjs) says the state shows.
import { RunControl, judge } from './control.mjs';
import { isEmptyLine } from './entry.mjs';
import { LineField } from './field.mjs';
import { placeBlock, pastedRows, tableLines } from './grid.mjs';
import { initialState, reduce } from './state.mjs';
import { message } from './speech.mjs';
import { TableView } from './table.mjs';
import { element, write } from './dom.mjs';
import { Transcript } from './transcript.mjs';
import { ControlOrder, describe } from './view.mjs';

// Hands bytes to the browser's download, as the file NAME.
function download(pieces, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(pieces, { type: 'text/plain' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Shown and usable: what can take the focus.
const canFocus = (control) => control && !control.disabled && !control.hidden && control.getClientRects().length > 0;

// The page at work, once its first frame is drawn: its words TEXTS, and
// what the user did before: EARLY { held, field }, what holdEarly held
// and the field's text.
export function startPage({ compiled, exampleText, texts, early }) {
  const field = element('line');
  const status = element('status');
  const log = element('transcript');
  const row = document.querySelector('.buttons');
  const menu = element('more');
  const toggle = element('more-toggle');
  // The program's lines since the screen reader's last message.
  let heard = [];
  const transcript = new Transcript(log, texts.cut, (kind, text) => heard.push(text));

  // The screen's height as the browser shows it, above any on-screen
  // keyboard, so that the field at the bottom stays in view, and the
  // newest line with it after every change of size. (Measured when it
  // changes, and not before the first frame, which it would hold up.)
  const fit = () => {
    if (window.visualViewport) {
      document.documentElement.style.setProperty('--screen-height', `${window.visualViewport.height}px`);
      document.documentElement.classList.add('fitted');
    }
    transcript.scrollToEnd();
    document.activeElement?.scrollIntoView?.({ block: 'nearest' });
  };
  (window.visualViewport ?? window).addEventListener('resize', fit);

  // ---- The state, and the page drawn from it ----------------------------------

  let state = initialState();
  const applied = { field: -1, focus: -1, ready: false };
  const store = {
    get state() {
      return state;
    },
    dispatch(name, payload) {
      const before = state;
      state = reduce(state, name, payload);
      const shown = describe(state, texts);
      apply(shown);
      announce(before, shown);
    },
  };

  // What a screen reader hears, one message a moment (speech.mjs): the
  // program's lines when it waits for the next, those lines and the
  // status's words when a run ends, the words of a file's reading or of a
  // paste into the table.
  const speech = element('speech');
  // A screen reader drops a live region's message that comes while it
  // tells of a move of the focus, or just before a key is let go, so a
  // message waits until the focus has stood and the keys have rested for
  // a moment; messages that meet while one waits go together.
  const FocusSettleMilliseconds = 400;
  const KeySettleMilliseconds = 250;
  let focusMovedAt = performance.now();  // the page's first focus comes with its first frame
  let keyAt = -Infinity;
  for (const type of ['keydown', 'keyup']) {
    document.addEventListener(type, () => {
      keyAt = performance.now();
    }, true);
  }
  const waiting = [];
  let timer = 0;
  const say = () => {
    const wait = Math.max(focusMovedAt + FocusSettleMilliseconds, keyAt + KeySettleMilliseconds) - performance.now();
    if (wait > 0) {
      timer = setTimeout(say, wait);
      return;
    }
    timer = 0;
    // The message arrives whole, as one element added to the region,
    // which a screen reader says once (the whole of one text: of an
    // element of several, it says the first); what it said before goes
    // (and a removal is not said).
    const said = document.createElement('div');
    said.textContent = waiting.splice(0).join(' ');
    speech.append(said);
    while (speech.childElementCount > 2) speech.firstElementChild.remove();
  };
  const speak = (parts) => {
    if (parts.length === 0) return;
    waiting.push(...parts);
    if (timer === 0) say();
  };
  // What the program asked last is also the field's description, which
  // a screen reader says with the field whenever the focus comes to it:
  // so the field tells where the dialogue stands, and the first prompt is
  // heard with the field when the page opens, before its document is
  // ready for a live region's message. The build wrote that first prompt
  // into the description, and the field has the focus from the first
  // frame: the first run's first wait, with those same words, is heard.
  const fieldContext = element('field-context');
  let heardWithField = fieldContext.textContent;
  const announce = (before, shown) => {
    const { run } = state;
    if (run !== null && run.id !== before.run?.id) {
      heard = [];
      if (run.fileName !== null) speak([shown.status]);
    } else if (run !== null && run.phase !== before.run?.phase) {
      if (run.phase === 'waiting') {
        const parts = message(heard, null, texts);
        if (parts.length) write(fieldContext, parts.join(' '));
        // The focus on its way to the field says it with the field.
        if (document.activeElement === field && parts.join(' ') !== heardWithField) speak(parts);
        heardWithField = null;
      } else if (!['running', 'waiting'].includes(run.phase) && !run.replaced) {
        speak(message(heard, shown.status, texts));
      } else {
        return;
      }
      heard = [];
    } else if (state.table.note !== null && state.table.note !== before.table.note) {
      speak([shown.status]);
    }
  };

  // Puts the controls IDS into CONTAINER before BEFORE, in that order,
  // moving only those that do not stand there already: a control moved
  // is taken out of the document and put back, and the focus on it, as a
  // screen reader knows it, goes with it.
  const place = (container, ids, before) => {
    let at = container.firstElementChild;
    for (const id of ids) {
      while (at && at !== before && !ControlOrder.includes(at.id)) at = at.nextElementSibling;
      const control = element(id);
      if (at === control) at = at.nextElementSibling;
      else container.insertBefore(control, at ?? before);
    }
  };

  const apply = (shown) => {
    const { body } = document;
    body.dataset.state = shown.body.state;
    body.dataset.waits = shown.body.waits;
    if (shown.body.exitCode === null) delete body.dataset.exitCode;
    else body.dataset.exitCode = shown.body.exitCode;
    // The control that has the focus goes out of view, or stops acting,
    // only once the focus has moved on: a screen reader that sees the
    // focus go with its control tells nothing of where it lands.
    const later = [];
    const set = (item, name, value) => {
      if (item[name] === value) return;
      if (item === document.activeElement && value) later.push(() => { item[name] = value; });
      else item[name] = value;
    };
    for (const [id, control] of Object.entries(shown.controls)) {
      const button = element(id);
      set(button, 'hidden', !control.shown);
      set(button, 'disabled', !control.enabled);
      if (control.label !== undefined) write(button, control.label);
    }
    // The row first, then the menu, each in the controls' own order.
    place(row, shown.row, toggle);
    place(menu, shown.menu, null);
    if (toggle.getAttribute('aria-expanded') !== String(shown.menuOpen)) toggle.setAttribute('aria-expanded', String(shown.menuOpen));
    menu.classList.toggle('open', shown.menuOpen);
    set(field, 'disabled', !shown.field.enabled);
    if (shown.field.version !== applied.field) {
      applied.field = shown.field.version;
      lineField.set(shown.field.parts);
    }
    // The status is set only when its words change, so that a screen
    // reader says each change once.
    write(status, shown.status);
    // The table, or the console's transcript and field.
    const built = tableView.cells === null && shown.table.shown;
    tableView.apply(shown.table);
    set(log, 'hidden', shown.table.shown);
    set(element('entry'), 'hidden', shown.table.shown);
    set(element('table-result'), 'hidden', !shown.table.shown || shown.table.result === null);
    write(element('table-result'), shown.table.result ?? '');
    set(element('reading'), 'hidden', shown.reading === null);
    if (shown.reading !== null) {
      element('progress').max = shown.reading.max;
      element('progress').value = shown.reading.value;
      element('read-amount').textContent = shown.reading.text;
    }
    // The focus goes where the state wants it, and never stays on what
    // can no longer take it.
    const target = (name) => element(name === 'field' ? 'line' : name);
    if (applied.ready && (shown.focus.version !== applied.focus || !canFocus(document.activeElement))) {
      applied.focus = shown.focus.version;
      const to = [shown.focus.target, ...shown.focus.fallbacks].map(target).find(canFocus);
      const move = () => {
        to.focus();
        focusMovedAt = performance.now();
      };
      // Into what was made just now, a frame later: a screen reader hears
      // of a focus on an element only once the browser has told it of
      // the element.
      if (to && document.activeElement !== to) {
        if (built) requestAnimationFrame(move);
        else move();
      }
    }
    for (const step of later) step();
    transcript.scrollToEnd();
  };

  // While a file is read, its progress is drawn once a frame.
  let reading = 0;
  const followReading = () => {
    cancelAnimationFrame(reading);
    const frame = () => {
      const { run } = state;
      if (!run || run.kind !== 'file' || run.phase !== 'running' || !controls.run) return;
      const given = controls.run.input.given;
      if (given !== run.given) store.dispatch('progress', { given });
      reading = requestAnimationFrame(frame);
    };
    reading = requestAnimationFrame(frame);
  };

  const controls = new RunControl(compiled, store, transcript);

  // The table's cells: what the program reads in a cell is asked of a
  // run of it when the cell is left, and of every cell a paste filled.
  const judgeCell = async (index) => {
    const text = state.table.cells[index];
    if (state.table.judged[index]?.text === text) return;
    try {
      store.dispatch('cellJudged', { index, text, judgement: await judge(compiled, text) });
    } catch {
      // a module that does not run: the run on the table says so
    }
  };
  const tableView = new TableView(element('table-view'), texts, {
    changed: (index, text) => store.dispatch('cellChanged', { index, text }),
    left: (index) => judgeCell(index),
    pasted(index, text) {
      fillTable(placeBlock(pastedRows(text), index));
    },
  });
  const fillTable = async ({ placed, left }, fileName = null) => {
    store.dispatch('tableFilled', { placed, left, fileName });
    for (const { index } of placed) await judgeCell(index);
  };
  const lineField = new LineField(
    { form: element('entry'), field, marks: element('marks') },
    {
      canType: () => controls.typing(),
      line: (parts) => controls.send(parts),
      lines(list, rest) {
        for (const parts of list) controls.send(parts);
        store.dispatch('fieldSet', { parts: rest });
      },
      end: (parts) => controls.endInput(parts),
      recall: (step, parts) => store.dispatch('recall', { step, parts }),
    },
  );

  // ---- What the user does -----------------------------------------------------

  // The second click of a double click or a double tap (as the browser
  // counts them) does nothing, nor does it take the focus: a control that
  // appeared where the first landed, or the same control again, would act
  // twice. Only Odeslat acts again when there is a new line to send.
  const secondClickActs = (button) => button.id === 'send' && !isEmptyLine(lineField.parts());
  for (const type of ['mousedown', 'click']) {
    document.addEventListener(type, (event) => {
      const button = event.target.closest?.('button');
      if (event.detail > 1 && button && !secondClickActs(button)) {
        event.preventDefault();
        event.stopImmediatePropagation();
      }
    }, true);
  }
  // Odeslat keeps the focus in the field, so that a phone's keyboard
  // stays up and the next key lands in the field.
  element('send').addEventListener('pointerdown', (event) => event.preventDefault());
  element('send').addEventListener('mousedown', (event) => event.preventDefault());

  const on = (id, act) => element(id).addEventListener('click', act);
  on('end', () => controls.endInput(lineField.parts()));
  on('stop', () => controls.stop());
  on('fix', () => controls.fix());
  on('again', () => controls.startTyped());
  on('table-toggle', () => store.dispatch('tableShown', { shown: !state.table.shown }));
  // Spočítat: the program on the table, each cell a typed line, once
  // every cell's reading is known (an empty one is given as 0).
  on('compute', async () => {
    for (let index = 0; index < state.table.cells.length; ++index) await judgeCell(index);
    const { cells, judged } = state.table;
    controls.startTyped({ given: tableLines(cells, (index) => judged[index]?.kind === 'empty'), fromTable: true });
  });
  on('example', () => controls.startFile(new Blob([exampleText]), null));
  // Exactly the bytes of the standard output, as a file would receive
  // them; and the lines typed, as a file that gives the same run.
  on('save', () => download(controls.outputBytes(), 'vysledek.txt'));
  on('save-input', () => download(controls.typedBytes(), 'vstup.txt'));

  // A file is the standard input of a new run, as with rovnice < file;
  // with the table shown, it fills the table instead, and nothing runs.
  const TableFileLimit = 1 << 20;
  const openFile = async (file) => {
    if (!file) return;
    if (state.table.shown) {
      const text = new TextDecoder().decode(await file.slice(0, TableFileLimit).arrayBuffer());
      fillTable(placeBlock(pastedRows(text), 0), file.name);
      return;
    }
    controls.startFile(file, file.name);
    followReading();
  };
  on('open', () => element('file').click());
  element('file').addEventListener('change', (event) => {
    openFile(event.target.files[0]);
    event.target.value = '';
  });
  const main = document.querySelector('main');
  main.addEventListener('dragover', (event) => {
    event.preventDefault();
    main.classList.add('dropping');
  });
  main.addEventListener('dragleave', () => main.classList.remove('dropping'));
  main.addEventListener('drop', (event) => {
    event.preventDefault();
    main.classList.remove('dropping');
    openFile(event.dataTransfer?.files[0]);
  });

  // The buttons used less often: behind one control on a small screen.
  // They close again once one is chosen, on Escape, and on a tap
  // outside them.
  on('more-toggle', () => store.dispatch('menuToggled'));
  document.addEventListener('click', (event) => {
    const chosen = event.target.closest?.('button');
    if (!chosen || chosen === toggle || !state.menuOpen) return;
    // A choice of the menu that starts no run leaves the focus on the
    // control that opened it, which stays where the menu went.
    const stays = menu.contains(chosen) && ['save', 'save-input', 'open'].includes(chosen.id);
    store.dispatch('menuClosed', { target: stays ? 'more-toggle' : undefined });
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.menuOpen) store.dispatch('menuClosed', { target: 'more-toggle' });
  });
  document.addEventListener('pointerdown', (event) => {
    if (state.menuOpen && !menu.contains(event.target) && !toggle.contains(event.target)) store.dispatch('menuClosed');
  });

  // Typed lines are not lost to a reload by mistake: the browser asks.
  window.addEventListener('beforeunload', (event) => {
    if (state.typedLines === 0) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The first run, and what the user did before it, in order; then what
  // was typed into the field since.
  controls.startTyped();
  for (const action of early.held) {
    if ('line' in action) controls.send([action.line]);
    else if ('click' in action) element(action.click).click();
    else openFile(action.file);
  }
  if (early.field !== '') store.dispatch('fieldSet', { parts: [early.field] });
  // The field has the focus from the first frame (autofocus); the focus
  // goes where the state wants it from the next, once this run's first
  // words are drawn (a move of the focus lays the page out).
  requestAnimationFrame(() => {
    applied.ready = true;
    apply(describe(state, texts));
  });
}
