// The page's scripts against the oldest browsers it supports, which the
// browserslist entry of package.json names: a call that one of them lacks
// is a finding, unless the page tests for it first. And the page's
// layers: the decisions (web/model/) touch no document, window, timer,
// storage or WebAssembly, and import nothing that does.
import { readFileSync } from 'node:fs';
import compat from 'eslint-plugin-compat';
import js from '@eslint/js';

const { browserslist } = JSON.parse(readFileSync(new URL('package.json', import.meta.url), 'utf8'));

// What a browser gives a page's script beyond the language itself.
const Browser = Object.fromEntries([
  'window', 'document', 'navigator', 'performance', 'requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout',
  'clearTimeout', 'queueMicrotask', 'MessageChannel', 'URL', 'Blob', 'File', 'TextEncoder', 'TextDecoder',
  'AbortController', 'WebAssembly', 'atob', 'getComputedStyle', 'Node', 'history', 'location', 'fetch',
  'sessionStorage', 'localStorage', 'ResizeObserver',
].map((name) => [name, 'readonly']));
const Worker = { self: 'readonly', caches: 'readonly', fetch: 'readonly', Request: 'readonly', URL: 'readonly' };
const Node = { process: 'readonly', console: 'readonly', Buffer: 'readonly', AbortController: 'readonly',
  WebAssembly: 'readonly', TextEncoder: 'readonly', TextDecoder: 'readonly', URL: 'readonly', performance: 'readonly',
  MessageChannel: 'readonly', atob: 'readonly' };

// What the decisions may not reach: the document and the window, time,
// the storage, the program.
const Impure = ['window', 'document', 'navigator', 'performance', 'requestAnimationFrame', 'cancelAnimationFrame',
  'setTimeout', 'clearTimeout', 'setInterval', 'queueMicrotask', 'MessageChannel', 'WebAssembly', 'sessionStorage',
  'localStorage', 'history', 'location', 'fetch', 'getComputedStyle', 'Date'];
const OtherLayers = ['document', 'effects', 'program', 'start', 'app', 'build'].map((layer) => `../${layer}/*`);

export default [
  {
    // The page's build runs under node, and is no part of the page.
    files: ['web/build/*.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: Node },
    rules: js.configs.recommended.rules,
  },
  {
    files: ['web/**/*.mjs'],
    ignores: ['web/build/*.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: Browser },
    plugins: { compat },
    rules: { ...js.configs.recommended.rules, 'compat/compat': 'error' },
    settings: { browsers: browserslist, lintAllEsApis: true },
  },
  {
    files: ['web/app/sw.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: Worker },
    plugins: { compat },
    rules: { ...js.configs.recommended.rules, 'compat/compat': 'error' },
    settings: { browsers: browserslist, lintAllEsApis: true },
  },
  {
    files: ['web/model/*.mjs'],
    rules: {
      'no-restricted-globals': ['error', ...Impure.map((name) => ({ name, message: 'the decisions are pure: a message brings what they need' }))],
      'no-restricted-imports': ['error', { patterns: [{ group: OtherLayers, message: 'the decisions import only the pure model and the texts' }] }],
    },
  },
];
