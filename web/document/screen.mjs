// A narrow or low screen, a phone's among them: one row of buttons, the
// rest behind Další…. The style (page.css) lays the page out by this very
// query, which the build checks.
export const NarrowScreen = '(max-width: 40rem), (max-height: 32rem)';
