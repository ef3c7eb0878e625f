// Postup výpočtu's decisions: the view opened and closed, the terms
// told by the program's code, and a term chosen.
import { focus, keep, none, say } from './state.mjs';
import { TermCount, termSaid } from './terms.mjs';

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
  // A term chosen: its cells marked, and said.
  termChosen(state, { index }, { texts }) {
    const { steps } = state;
    if (steps === null || steps.terms === null) return none(state);
    const chosen = Math.max(0, Math.min(TermCount - 1, index));
    const next = { ...state, steps: { ...steps, chosen } };
    return { state: next, effects: [focus(`term-${chosen}`), ...say([termSaid(texts, steps.terms[chosen])])] };
  },
};
