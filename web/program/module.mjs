// The page's module, which the page carries as base64 in a data block
// that no script parser reads: decoded and compiled once, at the start.

// Decoded by the engine where it can.
function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The module is small, so it is compiled at once: sooner than a compile
// in the background, which is kept for an engine that refuses a large
// module on the main thread (with a RangeError). A promise or the
// module; a module that cannot be compiled, as a rejected promise.
export function compileModule(base64) {
  let bytes;
  try {
    bytes = decodeBase64(base64);
    return new WebAssembly.Module(bytes);
  } catch (failure) {
    return failure instanceof RangeError ? WebAssembly.compile(bytes) : Promise.reject(failure);
  }
}
