// The page's style against the oldest browsers it supports (browserslist
// in package.json): a feature that one of them lacks is a finding, unless
// the rule that uses it says what those browsers get instead.
import { readFileSync } from 'node:fs';

const { browserslist } = JSON.parse(readFileSync(new URL('package.json', import.meta.url), 'utf8'));

export default {
  plugins: ['stylelint-no-unsupported-browser-features'],
  rules: {
    'plugin/no-unsupported-browser-features': [true, {
      browsers: browserslist,
      severity: 'error',
      ignore: [
        // The page gives overflow one keyword, which every engine has;
        // what Safari 15 lacks is the two-value form and clip.
        'css-overflow',
        // ui-monospace and system-ui lead lists of fonts that every
        // system has.
        'extended-system-fonts',
      ],
    }],
  },
};
