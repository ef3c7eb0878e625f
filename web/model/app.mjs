// The installed app's decisions: a new version fetched while this page
// runs the one before, which says so and reloads only when asked; the
// address gone; the display it runs in.
import { none, say } from './state.mjs';

export const AppCases = {
  appVersionReady(state, { version }, { texts }) {
    if (state.app.ready === version) return none(state);
    const next = { ...state, app: { ...state.app, ready: version } };
    return { state: next, effects: say([texts.appReady(version)]) };
  },
  appGone(state, message, { texts }) {
    if (state.app.gone) return none(state);
    return { state: { ...state, app: { ...state.app, gone: true } }, effects: say([texts.appGone]) };
  },
  displayChanged(state, { standalone, share }) {
    return none({ ...state, display: { ...state.display, standalone, share } });
  },
};
