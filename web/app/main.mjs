// The installed app's script: the page at work, with the app's own words
// and its worker bound.
import { bindApp } from './bind.mjs';
import { AppTexts } from './texts.mjs';
import { boot } from '../boot.mjs';

boot({ texts: (texts) => ({ ...texts, ...AppTexts[texts.lang] }), bind: (dispatch, runner, texts) => bindApp(dispatch, runner, 'sw.js', texts) });
