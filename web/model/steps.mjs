// Postup výpočtu's decisions: the view opened and closed, the terms
// told by the program's code, and a term chosen.
import { focus, keep, none } from './state.mjs';
import { TermCount } from './terms.mjs';

export function stepsToggled(state, { open }) {
  if (state.stepsOpen === open) return none(state);
  const next = { ...state, stepsOpen: open };
  return { state: next, effects: [keep(next)] };
}

export const StepsCases = {
  termsReady(state, { run, terms }) {
    if (state.steps?.run !== run) return none(state);
    return none({ ...state, steps: { ...state.steps, terms } });
  },
  stepsToggled,
  // A term chosen: its cells marked, and the list of terms focused, where
  // a screen reader says the chosen one (its option's name) as the
  // choice moves to it; a quick run of keys says only where it stopped.
  termChosen(state, { index }) {
    const { steps } = state;
    if (steps === null || steps.terms === null) return none(state);
    const chosen = Math.max(0, Math.min(TermCount - 1, index));
    const next = chosen === steps.chosen ? state : { ...state, steps: { ...steps, chosen } };
    return { state: next, effects: [focus('terms')] };
  },
};
