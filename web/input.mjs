// The program's standard input in the page: what the user types, line by
// line as a console in line mode gives it, or a file's bytes as they are.

// Typed lines. A read takes at most one line, as from a terminal; with no
// line there it waits, and once the input is ended it gets nothing.
export class TypedInput {
  constructor() {
    this.isFile = false;
    this.pending = new Uint8Array(0);
    this.ended = false;
    this.wake = null;
  }

  send(bytes) {
    const joined = new Uint8Array(this.pending.length + bytes.length);
    joined.set(this.pending);
    joined.set(bytes, this.pending.length);
    this.pending = joined;
    this.notify();
  }

  end() {
    this.ended = true;
    this.notify();
  }

  take(max) {
    if (this.pending.length === 0) return this.ended ? new Uint8Array(0) : null;
    const lineFeed = this.pending.indexOf(10);
    const length = Math.min(max, lineFeed < 0 ? this.pending.length : lineFeed + 1);
    const taken = this.pending.slice(0, length);
    this.pending = this.pending.slice(length);
    return taken;
  }

  ready() {
    if (this.pending.length > 0 || this.ended) return Promise.resolve();
    return new Promise((resolve) => {
      this.wake = resolve;
    });
  }

  notify() {
    const wake = this.wake;
    this.wake = null;
    if (wake) wake();
  }
}

// A file as the standard input: its bytes, then its end; never a wait.
export class FileInput {
  constructor(bytes) {
    this.isFile = true;
    this.bytes = bytes;
    this.offset = 0;
  }

  take(max) {
    const taken = this.bytes.slice(this.offset, this.offset + max);
    this.offset += taken.length;
    return taken;
  }

  ready() {
    return Promise.resolve();
  }
}
