// What a reload of the tab must not lose, in the tab's own storage: the
// table's cells, the view, and the lines typed into the current run. A
// browser that keeps nothing, or a block too large for it, is told by
// writeKept's false, and the page then asks before it is left.
const Key = 'rovnice';

export function readKept() {
  try {
    const text = window.sessionStorage.getItem(Key);
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

export function writeKept(kept) {
  try {
    window.sessionStorage.setItem(Key, JSON.stringify(kept));
    return true;
  } catch {
    return false;
  }
}
