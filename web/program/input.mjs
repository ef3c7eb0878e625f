// The program's standard input in the page: what the user types, line by
// line as a console in line mode gives it, or a file's bytes as they are.
// Neither copies what waits: a read takes a view of the next bytes, so a
// line or a file of n bytes costs time in proportion to n.

const Nothing = new Uint8Array(0);
const LineFeed = 10;
const CarriageReturn = 13;
const FilePiece = 1 << 20;  // a file is read this much at a time, and two pieces at most are held
const HeadLength = 64;  // bytes kept of the start of the line that a file's read took from

// How many bytes at the start of BYTES are whole empty lines: line feeds,
// each alone or after a carriage return.
function emptyLines(bytes) {
  let at = 0;
  for (;;) {
    if (bytes[at] === LineFeed) at += 1;
    else if (bytes[at] === CarriageReturn && bytes[at + 1] === LineFeed) at += 2;
    else return at;
  }
}

// What take() gives when the input cannot be read: the program's read fails.
export const ReadFailed = Symbol('the input cannot be read');

// Typed lines, each as sent. A read takes at most one line, as from a
// terminal; with no line there it waits, and once the input is ended it
// gets nothing. `last` is the number of the line that the latest read
// took from, counted from 0 in the order sent; onLine(number) is told
// when a read begins to take a line.
export class TypedInput {
  constructor(onLine = () => {}) {
    this.isFile = false;
    this.onLine = onLine;
    this.lines = [];
    this.head = 0;  // the first line not yet taken whole
    this.offset = 0;  // how much of it is taken
    this.passed = 0;  // lines taken whole and let go, before lines[0]
    this.last = -1;
    this.ended = false;
    this.wake = null;
  }

  send(bytes) {
    if (bytes.length > 0) this.lines.push(bytes);
    this.notify();
  }

  end() {
    this.ended = true;
    this.notify();
  }

  take(max) {
    if (this.head === this.lines.length) return this.ended ? Nothing : null;
    const line = this.lines[this.head];
    const window = line.subarray(this.offset, this.offset + max);
    const lineFeed = window.indexOf(LineFeed);
    const taken = lineFeed < 0 ? window : window.subarray(0, lineFeed + 1);
    this.last = this.passed + this.head;
    if (this.offset === 0) this.onLine(this.last);
    this.offset += taken.length;
    if (this.offset === line.length) {
      this.head += 1;
      this.offset = 0;
      // Lines taken are let go, in one step once they are half of the queue.
      if (this.head >= 64 && this.head * 2 >= this.lines.length) {
        this.lines = this.lines.slice(this.head);
        this.passed += this.head;
        this.head = 0;
      }
    }
    return taken;
  }

  ready() {
    if (this.head < this.lines.length || this.ended) return Promise.resolve();
    return new Promise((resolve) => {
      this.wake = resolve;
    });
  }

  notify() {
    const wake = this.wake;
    this.wake = null;
    if (wake) wake();
  }

  release() {
    this.lines = [];
    this.head = 0;
  }
}

// Whether this engine's stream of a Blob reads into buffers of the page's
// own, asked of an empty Blob once: a stream of the file itself, once
// made, starts reading it.
let byobStreams = null;
function streamsIntoOwnBuffers() {
  if (byobStreams === null) {
    try {
      new Blob().stream().getReader({ mode: 'byob' }).cancel();
      byobStreams = true;
    } catch {
      byobStreams = false;
    }
  }
  return byobStreams;
}

// A file (any Blob) as the standard input: its bytes, then its end. It is
// read a piece at a time, the next piece while the program takes this
// one, so that a file of any size holds little memory. Where the engine's
// stream of a Blob reads into buffers of the page's own (a BYOB reader),
// two buffers serve in turn and no piece is allocated anew; elsewhere
// (WebKit) each piece is a slice of the Blob, which its stream would read
// whole before giving anything. A read waits only when the
// program is quicker than the file. `given` and `size` tell how far the
// program has read. A read takes at most one line that holds anything,
// as from typed input, or a run of empty lines, so that `last` is the
// number of the line that the latest read took from, counted from 0, and
// lastLineStart() its start, as text.
export class FileInput {
  constructor(blob) {
    this.isFile = true;
    this.size = blob.size;
    // The Blob stays while it is read: Chromium's stream of a Blob that
    // was collected meanwhile can stall for good.
    this.source = blob;
    if (streamsIntoOwnBuffers()) {
      this.reader = blob.stream().getReader({ mode: 'byob' });
    } else {
      this.blob = blob;
      this.requested = 0;  // bytes of the file asked for so far
    }
    this.pieceStart = 0;
    this.piece = Nothing;
    this.offset = 0;
    this.spare = null;  // the buffer of the piece taken, to be read into again
    this.next = null;  // the piece after this one, once it is read
    this.pending = null;  // its read, while it lasts
    this.failure = null;
    this.released = false;
    this.last = -1;
    this.lineStart = true;  // the next byte begins a line
    this.head = [];  // the first bytes of the line last begun
    this.readNext();
  }

  lastLineStart() {
    // A byte-order mark stays: it is why such a line's number is unread.
    const text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(Uint8Array.from(this.head));
    return text.replace(/\r?\n$/, '');
  }

  get given() {
    return this.pieceStart + this.offset;
  }

  readNext() {
    let reading;
    if (this.reader) {
      const into = new Uint8Array(this.spare ?? new ArrayBuffer(FilePiece));
      reading = this.reader.read(into).then(({ value, done }) => (done ? null : value));
    } else if (this.blob && this.requested < this.size) {
      const start = this.requested;
      this.requested = Math.min(this.size, start + FilePiece);
      reading = this.blob.slice(start, this.requested).arrayBuffer().then((buffer) => new Uint8Array(buffer));
    } else {
      return;
    }
    this.spare = null;
    this.pending = reading.then(
      (piece) => {
        this.pending = null;
        if (!piece || this.released) return;
        if (piece.length > 0) this.next = piece;
        else {
          this.spare = piece.buffer;
          this.readNext();
        }
      },
      (failure) => {
        this.pending = null;
        this.failure = failure;
      },
    );
  }

  take(max) {
    if (this.offset === this.piece.length) {
      if (this.next) {
        this.pieceStart += this.piece.length;
        if (this.reader && this.piece !== Nothing) this.spare = this.piece.buffer;
        this.piece = this.next;
        this.offset = 0;
        this.next = null;
        this.readNext();
      } else if (this.pending) {
        return null;
      } else if (this.failure) {
        return ReadFailed;
      } else {
        return Nothing;
      }
    }
    const window = this.piece.subarray(this.offset, this.offset + max);
    // Empty lines go many to a read, as from the system (the program
    // passes over them, and no number can be wrong on one); a line with
    // anything on it goes alone, so that a typo's line is known.
    const empty = this.lineStart ? emptyLines(window) : 0;
    if (empty > 0) {
      for (let at = 0; at < empty; ++at) if (window[at] === LineFeed) this.last += 1;
      this.head = [];
      this.offset += empty;
      return window.subarray(0, empty);
    }
    const lineFeed = window.indexOf(LineFeed);
    const taken = lineFeed < 0 ? window : window.subarray(0, lineFeed + 1);
    if (this.lineStart) {
      this.last += 1;
      this.head = [];
    }
    if (this.head.length < HeadLength) this.head.push(...taken.subarray(0, HeadLength - this.head.length));
    this.lineStart = lineFeed >= 0;
    this.offset += taken.length;
    return taken;
  }

  ready() {
    return this.pending ?? Promise.resolve();
  }

  // Once the run is over, nothing of the file is kept, nor read further.
  release() {
    this.released = true;
    this.reader?.cancel().catch(() => {});
    this.reader = null;
    this.blob = null;
    this.source = null;
    this.piece = Nothing;
    this.offset = 0;
    this.next = null;
    this.spare = null;
  }
}
