// The page's first script, in its head. It holds the first frame
// (blocking="render"; it runs, as any module, once the page is parsed)
// only to put the page's words in the reader's language: the build drew
// the program's first words into the page, so that frame waits for
// nothing of the program. The console's own script (start/main.mjs) stands in
// a template, and is compiled and run only once that frame is drawn;
// what the user does until it has started waits for it (early.mjs). An
// engine without that attribute may draw a frame before the words are
// set.
import { showWords } from '../document/words.mjs';
import { pageTexts } from '../texts/page.mjs';
import { holdEarly } from './early.mjs';

const texts = pageTexts(navigator.languages ?? [navigator.language ?? 'cs']);
showWords(texts, window.matchMedia('(pointer: coarse)'));
const early = holdEarly();

// The console's script into the document, with what it takes from here.
const start = () => {
  window.pageStart = { texts, early };
  document.body.append(document.getElementById('console').content.cloneNode(true));
};
// A frame's callbacks come before its drawing, and a task posted from
// them after it. A page that is not shown draws no frame, and starts at
// once.
if (document.visibilityState === 'visible') requestAnimationFrame(() => setTimeout(start));
else start();
