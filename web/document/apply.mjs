// Makes the document what the view (model/view.mjs) says a state shows,
// changing only what differs, so that a screen reader is told of each
// change once; and moves the focus where the update asked for it. No
// control is taken out of the document or put elsewhere in it: a control
// shows in the row or behind Další… by its place, which the style reads.
// What went out of sight with the focus on it stays where a screen
// reader has it, unseen ('leaving'), and its place then stays empty a
// while ('held'), as the view says: when, is the update's.
import { element, write } from './dom.mjs';

// Shown and usable: what can take the focus. (Where the engine can tell
// from the style alone, it does not lay the page out to tell.)
const inView = (item) => (item.checkVisibility ? item.checkVisibility() : item.getClientRects().length > 0);
const canFocus = (control) => control && !control.disabled && !control.hidden && inView(control);
const targetOf = (name) => element(name === 'field' ? 'line' : name);
const idOf = (item) => (item?.id === 'line' ? 'field' : item?.id);

export class Applier {
  // parts: { lineField, transcript, table, steps }
  constructor(parts) {
    Object.assign(this, parts);
    this.buttons = document.querySelector('.buttons');
    this.fieldVersion = 0;
    this.wanted = null;  // where the focus should go at the next apply
  }

  // The focus to TARGET (a control's id, 'field' or 'cell-N') once the
  // document shows the state that asked for it.
  want(target) {
    this.wanted = target;
  }

  // SHOWN: the view; WHOLE: with the transcript, which is drawn once a
  // frame.
  apply(shown, whole = true) {
    const { body } = document;
    const set = (item, name, value) => {
      if (item[name] !== value) item[name] = value;
    };
    for (const [key, value] of Object.entries(shown.body)) {
      if (value === null) delete body.dataset[key];
      else if (body.dataset[key] !== value) body.dataset[key] = value;
    }
    this.applyControls(shown, set);
    const field = element('line');
    set(field, 'disabled', !shown.field.enabled);
    if (shown.field.version !== this.fieldVersion) {
      this.fieldVersion = shown.field.version;
      this.lineField.set(shown.field.parts);
    }
    write(element('field-context'), shown.fieldContext);
    set(element('app-note'), 'hidden', shown.appNote === null);
    write(element('app-words'), shown.appNote ?? '');
    write(element('status'), shown.status);
    write(element('help'), shown.help);
    this.applyViews(shown, set, whole);
    this.applySteps(shown, set);
    this.applyReading(shown.reading, set);
    if (!shown.focusHeld) this.moveFocus(shown);
  }

  // The controls' row and Další…'s menu. A control of the row shows or
  // goes with its slot; the slot is what stays a moment, unseen, when
  // its control goes with the focus.
  applyControls(shown, set) {
    for (const [id, control] of Object.entries(shown.controls)) {
      const button = element(id);
      if (button === null) continue;  // the app's own, in the single file
      const slot = button.parentElement.dataset.for === id ? button.parentElement : null;
      if (slot) {
        slot.classList.toggle('leaving', control.leaving === true);
        slot.classList.toggle('held', control.held === true && !control.leaving);
        if (control.place && slot.dataset.place !== control.place) slot.dataset.place = control.place;
      }
      set(slot ?? button, 'hidden', !control.shown);
      set(button, 'disabled', !control.enabled);
      if (control.label !== undefined) write(button, control.label);
      const expanded = String(control.expanded);
      if (control.expanded !== undefined && button.getAttribute('aria-expanded') !== expanded) {
        button.setAttribute('aria-expanded', expanded);
      }
    }
    this.buttons.classList.toggle('open', shown.menuOpen);
  }

  // The console's transcript and field, or the table.
  applyViews(shown, set, whole) {
    const inTable = shown.body.view === 'table';
    if (whole) this.transcript.apply(shown.transcript);
    set(element('transcript'), 'hidden', inTable);
    set(element('entry'), 'hidden', inTable);
    set(element('table-view'), 'hidden', !inTable);
    // (The single page's own guide.)
    const guide = element('guide-view');
    if (guide) set(guide, 'hidden', shown.body.layout !== 'guide');
    if (inTable && !this.table.built) {
      this.table.build();
      this.built = true;
    }
    if (this.table.built) this.table.apply(shown.table.cells);
    const result = element('table-result');
    set(result, 'hidden', shown.table.result === null);
    write(result, shown.table.result ?? '');
  }

  // Postup výpočtu, and the latest link to the table's system.
  applySteps({ steps, link, controls }, set) {
    set(element('steps'), 'hidden', steps === null);
    // Opened or closed, the view takes room from the transcript or gives
    // it back: the newest line stays in view.
    const box = element('steps-box');
    const open = controls['steps-toggle'].expanded;
    if (box.hidden === open) {
      set(box, 'hidden', !open);
      element('transcript').scrollTop = 1e9;
    }
    if (steps !== null) this.steps.apply(steps);
    set(element('link-box'), 'hidden', link === null);
    const field = element('link');
    if (link !== null && field.value !== link) field.value = link;
  }

  applyReading(reading, set) {
    set(element('reading'), 'hidden', reading === null);
    if (reading === null) return;
    element('progress').max = reading.max;
    element('progress').value = reading.value;
    write(element('read-amount'), reading.text);
  }

  // The focus goes where the update asked, and never stays on what can
  // no longer take it, nor on what it left (SHOWN.leaving).
  moveFocus(shown) {
    const active = document.activeElement;
    const left = (item) => shown.leaving.includes(idOf(item));
    const stays = active === document.body || (canFocus(active) && !left(active));
    if (this.wanted === null && stays) return;
    const wanted = this.wanted ?? shown.fallbacks[0];
    this.wanted = null;
    if (stays && targetOf(wanted) === active) return;
    const to = [wanted, ...shown.fallbacks].map(targetOf).find((item) => canFocus(item) && !left(item));
    if (!to || document.activeElement === to) return;
    // Into what was made just now, a frame later: a screen reader hears
    // of a focus on an element only once the browser has told it of the
    // element.
    if (this.built) {
      this.built = false;
      requestAnimationFrame(() => to.focus());
    } else {
      to.focus();
    }
  }
}
