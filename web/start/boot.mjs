// The console's script: the module, the example and the program's own
// words, which the build puts into the page's data blocks, and the page
// at work. It runs once the first frame is drawn (first.mjs puts it into
// the document then), and takes from the first script the page's words
// and what the user did before.
import { element } from '../document/dom.mjs';
import { compileModule } from '../program/module.mjs';
import { startPage } from './page.mjs';

// The page at work; APP, the installed app's own part, or null: its
// words (texts(texts) -> the page's words with its own), and its
// effects and bind(dispatch, texts), which binds its worker.
export function boot(app) {
  const { early } = window.pageStart;
  const texts = app ? app.texts(window.pageStart.texts) : window.pageStart.texts;
  const { held, before } = early();
  const { example, words } = JSON.parse(element('page-data').textContent);
  startPage({ compiled: compileModule(element('module').textContent), exampleText: example, texts, words,
    early: { held, before, field: element('line').value },
    app: app ? { effects: app.effects, bind: (dispatch) => app.bind(dispatch, texts) } : null });
}
