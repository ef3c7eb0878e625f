// Makes the document what the view (view.mjs) says a state shows,
// changing only what differs, so that a screen reader is told of each
// change once; and moves the focus where the update asked for it. No
// control is taken out of the document or put elsewhere in it: a control
// shows in the row or behind Další… by its place, which the style reads,
// and a control that has the focus is hidden or disabled only once the
// focus has moved on, since a screen reader that sees the focus go with
// its control tells nothing of where it lands.
import { element, write } from './dom.mjs';
import { TapMilliseconds } from './update.mjs';

// Shown and usable: what can take the focus.
const canFocus = (control) => control && !control.disabled && !control.hidden && control.getClientRects().length > 0;
const targetOf = (name) => element(name === 'field' ? 'line' : name);
const LeavingMilliseconds = 800;
const LeftMilliseconds = 4000;  // and gone by then in any case
const FieldSettleMilliseconds = 400;

export class Applier {
  // parts: { lineField, transcript, table, steps, texts, speaker }
  constructor(parts) {
    Object.assign(this, parts);
    this.buttons = document.querySelector('.buttons');
    this.fieldVersion = 0;
    this.wanted = null;  // where the focus should go at the next apply
    this.shownControls = '';
    this.tappedAt = -Infinity;
    this.actedAt = -Infinity;
    this.unsettled = false;  // controls left wait for the user's next key or tap
  }

  // A pointer went down at AT (performance.now()): the row stays as it
  // stands a moment after it (releaseHeld).
  tapped(at) {
    this.tappedAt = at;
    this.acted(at);
  }

  // A key or a pointer went down at AT: what the focus left may go now.
  acted(at) {
    this.actedAt = at;
    if (this.unsettled) this.settle();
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
    const active = document.activeElement;
    // The focused control is disabled, and one that goes out of sight
    // (hidden, or into the closed menu) goes, only a moment after the
    // focus has moved on (settleLeaving): a screen reader hears of the
    // page's changes a little later than they are made, and one that
    // finds the control it was told of gone, or changed, tells nothing of
    // where the focus went, or tells of the control it left.
    this.shown = shown;
    const leaving = new Set();
    const leave = (item) => {
      leaving.add(item);
      if (item.dataset.for !== undefined) {
        leaving.add(item.firstElementChild);
        item.classList.add('leaving');
      }
    };
    const set = (item, name, value) => {
      if (item[name] === value) return;
      if (item === active && value && name === 'disabled') {
        leaving.add(item);
        return;
      }
      if (item === active && value) leaving.add(item);
      item[name] = value;
    };
    for (const [key, value] of Object.entries(shown.body)) {
      if (value === null) delete body.dataset[key];
      else if (body.dataset[key] !== value) body.dataset[key] = value;
    }
    this.applyControls(shown, active, set, leave);
    const field = element('line');
    set(field, 'disabled', !shown.field.enabled);
    if (shown.field.version !== this.fieldVersion) {
      this.fieldVersion = shown.field.version;
      this.lineField.set(shown.field.parts);
      this.fieldChangedAt = performance.now();
    }
    write(element('field-context'), shown.fieldContext);
    set(element('app-note'), 'hidden', shown.appNote === null);
    write(element('app-words'), shown.appNote ?? '');
    write(element('status'), shown.status);
    write(element('help'), shown.help);
    this.applyViews(shown, set, whole);
    this.applySteps(shown, set);
    this.applyReading(shown.reading, set);
    this.moveFocus(shown, leaving);
    if (leaving.size) this.settleLeaving();
  }

  // The controls' row and Další…'s menu. ACTIVE: the focused element;
  // SET and LEAVE: apply's, which hold back what the focus leaves.
  applyControls(shown, active, set, leave) {
    // A control of the row shows or goes with its slot; the slot is what
    // stays a moment, unseen, when its control goes with the focus
    // (hidden, or behind a closed Další…, which shows on a narrow screen).
    // (Asked only where it matters, and once: asking lays the page out.)
    let narrowScreen = null;
    const narrow = () => {
      narrowScreen ??= getComputedStyle(element('more-toggle').parentElement).display !== 'none';
      return narrowScreen;
    };
    for (const [id, control] of Object.entries(shown.controls)) {
      const button = element(id);
      if (button === null) continue;  // the app's own, in the single file
      const slot = button.parentElement.dataset.for === id ? button.parentElement : null;
      const asked = slot && (button === active || slot.classList.contains('leaving'));
      const outOfSight = !control.shown || (asked && control.place === 'menu' && !shown.menuOpen && narrow());
      if (slot && outOfSight && button === active) leave(slot);
      else if (slot && !outOfSight) slot.classList.remove('leaving', 'held');
      set(slot ?? button, 'hidden', !control.shown);
      set(button, 'disabled', !control.enabled);
      if (control.label !== undefined) write(button, control.label);
      const expanded = String(control.expanded);
      if (control.expanded !== undefined && button.getAttribute('aria-expanded') !== expanded) {
        button.setAttribute('aria-expanded', expanded);
      }
      if (slot && control.place && slot.dataset.place !== control.place) slot.dataset.place = control.place;
    }
    // The menu's controls stand one above the other, the first on top.
    shown.menu.forEach((id, i) => {
      const slot = element(id).parentElement;
      const place = String(shown.menu.length - 1 - i);
      if (slot.style.getPropertyValue('--slot') !== place) slot.style.setProperty('--slot', place);
    });
    this.releaseHeld(shown);
    this.buttons.style.setProperty('--count', String(shown.menu.length));
    this.buttons.classList.toggle('open', shown.menuOpen);
  }

  // The controls that went out of sight with the focus go for good once
  // the focus has stood elsewhere for a while and the user has pressed a
  // key or tapped since, or at the latest after 4 s (a screen reader's
  // browse mode passes no key to the page, and could still press one
  // left unseen): a screen reader, which hears of the page's changes
  // later, and on a busy machine much later, finds the one it last told
  // of still there, and tells of the focus where it went (one that finds
  // it gone says nothing). Its place in the row stays empty (held) until
  // the row changes anyway.
  settleLeaving() {
    clearTimeout(this.settling);
    const leftAt = performance.now();
    this.unsettled = false;
    this.settling = setTimeout(() => {
      if (this.actedAt > leftAt) return this.settle();
      this.unsettled = true;
      this.settling = setTimeout(() => this.settle(), LeftMilliseconds - LeavingMilliseconds);
    }, LeavingMilliseconds);
  }

  settle() {
    clearTimeout(this.settling);
    this.unsettled = false;
    for (const slot of this.buttons.querySelectorAll('.leaving')) {
      if (!slot.contains(document.activeElement)) slot.classList.replace('leaving', 'held');
    }
    this.apply(this.shown, false);
  }

  // The empty places of controls gone give way only when the state shows
  // other controls and no pointer went down a moment before: were they
  // given up at any other time, the row would close up under a pointer
  // on its way to a control, or under a second tap.
  releaseHeld(shown) {
    const controls = Object.keys(shown.controls).filter((id) => shown.controls[id].shown).join(' ');
    if (controls === this.shownControls) return;
    this.shownControls = controls;
    if (performance.now() - this.tappedAt < TapMilliseconds) return;
    for (const slot of this.buttons.querySelectorAll('.held')) slot.classList.remove('held');
  }

  // The console's transcript and field, or the table.
  applyViews(shown, set, whole) {
    const inTable = shown.body.view === 'table';
    if (whole) this.transcript.apply(shown.transcript);
    set(element('transcript'), 'hidden', inTable);
    set(element('entry'), 'hidden', inTable);
    set(element('table-view'), 'hidden', !inTable);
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
    if (link !== null && field.value !== link) {
      field.value = link;
      field.select();
    }
  }

  applyReading(reading, set) {
    set(element('reading'), 'hidden', reading === null);
    if (reading === null) return;
    element('progress').max = reading.max;
    element('progress').value = reading.value;
    write(element('read-amount'), reading.text);
  }

  // The focus goes where the update asked, and never stays on what can
  // no longer take it (LEAVING: what is hidden or disabled once it has
  // moved on).
  moveFocus(shown, leaving) {
    const active = document.activeElement;
    const stays = active === document.body || (canFocus(active) && !leaving.has(active));
    if (this.wanted === null && stays) return;
    const wanted = this.wanted ?? shown.fallbacks[0];
    this.wanted = null;
    const to = [wanted, ...shown.fallbacks].map(targetOf).find((item) => canFocus(item) && !leaving.has(item));
    if (!to || document.activeElement === to) return;
    // Away from the field only a moment after its text changed (a line
    // sent empties it): a screen reader that hears of that change after
    // the focus has left takes the field for focused, and goes back to it.
    const settled = (this.fieldChangedAt ?? -Infinity) + FieldSettleMilliseconds - performance.now();
    if (active?.id === 'line' && settled > 0) {
      clearTimeout(this.moving);
      this.wanted = wanted;
      this.moving = setTimeout(() => this.apply(this.shown, false), settled);
      this.speaker.expectFocus(settled);
      return;
    }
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
