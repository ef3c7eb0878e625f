// Where the focus stands, and when what it left may go. A screen reader
// hears of the page's changes a little later than they are made, and on
// a busy machine much later: one that finds the control it last told of
// gone, or changed, tells nothing of where the focus went. So
//  - a control that goes out of sight (or can no longer act) while it has
//    the focus stays, unseen and unpressable, where a screen reader has it,
//    until the focus has stood elsewhere for 800 ms and the user has
//    pressed a key or tapped since, or at the latest for 4 s (a screen
//    reader's browse mode passes no key to the page, and could press one
//    left there); its place in the row then stays empty until the row
//    changes anyway, and no pointer went down a moment before, so that
//    the row never closes up under a pointer or a second tap;
//  - the focus leaves the field only 400 ms after its text changed (a
//    line sent empties it): a screen reader that hears of that change
//    after the focus has left takes the field for focused, and goes back.
// Time comes in messages: each carries AT, the moment it happened, and a
// wait is a timer effect that comes back as a message.
import { ControlOrder, controlsOf, inSight, isControl } from './controls.mjs';
import { TapMilliseconds, none } from './state.mjs';

const LeavingMilliseconds = 800;
const LeftMilliseconds = 4000;
const FieldSettleMilliseconds = 400;

const timer = (milliseconds, message) => ({ type: 'timer', milliseconds, message });
const withFocus = (state, changes) => ({ ...state, focus: { ...state.focus, ...changes } });

// What the focus left goes: its place in the row held, unless it has
// the focus again.
function settle(state) {
  const { leaving, held, on } = state.focus;
  const gone = leaving.filter((id) => id !== on);
  const slots = gone.filter((id) => ControlOrder.includes(id));
  return withFocus(state, { leaving: leaving.filter((id) => id === on), leftAt: null, waitingForKey: false,
    held: [...held, ...slots.filter((id) => !held.includes(id))] });
}

export const FocusCases = {
  // The document's focus came to TARGET ('field', a control's id,
  // 'cell-N', ... or null for the page).
  focused(state, { target, at }) {
    return none(withFocus(state, { on: target, movedAt: at }));
  },
  // A key went down (KIND 'key') or up ('keyup'), or a pointer down
  // ('pointer'): what the focus left may go now.
  userActed(state, { kind, at }) {
    const changes = kind === 'pointer' ? { actedAt: at, tappedAt: at } : { keyAt: at };
    if (kind === 'key') changes.actedAt = at;
    const next = withFocus(state, changes);
    return none(kind !== 'keyup' && state.focus.waitingForKey ? settle(next) : next);
  },
  // 800 ms after controls went with the focus (LEFTAT).
  focusLeaving(state, { leftAt }) {
    if (state.focus.leftAt !== leftAt) return none(state);
    if (state.focus.actedAt > leftAt) return none(settle(state));
    return { state: withFocus(state, { waitingForKey: true }),
      effects: [timer(LeftMilliseconds - LeavingMilliseconds, { type: 'focusLeft', leftAt })] };
  },
  focusLeft(state, { leftAt }) {
    return none(state.focus.leftAt === leftAt ? settle(state) : state);
  },
  // The field has settled: the move held for it is made.
  fieldSettled(state) {
    const { due } = state.focus;
    if (due === null) return none(state);
    return { state: withFocus(state, { due: null }), effects: due.target === null ? [] : [{ type: 'focus', target: due.target }] };
  },
  screenChanged(state, { narrow }) {
    return none({ ...state, display: { ...state.display, narrow } });
  },
};

// After every message (MESSAGE, at its AT), from state BEFORE to the
// update's RESULT: what went out of sight with the focus on it, the
// places kept in the row, and a move of the focus held for the field.
export function followFocus(before, result, { at }, texts) {
  let { state } = result;
  const effects = [];
  const { on } = state.focus;
  let { leaving, held, leftAt, row } = state.focus;
  // (Only what could have gone is looked at: the focus's place, and what
  // went before.)
  const watched = on === 'field' || isControl(on) || leaving.length || held.length;
  if (watched) {
    const shown = controlsOf(state, texts);
    // What is back in sight stays as it is.
    leaving = leaving.filter((id) => !inSight(state, shown, id));
    held = held.filter((id) => !inSight(state, shown, id));
    const went = on !== null && !leaving.includes(on) && inSight(before, controlsOf(before, texts), on) &&
      !inSight(state, shown, on);
    if (went) {
      leaving = [...leaving, on];
      leftAt = at;
      effects.push(timer(LeavingMilliseconds, { type: 'focusLeaving', leftAt }));
    }
    if (leaving.length === 0) leftAt = null;
    // The row's places kept change only when the row does.
    const now = Object.keys(shown.controls).filter((id) => shown.controls[id].shown).join(' ');
    if (now !== row && at - state.focus.tappedAt >= TapMilliseconds) held = [];
    row = now;
    state = withFocus(state, { leaving, held, leftAt, row, waitingForKey: leftAt === null ? false : state.focus.waitingForKey });
  }
  if (state.field.version !== before.field.version) state = withFocus(state, { fieldAt: at });

  // A move away from the field before it has settled waits for it,
  // while the focus is in the field; once the user has moved it
  // elsewhere, the move waits no more.
  const moves = result.effects.filter((effect) => effect.type === 'focus');
  const others = result.effects.filter((effect) => effect.type !== 'focus');
  const wanted = moves.length ? moves[moves.length - 1].target : null;
  const { due } = state.focus;
  if (due !== null && on !== 'field') {
    state = withFocus(state, { due: null });
    const target = wanted ?? due.target;
    return { state, effects: [...others, ...(target === null ? [] : [{ type: 'focus', target }]), ...effects] };
  }
  const settling = state.focus.fieldAt + FieldSettleMilliseconds - at;
  const awayFromField = on === 'field' && (wanted !== null ? wanted !== 'field' : leaving.includes('field'));
  if (settling > 0 && (awayFromField || due !== null)) {
    if (due === null) effects.push(timer(settling, { type: 'fieldSettled' }));
    const target = wanted ?? due?.target ?? null;
    // What waits to be said waits for the focus too.
    state = withFocus(state, { due: { target }, movedAt: Math.max(state.focus.movedAt, at + settling) });
    return { state, effects: [...others, ...effects] };
  }
  if (due !== null && wanted !== null) state = withFocus(state, { due: null });
  return { state, effects: [...result.effects, ...effects] };
}
