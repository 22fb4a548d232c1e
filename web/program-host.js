// Runs one program module over a folder held in memory; the page and
// scripts/run-wasm both run every program through here, so what the tests
// run is what the page runs.
//
//   runProgram(factory, wasmModule, options) -> Promise of
//     { status, files, error }
//   factory      the module's loader (NAME_module)
//   wasmModule   its compiled WebAssembly.Module (compiled once, run often)
//   options.files         Map of path -> Uint8Array, null for a folder, or
//                         { link: TARGET } for a symbolic link (paths relative
//                         to the program's folder, "/" between parts; TARGET
//                         as the link holds it)
//   options.args          the program's arguments
//   options.readConsole(size)       -> Promise of a Uint8Array (empty at the
//                                      end of input) or null on an error
//   options.writeConsole(fd, bytes) -> true when written
//   options.writeConsoleUnicode(fd, text) -> true when written; given by a
//                         console that shows Unicode (the page's), for the
//                         characters CP866 lacks that prepare_text shows
//   options.consoleTypesUtf8  true for a terminal that hands typed text over
//                         as UTF-8 while it shows CP866 (the page's)
//
// `files` of the result is the folder as the program left it; `error` is set
// when the program ended by a fault rather than by exit (status is then 134,
// as for an aborted native program).
(function (root, makeHost) {
  if (typeof module === "object" && module.exports) module.exports = makeHost();
  else root.ProgramHost = makeHost();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const kFolder = "/work";

  function isLink(entry) {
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
          // FS.readlink would give the path the link resolves to; the
          // file system's own call gives what the link holds.
          const node = FS.lookupPath(kFolder + "/" + path).node;
          files.set(path, { link: node.node_ops.readlink(node) });
        }
      }
    };
    visit("");
    return files;
  }

  function runProgram(factory, wasmModule, options) {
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
        readConsole: options.readConsole,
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

  // A rejected wait of a program that called exit() reaches the global
  // handler as an ExitStatus (Asyncify resumes from a promise); that is an
  // ordinary end, already reported.
  function isExitStatus(reason) {
    return reason !== null && typeof reason === "object" && reason.name === "ExitStatus";
  }

  return { runProgram, isExitStatus, isLink };
});
