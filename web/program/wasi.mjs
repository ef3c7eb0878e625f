// The little of WASI (preview 1) that the program asks for, over the
// page's console: its arguments, the three standard streams and the end
// of the process. A read that finds no line waits: the module is built
// with binaryen's Asyncify, so the read unwinds the program's call stack
// into the module's pause area, the page waits for the user's line, and
// the stack is wound back into the same read, which then returns it.
// Asyncify is plain WebAssembly, so every browser runs it, Safari too.
// A read also pauses the program when it has run for a slice of time, so
// that a long run gives the browser its main thread back between slices.

import { ReadFailed } from './input.mjs';

const Success = 0;
const BadDescriptor = 8;
const IoError = 29;
const NotSupported = 58;
const CharacterDevice = 2;
const RegularFile = 4;
const Rewinding = 2;
const PauseAreaSize = 4096;
const SliceMilliseconds = 20;  // the longest the program runs before the page's other work
const ReadsBetweenClocks = 256;

// The next task of the event loop, after whatever else waits (a frame, a
// click): sooner than setTimeout, which waits at least 4 ms once nested.
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// The instance, made at once where the engine allows it; an engine that
// refuses a large module on the main thread (a RangeError) makes it in
// the background.
async function instantiate(module, imports) {
  try {
    return new WebAssembly.Instance(module, imports);
  } catch (failure) {
    if (!(failure instanceof RangeError)) throw failure;
    return WebAssembly.instantiate(module, imports);
  }
}

const aborted = (signal) =>
  new Promise((resolve) => {
    if (signal.aborted) resolve();
    else signal.addEventListener('abort', () => resolve(), { once: true });
  });

// How the program ends: proc_exit unwinds the module by this throw.
export class ProgramExit {
  constructor(code) {
    this.code = code;
  }
}

// Runs the compiled module once, to its end; resolves to its exit code,
// or to null once the signal is aborted (the program is then dropped
// wherever it stood).
//   input:  { isFile, take(max) -> Uint8Array (empty at the end), null
//             (nothing yet) or ReadFailed, ready() -> Promise once take
//             has something }
//   output, error: (bytes) => void, each write as the program makes it
//   onWait: () => void, each time the program waits for a typed line
//   signal: an AbortSignal
export async function runProgram(module, { args, input, output, error, onWait, signal }) {
  let instance = null;
  let resume = null;  // what the paused program waits for
  // A slice starts only in a task of its own: after the page gave the
  // browser its thread back, or after an event gave the program a line.
  // A file's next piece may come in the same task, which goes on.
  let sliceEnd = 0;
  const startSlice = () => {
    sliceEnd = performance.now() + SliceMilliseconds;
  };
  startSlice();
  let readsToClock = ReadsBetweenClocks;
  const memory = () => instance.exports.memory.buffer;
  // Views of the memory, made again only when it grows (which detaches
  // the old buffer): a read at every 128 bytes of a long line makes none.
  let viewed = null;
  let dataView = null;
  let byteView = null;
  const view = () => {
    if (memory() !== viewed) {
      viewed = memory();
      dataView = new DataView(viewed);
      byteView = new Uint8Array(viewed);
    }
    return dataView;
  };
  const encoder = new TextEncoder();
  const encodedArgs = args.map((arg) => encoder.encode(`${arg}\0`));

  // The i-th piece of an iovec array: where it starts, and its length.
  const pieceBase = (dv, iovs, i) => dv.getUint32(iovs + 8 * i, true);
  const pieceLength = (dv, iovs, i) => dv.getUint32(iovs + 8 * i + 4, true);


  const imports = {
    args_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, encodedArgs.length, true);
      view().setUint32(sizePtr, encodedArgs.reduce((sum, arg) => sum + arg.length, 0), true);
      return Success;
    },
    args_get(argvPtr, bufferPtr) {
      let at = bufferPtr;
      encodedArgs.forEach((arg, i) => {
        view().setUint32(argvPtr + 4 * i, at, true);
        new Uint8Array(memory(), at, arg.length).set(arg);
        at += arg.length;
      });
      return Success;
    },
    fd_fdstat_get(fd, statPtr) {
      if (fd < 0 || fd > 2) return BadDescriptor;
      new Uint8Array(memory(), statPtr, 24).fill(0);
      // The page is the program's console; an opened file is its input.
      view().setUint8(statPtr, fd === 0 && input.isFile ? RegularFile : CharacterDevice);
      return Success;
    },
    fd_read(fd, iovs, count, readPtr) {
      const exports = instance.exports;
      if (exports.asyncify_get_state() === Rewinding) exports.asyncify_stop_rewind();
      if (fd !== 0) return BadDescriptor;
      // Park the call stack until the promise settles; the read is then
      // made again from its start.
      const pause = (until) => {
        const area = exports.rovnice_pause_area.value;
        view().setUint32(area, area + 8, true);
        view().setUint32(area + 4, area + PauseAreaSize, true);
        exports.asyncify_start_unwind(area);
        resume = until;
        return Success;
      };
      if (--readsToClock === 0) {
        readsToClock = ReadsBetweenClocks;
        if (performance.now() >= sliceEnd) return pause(nextTask().then(startSlice));
      }
      const dv = view();
      let room = 0;
      for (let i = 0; i < count; ++i) room += pieceLength(dv, iovs, i);
      const bytes = input.take(room);
      if (bytes === ReadFailed) return IoError;
      if (bytes === null) {
        // The file's next piece not yet read, or nothing typed yet.
        if (input.isFile) return pause(input.ready());
        onWait();
        return pause(input.ready().then(startSlice));
      }
      let done = 0;
      for (let i = 0; i < count && done < bytes.length; ++i) {
        const part = bytes.subarray(done, done + pieceLength(dv, iovs, i));
        byteView.set(part, pieceBase(dv, iovs, i));
        done += part.length;
      }
      dv.setUint32(readPtr, done, true);
      return Success;
    },
    fd_write(fd, iovs, count, writtenPtr) {
      if (fd !== 1 && fd !== 2) return BadDescriptor;
      const dv = view();
      let written = 0;
      for (let i = 0; i < count; ++i) {
        const length = pieceLength(dv, iovs, i);
        (fd === 1 ? output : error)(new Uint8Array(memory(), pieceBase(dv, iovs, i), length).slice());
        written += length;
      }
      dv.setUint32(writtenPtr, written, true);
      return Success;
    },
    poll_oneoff() {
      return NotSupported;  // the page's reads never say EAGAIN, so nothing waits this way
    },
    proc_exit(code) {
      throw new ProgramExit(code);
    },
  };

  instance = await instantiate(module, { wasi_snapshot_preview1: imports });
  const exports = instance.exports;
  const stopped = aborted(signal);
  for (;;) {
    if (signal.aborted) return null;
    try {
      exports._start();
    } catch (caught) {
      if (caught instanceof ProgramExit) return caught.code;
      throw caught;
    }
    if (resume === null) return 0;
    exports.asyncify_stop_unwind();
    await Promise.race([resume, stopped]);
    resume = null;
    if (signal.aborted) return null;
    exports.asyncify_start_rewind(exports.rovnice_pause_area.value);
  }
}
