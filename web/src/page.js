// The page: the terminal in which one program at a time holds its dialogue,
// the folder of files the programs read and write, the uploads and their
// conversion, and the two study panels. This module puts them together and
// runs the chosen program; `page` is what an observer of the page (the
// browser test, the timing bench) may follow.
import { PROGRAMS } from "../programs.js";
import { runProgram, isExitStatus } from "./program_host.js";
import { programModule, runQuietly } from "./program_modules.js";
import { mountTerminal } from "./terminal.js";
import { makeFolder, mountFolderTable } from "./folder.js";
import { keptFolder, keepFolder } from "./folder_store.js";
import { mountUploads, checkText } from "./conversion.js";
import { mountTreePanel, TREE_PROGRAMS } from "./tree_panel.js";
import { mountSweepPanel } from "./sweep_panel.js";
import { mountStepsPanel } from "./steps_panel.js";

const cp866 = new TextDecoder("ibm866");
const site = (path) => new URL(path, document.baseURI).href;
const byId = (id) => document.getElementById(id);

const statusLine = byId("status");
const startButton = byId("start");
const programChooser = byId("program");
const argumentsField = byId("arguments");
const argumentsLabel = byId("arguments-label");

const terminal = mountTerminal(byId("terminal"), byId("transcript"));
const folder = makeFolder();
mountFolderTable(document.querySelector("#files tbody"), folder);
mountUploads(byId("upload"), { folder, offers: byId("offers"), reports: byId("reports") });
const trees = mountTreePanel(byId("code-tree"), { layoutUrl: site("d3-hierarchy/d3-hierarchy.min.js") });
const sweep = mountSweepPanel(byId("sweep"), {
  texts: () => folder.names(),
  readText: (name) => folder.get(name),
  checkText,
  runProgram: async (program, stdin, files) => {
    const done = await runQuietly(program, { files, stdin: new TextEncoder().encode(stdin) });
    if (done.error) throw done.error;
    return { status: done.status, stdout: cp866.decode(done.stdout) };
  },
  uPlotUrl: site("uplot/uPlot.esm.js"),
});
const steps = mountStepsPanel(byId("steps"), {
  texts: () => folder.names(),
  readText: (name) => folder.get(name),
  runTrace: async (method, bytes, extra) => {
    const done = await runQuietly("trace_steps",
      { files: new Map([["text.txt", bytes]]), args: [method, "text", ...extra] });
    if (done.error) throw done.error;
    if (done.status !== 0) throw new Error("trace_steps: код выхода " + done.status);
    return new TextDecoder("ascii").decode(done.stdout);
  },
  viewSourceUrl: site("src/trace_view.js"),
});
folder.onChange(() => {
  sweep.refresh();
  steps.refresh();
});

// "run-ended" tells of every run's end, with { program, status, error,
// stdout, stderr, typed, trees }: trees is the promise of the code trees'
// drawing, null when the run has none to draw.
const events = new EventTarget();

// Only prepare_text takes arguments (SOURCE [TARGET] and options); the five
// programs ask for everything in their dialogue.
function showArgumentsField() {
  const wanted = programChooser.value === "prepare_text";
  argumentsField.hidden = !wanted;
  argumentsLabel.hidden = !wanted;
  if (!wanted) argumentsField.value = "";
}

// Laying out and drawing the trees takes milliseconds that the student would
// otherwise wait for the report with, so they are drawn once the page has
// shown the end of the run (the report, the exit status, the folder); a
// hidden page draws no frame, hence the timeout.
const afterNextFrame = () => new Promise((resume) => {
  const timeout = setTimeout(resume, 200);
  requestAnimationFrame(() => setTimeout(() => { clearTimeout(timeout); resume(); }, 0));
});
let runsEnded = 0;
let running = null;  // the console input of the run in progress

function drawTrees(run) {
  const thisRun = ++runsEnded;
  if (!TREE_PROGRAMS.includes(run.program) || run.status !== 0) {
    trees.clear();
    return null;
  }
  // The first answer is the text's name, to which the program appends .txt.
  const caption = run.typed.length > 0 ? run.typed[0] + ".txt" : "";
  // A run that ended before the frame came leaves the drawing to the newer one.
  return afterNextFrame().then(() => {
    if (thisRun === runsEnded) return trees.show(cp866.decode(run.stdout), caption);
  });
}

async function runChosenProgram() {
  const program = programChooser.value;
  const args = argumentsField.value.split(" ").filter((word) => word !== "");
  startButton.disabled = true;
  programChooser.disabled = true;
  statusLine.textContent = "Выполняется " + program;
  const session = terminal.start([program, ...args].join(" "));
  terminal.focus();
  running = session.input;
  try {
    const { factory, wasmModule } = await programModule(program);
    const result = await runProgram(factory, wasmModule, {
      files: folder.copy(),
      args,
      input: session.input,
      writeConsole: session.write,
      writeConsoleUnicode: session.writeUnicode,
      consoleTypesUtf8: true,
    });
    const record = session.finish();
    folder.replace(result.files);
    statusLine.textContent = result.error
      ? program + " прервана ошибкой: " + (result.error.message || result.error)
      : program + " завершилась, код выхода " + result.status;
    const run = { program, status: result.status, error: result.error ? String(result.error) : null, ...record };
    run.trees = drawTrees(run);
    events.dispatchEvent(new CustomEvent("run-ended", { detail: run }));
  } catch (error) {
    session.finish();
    statusLine.textContent = "Не удалось запустить " + program + ": " + error.message;
  } finally {
    running = null;
    startButton.disabled = false;
    programChooser.disabled = false;
  }
}

// A program that calls exit() after a console wait ends inside a resumed
// promise; its ExitStatus is an ordinary end, already reported.
window.addEventListener("unhandledrejection", (event) => {
  if (isExitStatus(event.reason)) event.preventDefault();
});

async function samples() {
  const files = new Map();
  for (const sample of ["english", "russian", "program"]) {
    const response = await fetch(site("samples/" + sample + ".txt"));
    if (response.ok) files.set(sample + ".txt", new Uint8Array(await response.arrayBuffer()));
  }
  return files;
}

async function start() {
  for (const program of PROGRAMS) {
    const option = document.createElement("option");
    option.value = program;
    option.textContent = program;
    programChooser.appendChild(option);
  }
  programChooser.addEventListener("change", showArgumentsField);
  showArgumentsField();
  // The folder as the last visit left it, or the samples alone on the
  // first visit; "Очистить папку" takes it back to the samples.
  folder.replace((await keptFolder()) || (await samples()));
  keepFolder(folder);
  // (the table is busy until the samples are back; the button keeps the focus)
  byId("clear-folder").addEventListener("click", async () => {
    byId("files").setAttribute("aria-busy", "true");
    try {
      folder.replace(await samples());
    } finally {
      byId("files").removeAttribute("aria-busy");
    }
  });
  startButton.addEventListener("click", runChosenProgram);
  startButton.disabled = false;
  statusLine.textContent = "Выберите программу и нажмите «Запустить»";
}

export const page = {
  terminal: terminal.xterm,
  folder,
  events,
  // The console input of the run in progress, null between runs.
  input: () => running,
  ready: start(),
};
