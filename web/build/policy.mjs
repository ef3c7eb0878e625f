// How the page's policy lets its module compile, which decides the
// oldest Safari it runs in: 'wasm-unsafe-eval' allows WebAssembly alone
// and no eval() of any text; Safari knows it from version 16 (iOS 16, the
// iPhone 8 and later), and before that refuses WebAssembly under a policy
// without 'unsafe-eval', which would let every browser eval() any text.
// make lint checks that the oldest browsers the page declares
// (lint/web/package.json) agree (lint/web/floor.mjs).
export const scriptSource = "'wasm-unsafe-eval'";
