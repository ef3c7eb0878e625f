// The installed app's script: the page at work, with the app's own words,
// its effects and its worker bound.
import { boot } from '../start/boot.mjs';
import { AppTexts } from '../texts/app.mjs';
import { AppEffects, bindApp } from './bind.mjs';

boot({
  texts: (texts) => ({ ...texts, ...AppTexts[texts.lang] }),
  effects: AppEffects,
  bind: (dispatch, texts) => bindApp(dispatch, 'sw.js', texts),
});
