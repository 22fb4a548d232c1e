// Runs one program module over a folder held in memory. The page, the
// page's panels, scripts/run-wasm and the tests' run_many all run every
// program through here, so what the tests run is what the page runs.
//
//   runProgram(factory, wasmModule, options) -> Promise of { status, files, error }
//   factory      the module's loader (NAME_module)
//   wasmModule   its compiled WebAssembly.Module (compiled once, run often)
//   options.files   Map of path -> Uint8Array, null for a folder, or
//                   { link: TARGET } for a symbolic link (paths relative to
//                   the program's folder, "/" between parts; TARGET as the
//                   link holds it)
//   options.args    the program's arguments
//   options.input   the ConsoleInput the program reads its console from
//   options.writeConsole(fd, bytes) -> true when written
//   options.writeConsoleUnicode(fd, text) -> true when written; given by a
//                   console that shows Unicode (the page's), for the
//                   characters CP866 lacks that prepare_text shows
//   options.consoleTypesUtf8  true for a terminal that hands typed text over
//                   as UTF-8 while it shows CP866 (the page's)
//
// `files` of the result is the folder as the program left it; `error` is set
// when the program ended by a fault rather than by exit (status is then 134,
// as for an aborted native program).

const kFolder = "/work";

// What a program reads from its console: chunks of bytes given in order, then
// the end of input (or a failure, which a read reports as null). A read waits
// while nothing is given and the input has not ended.
export class ConsoleInput {
  #chunks = [];
  #ended = false;
  #failed = false;
  #wake = null;
  waits = 0;  // how many reads have had to wait, the dialogue's turns
  onWait = null;  // called when a read starts to wait: the program asks

  // bytes of length 0 ends the input for one read, as Ctrl-D does at a console.
  give(bytes) {
    this.#chunks.push(bytes);
    this.#resume();
  }

  end() {
    this.#ended = true;
    this.#resume();
  }

  fail() {
    this.#failed = true;
    this.end();
  }

  get waiting() {
    return this.#wake !== null;
  }

  async read(size) {
    while (this.#chunks.length === 0 && !this.#ended) {
      ++this.waits;
      if (this.onWait) this.onWait();
      await new Promise((resume) => (this.#wake = resume));
    }
    if (this.#chunks.length === 0) return this.#failed ? null : new Uint8Array(0);
    const first = this.#chunks[0];
    if (first.length <= size) {
      this.#chunks.shift();
      return first;
    }
    this.#chunks[0] = first.subarray(size);
    return first.subarray(0, size);
  }

  #resume() {
    const wake = this.#wake;
    this.#wake = null;
    if (wake) wake();
  }
}

// An input that holds the whole of bytes and then ends.
export function wholeInput(bytes) {
  const input = new ConsoleInput();
  if (bytes.length > 0) input.give(bytes);
  input.end();
  return input;
}

export function isLink(entry) {
  return entry !== null && typeof entry === "object" && typeof entry.link === "string";
}

function fill(FS, files) {
  FS.mkdir(kFolder);
  // Folders first, shortest first, so that every parent exists.
  const paths = Array.from(files.keys()).sort((a, b) => a.split("/").length - b.split("/").length);
  for (const path of paths) {
    if (files.get(path) === null) FS.mkdir(kFolder + "/" + path);
  }
  for (const path of paths) {
    const entry = files.get(path);
    if (entry !== null && !isLink(entry)) FS.writeFile(kFolder + "/" + path, entry);
  }
  for (const path of paths) {
    const entry = files.get(path);
    if (isLink(entry)) FS.symlink(entry.link, kFolder + "/" + path);
  }
  FS.chdir(kFolder);
}

function snapshot(FS, fileBytes) {
  const files = new Map();
  const visit = (relative) => {
    const absolute = relative === "" ? kFolder : kFolder + "/" + relative;
    for (const name of FS.readdir(absolute)) {
      if (name === "." || name === "..") continue;
      const path = relative === "" ? name : relative + "/" + name;
      const mode = FS.lstat(kFolder + "/" + path).mode;
      if (FS.isDir(mode)) {
        files.set(path, null);
        visit(path);
      } else if (FS.isFile(mode)) {
        files.set(path, fileBytes(kFolder + "/" + path));
      } else if (FS.isLink(mode)) {
        // FS.readlink would give the path the link resolves to; the file
        // system's own call gives what the link holds.
        const node = FS.lookupPath(kFolder + "/" + path).node;
        files.set(path, { link: node.node_ops.readlink(node) });
      }
    }
  };
  visit("");
  return files;
}

export function runProgram(factory, wasmModule, options) {
  return new Promise((resolve) => {
    let ended = false;
    let instance = null;
    const end = (status, error) => {
      if (ended) return;
      ended = true;
      let files = options.files;
      try {
        if (instance) files = snapshot(instance.FS, instance.fileBytes);
      } catch (e) {
        error = error || e;
      }
      resolve({ status, files, error });
    };
    const text = (fd) => (line) => options.writeConsole(fd, new TextEncoder().encode(line + "\n"));
    factory({
      // The loader would fetch the .wasm itself, which under node 18 and
      // later fails (its fetch takes no file paths, and Emscripten 3.1.6
      // predates that); the host always hands over the compiled module.
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then((wasm) => receive(wasm));
        return {};
      },
      writeConsole: options.writeConsole,
      writeConsoleUnicode: options.writeConsoleUnicode,
      readConsole: (size) => options.input.read(size),
      consoleTypesUtf8: options.consoleTypesUtf8 === true,
      print: text(1),
      printErr: text(2),
      onExit: (status) => end(status, null),
      onProgramError: (error) => end(134, error),
      onAbort: (what) => end(134, new Error(String(what))),
      quit: (status, thrown) => {
        // Every exit, and a fault before the first console wait, passes
        // here; a real exit has called onExit already.
        if (!instance || !instance.isExitStatus(thrown)) end(134, thrown);
        throw thrown;
      },
    }).then((module) => {
      instance = module;
      try {
        fill(module.FS, options.files);
        module.startProgram(options.args || []);
      } catch (e) {
        if (!module.isExitStatus(e)) end(134, e);
      }
    }, (error) => end(134, error));
  });
}

// The chunks one after another in one array.
export function joined(chunks) {
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

// Runs a program out of sight with stdin (bytes) as its whole input and
// keeps what it wrote: { status, error, files, stdout, stderr, shown }, where
// stdout and stderr are the bytes of each stream and shown(), when asked
// for by `unicode`, the text of both as a console showing Unicode shows it (CP866
// decoded, and each character CP866 lacks as itself, in the order written).
export async function runCollected(factory, wasmModule, { files, args = [], stdin = new Uint8Array(0),
                                                          unicode = false, consoleTypesUtf8 = false }) {
  const streams = { 1: [], 2: [] };
  const pieces = [];  // what a Unicode console shows, in order
  const result = await runProgram(factory, wasmModule, {
    files,
    args,
    input: wholeInput(stdin),
    writeConsole: (fd, bytes) => {
      // The module reuses its buffer after the call.
      const kept = bytes.slice();
      streams[fd].push(kept);
      if (unicode) pieces.push(kept);
      return true;
    },
    writeConsoleUnicode: unicode ? (fd, text) => pieces.push(text) > 0 : undefined,
    consoleTypesUtf8,
  });
  const decoder = new TextDecoder("ibm866");
  return {
    ...result,
    stdout: joined(streams[1]),
    stderr: joined(streams[2]),
    shown: () => pieces.map((piece) => (typeof piece === "string" ? piece : decoder.decode(piece, { stream: true })))
      .join(""),
  };
}

// A rejected wait of a program that called exit() reaches the global handler
// as an ExitStatus (Asyncify resumes from a promise); that is an ordinary
// end, already reported.
export function isExitStatus(reason) {
  return reason !== null && typeof reason === "object" && reason.name === "ExitStatus";
}
