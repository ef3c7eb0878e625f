// The page at work: a console for the program. Its output is a
// transcript of whole lines, and a line field below takes the input, as
// a console in line mode does; the page is a character device to the
// program, so each line shows as soon as the program ends it. This file
// is the loop: what the user does becomes a message, the update
// (update.mjs) gives the state after it and its effects, the effect
// runner (effects.mjs) carries those out and tells what came of them by
// further messages, and the applier (apply.mjs) makes the document what
// the view (view.mjs) says the state shows: at once after what the user
// did, and in the next task after what a run tells.
import { Applier } from './apply.mjs';
import { element } from './dom.mjs';
import { EffectRunner } from './effects.mjs';
import { LineField } from './field.mjs';
import { readKept } from './keep.mjs';
import { linkedSystem } from './link.mjs';
import { Speaker } from './speech.mjs';
import { StepsView } from './steps.mjs';
import { TableView } from './table.mjs';
import { TranscriptView } from './transcript.mjs';
import { asksBeforeLeaving, initialState, isRepeatedTap, makeUpdate } from './update.mjs';
import { describe } from './view.mjs';

// The loop, over the page's words TEXTS and the program's own WORDS.
function pageLoop(texts, words, parts) {
  const update = makeUpdate(texts, words);
  const drawn = [...element('transcript').children].map((line) => line.textContent);
  let state = initialState({ drawn, prompt: element('field-context').textContent });
  const queue = [];
  let busy = false;
  // The transcript is drawn in a task of its own after what a run told,
  // with all the program wrote meanwhile (the program runs in slices of
  // tasks): the first run's first lines, which the markup shows already,
  // then stand as they were.
  let pending = false;
  const later = new MessageChannel();
  const apply = (whole = true) => {
    if (whole) pending = false;
    parts.applier().apply(describe(state, texts), whole);
  };
  later.port1.onmessage = () => apply();
  // A message a time: one that an effect gives waits for the effects of
  // the one before. NOW: the document follows at once (what the user did).
  const dispatch = (message, now = false) => {
    queue.push(message);
    if (busy) return;
    busy = true;
    try {
      while (queue.length) {
        const result = update(state, queue.shift());
        state = result.state;
        for (const effect of result.effects) parts.runner().carry(effect);
      }
    } finally {
      busy = false;
      queue.length = 0;
    }
    if (now) apply(false);
    if (!pending) {
      pending = true;
      later.port2.postMessage(null);
    }
  };
  return { dispatch, state: () => state };
}

// A tap's time and place, for a click by a pointer (a click from the
// keyboard, Enter in the field among them, has no count); the latest
// click's, which its button's message and a submit read.
const tapOf = (event) => (event.detail > 0 ? { at: event.timeStamp, x: event.clientX, y: event.clientY } : null);
let lastTap = null;

// The page at work, once its first frame is drawn: its words TEXTS, the
// program's WORDS, and what the user did before: EARLY { held, field,
// before }, what holdEarly held, the field's text and the marks before it;
// APP(dispatch, runner), the installed app's own part, which binds its
// worker and carries the effects of its own.
export function startPage({ compiled, exampleText, texts, words, early, app = null }) {
  let applier = null;
  let runner = null;
  const loop = pageLoop(texts, words, { applier: () => applier, runner: () => runner });
  const { dispatch } = loop;
  const user = (message) => dispatch(message, true);
  const fieldParts = () => lineField.parts();
  const lineField = new LineField(
    { form: element('entry'), field: element('line'), marks: element('marks') },
    {
      line: (parts) => user({ type: 'lineEntered', parts, tap: lastTap }),
      lines: (lines, rest) => user({ type: 'linesEntered', lines, rest }),
      end: (parts) => user({ type: 'inputEnded', parts }),
      recall: (step, parts) => user({ type: 'recalled', step, parts }),
    },
  );
  const table = new TableView(element('table-box'), texts, {
    changed: (index, text) => user({ type: 'cellEdited', index, text }),
    left: (index) => user({ type: 'cellLeft', index }),
    pasted: (index, text) => user({ type: 'cellsPasted', index, text }),
    compute: () => user({ type: 'pressed', id: 'compute' }),
    last: () => element('compute').focus(),
  });
  const steps = new StepsView(element('steps-box'), texts, { chose: (index) => user({ type: 'termChosen', index }) });
  const speaker = new Speaker(element('speech'));
  applier = new Applier({ lineField, transcript: new TranscriptView(element('transcript'), texts.cut), table, steps,
    texts, speaker });
  const fileInput = element('file');
  runner = new EffectRunner({ compiled, words, exampleText, dispatch, applier, speaker, choose: () => fileInput.click() });
  const choose = (file) => {
    if (file) user({ type: 'fileChosen', file: runner.fileId(file), name: file.name, size: file.size });
  };
  bindControls(loop, user, fieldParts, applier);
  bindPage(loop, user, choose);
  if (app !== null) app(dispatch, runner);
  fileInput.addEventListener('change', (event) => {
    choose(event.target.files[0]);
    event.target.value = '';
  });

  // The first run, with what a reload kept; what the user did before it,
  // in order; then what was typed into the field since.
  // A link's system fills the table; one opened into this page later too.
  const address = location.href.split('#')[0];
  dispatch({ type: 'started', kept: readKept(), linked: linkedSystem(location.hash), address });
  window.addEventListener('hashchange', () => {
    const linked = linkedSystem(location.hash);
    if (linked !== null) user({ type: 'linkOpened', linked });
  });
  for (const action of early.held) {
    if ('line' in action) user({ type: 'lineEntered', parts: [...action.before, action.line] });
    else if ('click' in action) element(action.click).click();
    else if ('end' in action) user({ type: 'inputEnded', parts: fieldParts() });
    else if ('recall' in action) user({ type: 'recalled', step: action.recall, parts: fieldParts() });
    else choose(action.file);
  }
  if (early.field !== '' || early.before.length) lineField.set([...early.before, early.field]);
}

// The buttons: each click a message, with its tap where a pointer made
// it, so that the update can drop a second tap; the second press of a
// double click does not take the focus either. A key typed on Opravit
// after a typo mends the faulty line with it. The applier hears of every
// pointer going down, so that the row holds still a moment after it, and
// of every key, after which what the focus left may go.
function bindControls(loop, user, fieldParts, applier) {
  const buttonOf = (event) => event.target.closest?.('button');
  document.addEventListener('pointerdown', () => applier.tapped(performance.now()), true);
  document.addEventListener('keydown', () => applier.acted(performance.now()), true);
  document.addEventListener('mousedown', (event) => {
    const button = buttonOf(event);
    const tap = { at: event.timeStamp, x: event.clientX, y: event.clientY };
    if (button && isRepeatedTap(loop.state(), { id: button.id, tap })) event.preventDefault();
    // A press beside the controls keeps the focus where it is.
    if (!button && event.target.closest?.('.buttons')) event.preventDefault();
  }, true);
  document.addEventListener('click', (event) => {
    lastTap = buttonOf(event) ? tapOf(event) : null;
  }, true);
  const on = (id) => element(id)?.addEventListener('click', () => {
    user({ type: 'pressed', id, parts: fieldParts(), tap: lastTap });
  });
  for (const id of ['fix', 'stop', 'save', 'again', 'table-toggle', 'end', 'open', 'example', 'save-input', 'compute',
    'more-toggle', 'print', 'switch', 'share-link', 'steps-toggle']) on(id);
  element('fix').addEventListener('keydown', (event) => {
    if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey || event.key === ' ') return;
    event.preventDefault();
    user({ type: 'pressed', id: 'fix', parts: fieldParts(), typed: event.key });
  });
  // Odeslat keeps the focus in the field, so that a phone's keyboard
  // stays up and the next key lands in the field.
  element('send').addEventListener('pointerdown', (event) => event.preventDefault());
  element('send').addEventListener('mousedown', (event) => event.preventDefault());
}

// The rest of the page: the menu's dismissal, a dropped file, a phone's
// screen, and the question before a reload that would lose lines.
function bindPage(loop, user, choose) {
  const menu = document.querySelector('.buttons');
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') user({ type: 'menuDismissed', toToggle: true });
  });
  document.addEventListener('pointerdown', (event) => {
    if (!menu.contains(event.target)) user({ type: 'menuDismissed' });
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
    choose(event.dataTransfer?.files[0]);
  });
  const touch = window.matchMedia('(pointer: coarse)');
  const touchChanged = () => user({ type: 'touchChanged', touch: touch.matches });
  touch.addEventListener?.('change', touchChanged);
  if (touch.matches) touchChanged();
  window.addEventListener('beforeunload', (event) => {
    if (!asksBeforeLeaving(loop.state())) return;
    event.preventDefault();
    event.returnValue = '';
  });
  // The screen's height as the browser shows it, above any on-screen
  // keyboard, so that the field at the bottom stays in view, and the
  // focused control with it after every change of size.
  const fit = () => {
    if (!window.visualViewport) return;
    document.documentElement.style.setProperty('--screen-height', `${window.visualViewport.height}px`);
    document.documentElement.classList.add('fitted');
    element('transcript').scrollTop = element('transcript').scrollHeight;
    document.activeElement?.scrollIntoView?.({ block: 'nearest' });
  };
  (window.visualViewport ?? window).addEventListener('resize', fit);
}

