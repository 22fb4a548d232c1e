// The page: a terminal in which one program at a time holds its dialogue,
// and the folder of files the programs read and write.
//
// The terminal is xterm.js with the line discipline a console gives: what is
// typed is echoed (the programs never echo) and handed to the program a line
// at a time, on Enter, as UTF-8, as a Linux terminal does, so a Cyrillic name
// opens the file of that name; Backspace takes back a character, and Ctrl-D
// ends the input (at the start of a line) or hands over the line so far.
// The programs write CP866, which the page decodes itself.
"use strict";

const folder = new Map();  // name -> Uint8Array, kept while the page is open
const compiled = new Map();  // program -> Promise of { factory, wasmModule }

// The programs print lines of up to 80 columns, so the terminal keeps 80
// columns on every screen (a reflowed table would be unreadable). On a phone
// the font gets smaller, and what still does not fit scrolls sideways inside
// the terminal's box (kit.css) rather than widening the page.
// 80 columns of 13 px fit a tablet held upright (768 px) and a phone on its
// side; a phone upright scrolls even at 11 px.
const kPhoneScreen = window.matchMedia("(max-width: 480px)");
const kTabletScreen = window.matchMedia("(max-width: 800px)");
const fontSizeForScreen = () => (kPhoneScreen.matches ? 11 : kTabletScreen.matches ? 13 : 15);
const terminal = new Terminal({ convertEol: true, cursorBlink: true, cols: 80, rows: 24, scrollback: 5000,
                                fontSize: fontSizeForScreen() });
terminal.open(document.getElementById("terminal"));
for (const screen of [kPhoneScreen, kTabletScreen]) {
  screen.addEventListener("change", () => (terminal.options.fontSize = fontSizeForScreen()));
}

const statusLine = document.getElementById("status");
const startButton = document.getElementById("start");
const programChooser = document.getElementById("program");
const argumentsField = document.getElementById("arguments");
const argumentsLabel = document.getElementById("arguments-label");

// Only prepare_text takes arguments (SOURCE [TARGET] and options); the five
// programs ask for everything in their dialogue.
function showArgumentsField() {
  const wanted = programChooser.value === "prepare_text";
  argumentsField.hidden = !wanted;
  argumentsLabel.hidden = !wanted;
  if (!wanted) argumentsField.value = "";
}
programChooser.addEventListener("change", showArgumentsField);

// --- The console of the running program ------------------------------------

const console866 = {
  running: false,
  line: "",          // typed, not yet handed over
  pending: [],       // Uint8Arrays handed over, not yet read; an empty one is the end of input
  waiting: null,     // the program's read, waiting for input
  waits: 0,          // how many times a read has waited (the browser test follows the dialogue by it)
  decoders: [new TextDecoder("ibm866"), new TextDecoder("ibm866"), new TextDecoder("ibm866")],
  output: [[], [], []],  // every byte written to standard output and error, for the record
  typed: [],         // the lines handed over, for the record (the code tree names its text by the first)

  start() {
    this.running = true;
    this.line = "";
    this.pending = [];
    this.output = [[], [], []];
    this.typed = [];
  },

  handOver(bytes) {
    this.pending.push(bytes);
    if (this.waiting) {
      const resume = this.waiting;
      this.waiting = null;
      resume();
    }
  },

  type(data) {
    if (!this.running) return;
    for (const c of data) {
      if (c === "\r" || c === "\n") {
        terminal.write("\r\n");
        this.typed.push(this.line);
        this.handOver(new TextEncoder().encode(this.line + "\n"));
        this.line = "";
      } else if (c === "\x7f" || c === "\b") {
        if (this.line.length > 0) {
          this.line = Array.from(this.line).slice(0, -1).join("");
          terminal.write("\b \b");
        }
      } else if (c === "\x04") {
        this.handOver(new TextEncoder().encode(this.line));  // empty: the end of input
        this.line = "";
      } else if (c >= " " && c !== "\x7f") {
        this.line += c;
        terminal.write(c);
      }
    }
  },

  async read(size) {
    while (this.pending.length === 0) {
      ++this.waits;
      await new Promise((resume) => (this.waiting = resume));
    }
    const first = this.pending[0];
    if (first.length <= size) {
      this.pending.shift();
      return first;
    }
    this.pending[0] = first.subarray(size);
    return first.subarray(0, size);
  },

  write(fd, bytes) {
    this.output[fd].push(bytes);
    terminal.write(this.decoders[fd].decode(bytes, { stream: true }));
    return true;
  },

  // A character CP866 lacks, shown as itself (prepare_text's report); the
  // record keeps the CP866 bytes alone, as a pipe gets them.
  writeUnicode(fd, text) {
    terminal.write(text);
    return true;
  },
};

terminal.onData((data) => console866.type(data));

// --- Programs --------------------------------------------------------------

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error("не загрузился " + src));
    document.head.appendChild(script);
  });
}

async function compileWasm(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error("не загрузился " + url);
  if (WebAssembly.compileStreaming && (response.headers.get("Content-Type") || "").startsWith("application/wasm")) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());  // a server without the wasm type
}

function programModule(program) {
  if (!compiled.has(program)) {
    compiled.set(program, (async () => {
      const [, wasmModule] = await Promise.all([loadScript(program + ".js"), compileWasm(program + ".wasm")]);
      return { factory: window[program + "_module"], wasmModule };
    })());
  }
  return compiled.get(program);
}

function joined(chunks) {
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

async function runChosenProgram() {
  const program = programChooser.value;
  startButton.disabled = true;
  programChooser.disabled = true;
  statusLine.textContent = "Выполняется " + program;
  terminal.reset();
  terminal.write("\x1b[2m$ " + [program, ...argumentsField.value.split(" ").filter((w) => w !== "")].join(" ") + "\x1b[0m\r\n");
  terminal.focus();
  try {
    const { factory, wasmModule } = await programModule(program);
    console866.start();
    const result = await ProgramHost.runProgram(factory, wasmModule, {
      files: new Map(folder),
      args: argumentsField.value.split(" ").filter((word) => word !== ""),
      readConsole: (size) => console866.read(size),
      writeConsole: (fd, bytes) => console866.write(fd, bytes),
      writeConsoleUnicode: (fd, text) => console866.writeUnicode(fd, text),
      consoleTypesUtf8: true,
    });
    console866.running = false;
    folder.clear();
    for (const [name, bytes] of result.files) if (bytes !== null) folder.set(name, bytes);
    showFolder();
    statusLine.textContent = result.error
      ? program + " прервана ошибкой: " + (result.error.message || result.error)
      : program + " завершилась, код выхода " + result.status;
    window.kit.lastRun = {
      program,
      status: result.status,
      error: result.error ? String(result.error) : null,
      stdout: joined(console866.output[1]),
      stderr: joined(console866.output[2]),
      typed: console866.typed.slice(),
    };
    // The code tree panel (panels.js) draws the tables of this run.
    window.dispatchEvent(new CustomEvent("kit:run-ended", { detail: window.kit.lastRun }));
  } catch (error) {
    statusLine.textContent = "Не удалось запустить " + program + ": " + error.message;
  } finally {
    console866.running = false;
    startButton.disabled = false;
    programChooser.disabled = false;
  }
}

// --- The folder ------------------------------------------------------------

// The file's bytes go into a Blob only when it is downloaded: making one for
// every file on every listing copied megabytes after each run.
function download(name) {
  const url = URL.createObjectURL(new Blob([folder.get(name)], { type: "application/octet-stream" }));
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = name;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function showFolder() {
  window.dispatchEvent(new Event("kit:folder-changed"));
  const body = document.querySelector("#files tbody");
  body.replaceChildren();
  for (const name of Array.from(folder.keys()).sort()) {
    const bytes = folder.get(name);
    const row = body.insertRow();
    row.dataset.name = name;
    row.insertCell().textContent = name;
    row.insertCell().textContent = String(bytes.length);
    const link = document.createElement("a");
    link.textContent = "скачать";
    link.href = "#";
    link.onclick = (event) => {
      event.preventDefault();
      download(name);
    };
    row.insertCell().appendChild(link);
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "удалить";
    remove.className = "delete";
    remove.onclick = () => {
      folder.delete(name);
      showFolder();
    };
    row.insertCell().appendChild(remove);
  }
}

// An upload that prepare_text --check finds not in the programs' form: its
// report (what is wrong and where first), and the conversion when
// prepare_text can mend it (the report then ends in the command that would).
function offerConversion(name, bytes, checkReport) {
  const offer = document.createElement("div");
  offer.className = "offer";
  offer.dataset.name = name;
  const found = document.createElement("pre");
  found.className = "check-report";
  found.textContent = checkReport;
  const mendable = /^Исправить: /m.test(checkReport);
  const text = document.createElement("p");
  text.textContent = mendable
    ? "Программы читают CP866 со строками CR LF не длиннее 255 символов. Перевести файл в этот вид " +
      "(он останется под тем же именем)?"
    : "Этот файл prepare_text не переведёт.";
  const convert = document.createElement("button");
  convert.type = "button";
  convert.className = "convert";
  convert.textContent = "Перевести в CP866 с CR LF";
  convert.onclick = async () => {
    convert.disabled = true;
    const { converted, report } = await convertWithPrepareText(name, bytes);
    if (converted) {
      showConversionReport(name, report);
      offer.remove();
      showFolder();
    } else {
      text.textContent = "Файл " + name + " не переведён: " + report;
      convert.remove();
    }
  };
  const keep = document.createElement("button");
  keep.type = "button";
  keep.className = "keep";
  keep.textContent = "Оставить как есть";
  keep.onclick = () => offer.remove();
  if (mendable) offer.append(found, text, convert, keep);
  else offer.append(found, text, keep);
  document.getElementById("offers").appendChild(offer);
}

// What prepare_text found in a converted file (its encoding, line ends,
// counts, and the characters CP866 lacks, shown themselves, with what took
// their place and where), as it printed it: the student should know what now
// stands in the text, and where.
// Stays until closed; a file converted again replaces its report.
function showConversionReport(name, report) {
  const reports = document.getElementById("reports");
  for (const old of reports.querySelectorAll(".conversion-report")) if (old.dataset.name === name) old.remove();
  const box = document.createElement("div");
  box.className = "conversion-report";
  box.dataset.name = name;
  const title = document.createElement("p");
  title.textContent = "Файл " + name + " переведён в CP866 с CR LF. Отчёт prepare_text:";
  const text = document.createElement("pre");
  text.textContent = report;
  const close = document.createElement("button");
  close.type = "button";
  close.className = "close";
  close.textContent = "Закрыть";
  close.onclick = () => box.remove();
  box.append(title, text, close);
  reports.appendChild(box);
}

// Converts with prepare_text's own module, run out of sight over a folder of
// that one file. Gives { converted, report }: the report is what the program
// printed (decoded from CP866), or what went wrong when nothing was converted.
async function convertWithPrepareText(name, bytes) {
  const converted = "prepare_text-converted.txt";
  try {
    const { factory, wasmModule } = await programModule("prepare_text");
    // The report as the page shows it: the CP866 text decoded, and each
    // character CP866 lacks as itself, in the order written.
    const decoder = new TextDecoder("ibm866");
    let report = "";
    const result = await ProgramHost.runProgram(factory, wasmModule, {
      files: new Map([[name, bytes]]),
      args: [name, converted],
      readConsole: async () => new Uint8Array(0),
      writeConsole: (fd, chunk) => {
        report += decoder.decode(chunk, { stream: true });
        return true;
      },
      writeConsoleUnicode: (fd, text) => {
        report += text;
        return true;
      },
      consoleTypesUtf8: true,  // the upload's name is handed over in UTF-8, as the terminal hands it
    });
    if (result.status !== 0 || !result.files.get(converted)) {
      return { converted: false, report: report.trim() || "код выхода " + result.status };
    }
    folder.set(name, result.files.get(converted));
    // The converted file takes the upload's name, so the report names it so
    // (both the file written and the name to type in the programs).
    const shown = report.split(converted).join(name).split(converted.replace(/\.txt$/, "")).join(name.replace(/\.txt$/, ""));
    return { converted: true, report: shown.replace(/\s+$/, "") };
  } catch (error) {
    return { converted: false, report: error.message };
  }
}

// Runs a program out of sight over a folder of the given files, with stdin
// (bytes) as its whole input: the parameter sweep of panels.js runs the
// coders so. Gives { status, stdout, error }, stdout as bytes.
async function runQuietly(program, stdin, files) {
  const { factory, wasmModule } = await programModule(program);
  const output = [];
  let given = false;
  const result = await ProgramHost.runProgram(factory, wasmModule, {
    files,
    args: [],
    readConsole: async (size) => {
      if (given) return new Uint8Array(0);
      const chunk = stdin.subarray(0, size);
      stdin = stdin.subarray(chunk.length);
      given = stdin.length === 0;
      return chunk;
    },
    writeConsole: (fd, chunk) => {
      if (fd === 1) output.push(chunk.slice());
      return true;
    },
  });
  return { status: result.status, stdout: joined(output), error: result.error };
}

// Whether an upload is in the programs' form, decided by prepare_text --check
// (the same check as on Linux and Windows, with the command quoted for sh).
// Gives { inForm, report }, the report decoded from CP866.
async function checkWithPrepareText(name, bytes) {
  const { factory, wasmModule } = await programModule("prepare_text");
  const decoder = new TextDecoder("ibm866");
  let report = "";
  const result = await ProgramHost.runProgram(factory, wasmModule, {
    files: new Map([[name, bytes]]),
    args: ["--check", name],
    readConsole: async () => new Uint8Array(0),
    writeConsole: (fd, chunk) => {
      report += decoder.decode(chunk, { stream: true });
      return true;
    },
    consoleTypesUtf8: true,
  });
  return { inForm: result.status === 0, report: report.replace(/\s+$/, "") || "код выхода " + result.status };
}

async function addFiles(files) {
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    folder.set(file.name, bytes);
    let check;
    try {
      check = await checkWithPrepareText(file.name, bytes);
    } catch (error) {
      check = { inForm: false, report: "Файл " + file.name + " не проверен: " + error.message };
    }
    if (!check.inForm) offerConversion(file.name, bytes, check.report);
  }
  showFolder();
}

document.getElementById("upload").addEventListener("change", async (event) => {
  await addFiles(event.target.files);
  event.target.value = "";
});

// --- Start -----------------------------------------------------------------

// A program that calls exit() after a console wait ends inside a resumed
// promise; its ExitStatus is an ordinary end, already reported.
window.addEventListener("unhandledrejection", (event) => {
  if (ProgramHost.isExitStatus(event.reason)) event.preventDefault();
});

window.kit = { terminal, folder, console: console866, lastRun: null, ready: false, addFiles, runQuietly,
  checkWithPrepareText };

(async () => {
  for (const program of window.KIT_PROGRAMS) {
    const option = document.createElement("option");
    option.value = program;
    option.textContent = program;
    programChooser.appendChild(option);
  }
  for (const sample of ["english", "russian", "program"]) {
    const response = await fetch("samples/" + sample + ".txt");
    if (response.ok) folder.set(sample + ".txt", new Uint8Array(await response.arrayBuffer()));
  }
  showFolder();
  showArgumentsField();
  startButton.addEventListener("click", runChosenProgram);
  startButton.disabled = false;
  statusLine.textContent = "Выберите программу и нажмите «Запустить»";
  window.kit.ready = true;
})();
