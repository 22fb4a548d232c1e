// The browser build's trace_steps against the browser build's programs, all
// run through scripts/run-wasm: on the samples and on texts of equal counts
// (where the order of ties decides the words), the steps that
// web/src/trace_view.js makes of each trace end with the table, words,
// lengths and figures the program prints (the dictionary and window
// coders' steps with the words of their coded files), and each trace is the
// native build's byte for byte (KIT_NATIVE_DIR).
import assert from "node:assert/strict";
import childProcess from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.join(here, "..", "..");
const view = await import(path.join(repo, "web", "src", "trace_view.js"));
const trees = await import(path.join(repo, "web", "src", "code_trees.js"));
const RUN_WASM = path.join(repo, "scripts", "run-wasm");
const NATIVE = process.env.KIT_NATIVE_DIR;

function run(folder, command, input = "") {
  const done = childProcess.spawnSync(command[0], command.slice(1), { cwd: folder, input, maxBuffer: 64 << 20 });
  assert.equal(done.status, 0, `${command.join(" ")}: ${done.stderr}`);
  return done.stdout;
}

// A text of `counts[i]` times symbol i of the alphabet, shuffled by a seeded
// generator, in lines of 60.
function generatedText(counts, seed) {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .";
  const characters = counts.flatMap((count, at) => new Array(count).fill(alphabet[at]));
  let state = seed;
  for (let at = characters.length - 1; at > 0; at--) {
    state = (state * 1103515245 + 12345) % 2147483648;
    const other = state % (at + 1);
    [characters[at], characters[other]] = [characters[other], characters[at]];
  }
  const lines = [];
  for (let at = 0; at < characters.length; at += 60) lines.push(characters.slice(at, at + 60).join("") + "\r\n");
  return Buffer.from(lines.join(""), "latin1");
}

const TEXTS = [
  ...["english", "russian", "program"].map((name) => [name, fs.readFileSync(path.join(repo, "samples", name + ".txt"))]),
  ["38 symbols once each", generatedText(new Array(38).fill(1), 1)],
  ["5 equal counts", generatedText([7, 7, 7, 7, 7], 2)],
  ["counts 1..3 over 21 symbols", generatedText(Array.from({ length: 21 }, (_, at) => 1 + (at * 7) % 3), 3)],
  ["two symbols", generatedText([3, 1], 4)],
];

function tableRows(table) {
  return table.rows.map((row) => [row.symbol, row.frequency, row.word, row.length]);
}

// Each step list's words where they are completed, and the closing table,
// against the program's printed table.
function assertEndsAsPrinted(trace, printed, what) {
  const steps = view.traceSteps(trace);
  const completed = steps.filter((step) => step.words).map((step) => step.words);
  assert.equal(completed.length, 2, `${what}: the completing step and the closing table`);
  for (const words of completed) {
    assert.deepEqual(trace.sorted.map((row, at) => [row.symbol, row.frequency, words[at], words[at].length]),
      tableRows(printed), what);
  }
  assert.equal(trace.mean[0], printed.meanLength, what);
  assert.ok(steps.every((step) => step.sentence.length > 0), what);
}

test("each trace ends where its program ends, and is the native trace", () => {
  for (const [what, text] of TEXTS) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "trace-steps-"));
    try {
      fs.writeFileSync(path.join(folder, "text.txt"), text);
      const traces = {};
      for (const method of ["huffman", "shannon", "fano", "entropy"]) {
        const json = run(folder, [RUN_WASM, "trace_steps", method, "text"]);
        if (NATIVE) {
          assert.deepEqual(json, run(folder, [path.join(NATIVE, "trace_steps", "trace_steps"), method, "text"]),
            `${what} ${method}: the native trace`);
        }
        traces[method] = JSON.parse(json.toString("ascii"));
      }
      const decoder = new TextDecoder("ibm866");
      const huffman = decoder.decode(run(folder, [RUN_WASM, "huffman_coder"], "text\ncoded\n\n"));
      const shannonFano = decoder.decode(run(folder, [RUN_WASM, "shannon_fano"], "text\n\n"));
      const entropy = decoder.decode(run(folder, [RUN_WASM, "entropy_meter"], "text\n\n"));
      const [huffmanTable] = trees.readCodeTables(huffman);
      const [shannonTable, fanoTable] = trees.readCodeTables(shannonFano);
      assertEndsAsPrinted(traces.huffman, huffmanTable, `${what} huffman`);
      assertEndsAsPrinted(traces.shannon, shannonTable, `${what} shannon`);
      assertEndsAsPrinted(traces.fano, fanoTable, `${what} fano`);
      const kraft = /Неравенство Крафта-МакМиллана: *([0-9.]+)<=1/.exec(huffman);
      assert.ok(kraft && Math.abs(Number(kraft[1]) - traces.huffman.kraft[1]) <= 0.0005, `${what} kraft`);
      assert.ok(shannonFano.includes(`Энтропия исходного файла=${traces.shannon.entropy[0].padStart(10)}`), what);
      // The dictionary coder with a small dictionary, whose replacement walk
      // then runs for most of the text.
      const dictionaryJson = run(folder, [RUN_WASM, "trace_steps", "dictionary", "text", "english", "40"]);
      if (NATIVE) {
        assert.deepEqual(dictionaryJson, run(folder, [path.join(NATIVE, "trace_steps", "trace_steps"), "dictionary",
          "text", "english", "40"]), `${what} dictionary: the native trace`);
      }
      const dictionary = JSON.parse(dictionaryJson.toString("ascii"));
      const coded = decoder.decode(run(folder, [RUN_WASM, "dictionary_coder"], "text\n40\nnone\nnone\n\n"));
      assert.equal(dictionary.phrases.map((phrase) => phrase.word).join(""),
        fs.readFileSync(path.join(folder, "angl.txt"), "latin1").replace(/\r\n/g, ""), `${what} dictionary words`);
      const closing = view.traceSteps(dictionary).at(-1);
      assert.ok(coded.includes(`Коэффициент сжатия данных=${closing.ratio.padStart(10)}%`), `${what} dictionary ratio`);
      // The window coder, every step kept.
      const windowJson = run(folder, [RUN_WASM, "trace_steps", "window", "text", "7", "1", "100000"]);
      if (NATIVE) {
        assert.deepEqual(windowJson, run(folder, [path.join(NATIVE, "trace_steps", "trace_steps"), "window", "text",
          "7", "1", "100000"]), `${what} window: the native trace`);
      }
      const windowTrace = JSON.parse(windowJson.toString("ascii"));
      const windowOutput = decoder.decode(run(folder, [RUN_WASM, "window_coder"], "text\nwindowed\n7\n\n"));
      assert.equal(windowTrace.steps.map((step) => step.written).join(""),
        fs.readFileSync(path.join(folder, "windowed.txt"), "latin1").replace(/\r\n/g, ""), `${what} window words`);
      assert.ok(windowOutput.includes(`Хаффмана=${view.traceSteps(windowTrace).at(-1).ratio.padStart(10)}%`),
        `${what} window ratio`);
      const printedEntropies = [...entropy.matchAll(/Энтропия файла= *([0-9.]+)/g)].map((found) => found[1]);
      const tracedEntropies = view.traceSteps(traces.entropy).filter((step) => step.entropy)
        .map((step) => step.entropy[0]);
      assert.deepEqual(tracedEntropies, printedEntropies, `${what} entropy`);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});

test("a trace that stops says the program's message", () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "trace-steps-"));
  try {
    fs.writeFileSync(path.join(folder, "text.txt"), "AAAA\r\n");
    for (const [method, name, sentence] of [["huffman", "text", /только один символ/], ["fano", "missing", /не найден/]]) {
      const steps = view.traceSteps(JSON.parse(run(folder, [RUN_WASM, "trace_steps", method, name]).toString()));
      assert.equal(steps.length, 1);
      assert.match(steps[0].sentence, sentence);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
