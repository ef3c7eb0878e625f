// The page's own words in the reader's language.
import { ControlWords } from '../texts/controls.mjs';
import { element, write } from './dom.mjs';

// The page's words, written before the first frame; the help names a
// phone's buttons where there is no keyboard to press Ctrl on, and
// follows a change of screen. The build wrote the words of one language
// into the markup (its lang), so a page in that language, on a screen
// with a keyboard, is drawn as it came.
export function showWords(texts, touch) {
  const other = texts.lang !== document.documentElement.lang;
  if (other) {
    document.documentElement.lang = texts.lang;
    document.title = texts.title;
    write(element('title'), texts.title);
    element('transcript').setAttribute('aria-label', texts.transcript);
    write(element('line-label'), texts.line);
    element('progress').setAttribute('aria-label', texts.progress);
    write(element('status'), texts.waiting);
    for (const [id, word] of Object.entries(ControlWords)) {
      // (Of the app's own controls, the app's script sets the words.)
      if (element(id) && texts[word]) write(element(id), texts[word]);
    }
  }
  const showHelp = () => write(element('help'), touch.matches ? texts.touchHelp : texts.help);
  if (other || touch.matches) showHelp();
  touch.addEventListener?.('change', showHelp);
}
