// The page at work: a console for the program. Its output is a
// transcript of whole lines, and a line field below takes the input, as
// a console in line mode does; the page is a character device to the
// program, so each line shows as soon as the program ends it. This file
// is the loop and the page's bindings: what the user does becomes a
// message, stamped with its moment; the update (model/update.mjs) gives
// the state after it and its effects; the effect runner
// (effects/runner.mjs) carries those out and tells what came of them by
// further messages, a timer's end among them; and the applier
// (document/apply.mjs) makes the document what the view (model/view.mjs)
// says the state shows: at once after what the user did, and in the next
// task after what a run tells.
import { Applier } from '../document/apply.mjs';
import { element } from '../document/dom.mjs';
import { LineField, tapOf } from '../document/field.mjs';
import { NarrowScreen } from '../document/screen.mjs';
import { Speaker } from '../document/speaker.mjs';
import { StepsView } from '../document/steps.mjs';
import { TableView } from '../document/table.mjs';
import { TranscriptView } from '../document/transcript.mjs';
import { readKept } from '../effects/keep.mjs';
import { EffectRunner, Effects } from '../effects/runner.mjs';
import { linkedSystem } from '../model/link.mjs';
import { initialState, makeUpdate } from '../model/update.mjs';
import { describe } from '../model/view.mjs';

// What has the focus, as the update names it.
const focusName = (item) => (item?.id === 'line' ? 'field' : item?.id || null);

// The loop over the page's words TEXTS and the program's own WORDS. One
// queue: a message that an effect or the document gives while one is
// handled waits for it and its effects.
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
  // NOW: the document follows at once (what the user did); EVENT, the
  // event that gave the message, which an effect may keep from its
  // default.
  const dispatch = (message, { now = false, event = null } = {}) => {
    queue.push({ message: { ...message, at: message.at ?? performance.now() }, now, event });
    if (busy) return;
    busy = true;
    let applyNow = false;
    try {
      while (queue.length) {
        const next = queue.shift();
        const result = update(state, next.message);
        state = result.state;
        const runner = parts.runner();
        runner.event = next.event;
        for (const effect of result.effects) runner.carry(effect);
        runner.event = null;
        applyNow ||= next.now;
        if (applyNow && queue.length === 0) {
          applyNow = false;
          apply(false);  // (which may move the focus, and so give a message)
        }
      }
    } finally {
      busy = false;
      queue.length = 0;
    }
    if (!pending) {
      pending = true;
      later.port2.postMessage(null);
    }
  };
  return dispatch;
}

// The page at work, once its first frame is drawn: its words TEXTS, the
// program's WORDS, and what the user did before: EARLY { held, field,
// before }, what holdEarly held, the field's text and the marks before it;
// APP { effects, bind(dispatch) }, the installed app's own part: its
// effects, and the binding of its worker.
export function startPage({ compiled, exampleText, texts, words, early, app = null }) {
  let applier = null;
  let runner = null;
  const dispatch = pageLoop(texts, words, { applier: () => applier, runner: () => runner });
  const user = (message, event = null) => dispatch(message, { now: true, event });
  const fieldParts = () => lineField.parts();
  const lineField = new LineField(
    { form: element('entry'), field: element('line'), marks: element('marks'), send: element('send') },
    {
      line: (parts, tap) => user({ type: 'lineEntered', parts, tap }),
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
  applier = new Applier({ lineField, transcript: new TranscriptView(element('transcript'), texts.cut), table, steps });
  const fileInput = element('file');
  runner = new EffectRunner({ compiled, words, exampleText, dispatch, applier, speaker: new Speaker(element('speech')),
    choose: () => fileInput.click(), effects: { ...Effects, ...app?.effects } });
  const choose = (file) => {
    if (file) user({ type: 'fileChosen', file: runner.fileId(file), name: file.name, size: file.size });
  };
  bindControls(user, fieldParts, dispatch);
  bindPage(user, choose, fieldParts);
  if (app !== null) app.bind(dispatch);
  // The link, come to, stands selected, to copy.
  element('link').addEventListener('focus', (event) => event.target.select());
  fileInput.addEventListener('change', (event) => {
    choose(event.target.files[0]);
    event.target.value = '';
  });

  // The first run, with what a reload kept; what the user did before it,
  // in order; then what was typed into the field since.
  // A link's system fills the table; one opened into this page later too.
  const address = location.href.split('#')[0];
  dispatch({ type: 'started', kept: readKept(), linked: linkedSystem(location.hash), address,
    focused: focusName(document.activeElement), narrow: window.matchMedia(NarrowScreen).matches });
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
// it, so that the update can drop a second tap, whose press does not
// take the focus either. A key typed on Opravit after a typo mends the
// faulty line with it. The update hears of every key and every pointer
// going down, and of every move of the focus.
function bindControls(user, fieldParts, dispatch) {
  const buttonOf = (event) => event.target.closest?.('button');
  // (What changes nothing in sight waits for the document's next apply.)
  const told = (message, event = null) => dispatch(message, { event });
  document.addEventListener('pointerdown', () => told({ type: 'userActed', kind: 'pointer' }), true);
  document.addEventListener('keydown', () => told({ type: 'userActed', kind: 'key' }), true);
  document.addEventListener('keyup', () => told({ type: 'userActed', kind: 'keyup' }), true);
  document.addEventListener('focusin', (event) => told({ type: 'focused', target: focusName(event.target) }));
  document.addEventListener('focusout', (event) => {
    if (event.relatedTarget === null) told({ type: 'focused', target: null });
  });
  document.addEventListener('mousedown', (event) => {
    const button = buttonOf(event);
    if (button) told({ type: 'tapStarting', id: button.id, tap: { at: event.timeStamp, x: event.clientX, y: event.clientY } }, event);
    // A press beside the controls keeps the focus where it is.
    else if (event.target.closest?.('.buttons')) event.preventDefault();
  }, true);
  const on = (id) => element(id)?.addEventListener('click', (event) => {
    user({ type: 'pressed', id, parts: fieldParts(), tap: tapOf(event) });
  });
  for (const id of ['fix', 'stop', 'save', 'again', 'table-toggle', 'end', 'open', 'example', 'save-input', 'compute',
    'more-toggle', 'print', 'switch', 'share-link', 'steps-toggle', 'guide-toggle']) on(id);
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
function bindPage(user, choose, fieldParts) {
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
  const narrow = window.matchMedia(NarrowScreen);
  narrow.addEventListener?.('change', () => user({ type: 'screenChanged', narrow: narrow.matches }));
  window.addEventListener('beforeunload', (event) => user({ type: 'pageLeaving', field: fieldParts() }, event));
  const hidden = () => user({ type: 'pageHidden', field: fieldParts() });
  window.addEventListener('pagehide', hidden);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') hidden();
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
