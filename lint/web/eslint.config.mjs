// The page's scripts against the oldest browsers it supports, which the
// browserslist entry of package.json names: a call that one of them lacks
// is a finding, unless the page tests for it first.
import { readFileSync } from 'node:fs';
import compat from 'eslint-plugin-compat';
import js from '@eslint/js';

const { browserslist } = JSON.parse(readFileSync(new URL('package.json', import.meta.url), 'utf8'));

export default [
  {
    // The page's build runs under node, and is no part of the page.
    files: ['web/build.mjs', 'web/app/icons.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: { process: 'readonly', console: 'readonly', Buffer: 'readonly', AbortController: 'readonly', WebAssembly: 'readonly' },
    },
    rules: js.configs.recommended.rules,
  },
  {
    files: ['web/*.mjs', 'web/app/sw.js'],
    ignores: ['web/build.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: {
        ExampleText: 'readonly', AppWorker: 'readonly', MarkupLanguage: 'readonly', ProgramWords: 'readonly',
        ModuleSize: 'readonly',  // put before the page's script by its build
        self: 'readonly', caches: 'readonly', fetch: 'readonly', Request: 'readonly',  // the app's worker
        window: 'readonly', document: 'readonly', navigator: 'readonly', performance: 'readonly',
        requestAnimationFrame: 'readonly', cancelAnimationFrame: 'readonly', setTimeout: 'readonly',
        URL: 'readonly', Blob: 'readonly', TextEncoder: 'readonly', TextDecoder: 'readonly', DataView: 'readonly', MessageChannel: 'readonly',
        AbortController: 'readonly', WebAssembly: 'readonly', atob: 'readonly', getComputedStyle: 'readonly',
        clearTimeout: 'readonly', queueMicrotask: 'readonly', Node: 'readonly', history: 'readonly', location: 'readonly',
      },
    },
    plugins: { compat },
    rules: {
      ...js.configs.recommended.rules,
      'compat/compat': 'error',
      // The build takes out the line ends, and a semicolon before a brace
      // (compact.mjs), which an empty statement would need.
      semi: ['error', 'always'],
      'no-restricted-syntax': ['error', { selector: 'EmptyStatement', message: 'the build drops a ; before a }' }],
      // Only the consts that nothing assigns to are lets to the build.
      'no-const-assign': 'error',
    },
    settings: { browsers: browserslist, lintAllEsApis: true },
  },
];
