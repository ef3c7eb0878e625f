// The page's controls, each by its id, with the page's word (texts.mjs)
// that names it where no state names it otherwise.
export const ControlWords = {
  send: 'send', fix: 'fix', stop: 'stop', save: 'save', again: 'again', 'table-toggle': 'table', end: 'end',
  open: 'open', example: 'example', 'save-input': 'saveInput', 'more-toggle': 'more', compute: 'compute',
  print: 'print', switch: 'appSwitch', 'share-link': 'shareLink', 'steps-toggle': 'steps', 'guide-toggle': 'guideOpen',
};
