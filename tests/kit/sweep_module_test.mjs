// web/src/sweep.js, the page's sweep, run on the programs of this build
// (KIT_BUILD_DIR) and compared with tools/sweep: the CSV of a sample must be
// the tool's byte for byte, so the page's figures and the tool's cannot part.
import assert from "node:assert/strict";
import { test } from "node:test";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.join(here, "..", "..");
const build = path.resolve(process.env.KIT_BUILD_DIR);
const sweep = await import(path.join(repo, "web", "src", "sweep.js"));

// Runs a native program as the page runs its module: in a folder holding
// only the text, with the answers on standard input.
function nativeRunner(text) {
  return async (program, stdin) => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sweep-module-"));
    try {
      fs.copyFileSync(text, path.join(folder, sweep.TEXT_FILE));
      const done = spawnSync(path.join(build, program, program), [], { cwd: folder, input: stdin });
      return { status: done.status, stdout: new TextDecoder("ibm866").decode(done.stdout) };
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  };
}

function toolCsv(text, language) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "sweep-tool-"));
  try {
    const done = spawnSync(path.join(repo, "tools", "sweep"), [text, "--language", language, "--out", out,
      "--build", build, "--as-is"], { encoding: "utf-8" });
    assert.equal(done.status, 0, done.stderr);
    return fs.readFileSync(path.join(out, "sweep.csv"), "utf-8");
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

test("the CSV of every sample is tools/sweep's", async () => {
  // (sample, the dictionary coder's language for it)
  const cases = [["english", "english"], ["russian", "russian"], ["program", "c"]];
  for (const [sample, language] of cases) {
    const text = path.join(repo, "samples", sample + ".txt");
    let steps = 0;
    const result = await sweep.runSweep({ text: fs.readFileSync(text), language, run: nativeRunner(text),
      onProgress: () => steps++ });
    assert.equal(result.csv, toolCsv(text, language), sample);
    assert.equal(steps, 3 + 50 + (256 - sweep.LANGUAGES[language]), sample);
    assert.equal(result.windows.length, 50);
  }
});

test("the sweep's own reference lines read the text as the dictionary coder does", async () => {
  // Small and capital Cyrillic and Latin letters, C signs, a bare LF, CR CR LF
  // and a byte 26 with text after it, which tools/sweep takes with --as-is.
  const cp866 = (text) => Uint8Array.from([...text].map((character) => {
    const code = character.codePointAt(0);
    if (code >= 0x410 && code <= 0x42f) return code - 0x410 + 128; // А..Я
    if (code >= 0x430 && code <= 0x43f) return code - 0x430 + 160; // а..п
    if (code >= 0x440 && code <= 0x44f) return code - 0x440 + 224; // р..я
    return code;
  }));
  const content = cp866("Съешь же ещё этих мягких булок, да выпей чаю.\r\n" +
    "int main(void) { return x[1] + y->z; } /* Привет */\nвторая строка\r\r\nТРЕТЬЯ 123\r\n" +
    "\u001aпосле конца");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sweep-module-"));
  try {
    const text = path.join(folder, "mixed.txt");
    fs.writeFileSync(text, content);
    for (const language of ["russian", "c"]) {
      const result = await sweep.runSweep({ text: content, language, run: nativeRunner(text) });
      assert.equal(result.csv, toolCsv(text, language), language);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a text not in the programs' form is found where tools/sweep finds it", () => {
  // (text, how many problems) of UTF-8, bare LF, lines over 255 characters
  // and a byte 26 with text after it, alone and together
  const long = "x".repeat(300);
  const cases = [
    ["plain\r\ntext\r\n", 0], ["Привет\r\n", 1], ["one\ntwo\r\n", 1], ["a\r\n" + long + "\r\n", 1],
    ["a\r\nb\u001ac\r\n", 1], ["a\r\nb\r\n\u001a\r\n", 0],
    ["a\rb\r\n\nПривет\n" + long + "\n\u001ax", 4], ["\r\n\r\n" + long, 1],
  ];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sweep-module-"));
  try {
    for (const [content, count] of cases) {
      const text = path.join(folder, "t.txt");
      const bytes = Buffer.from(content, "utf-8");
      fs.writeFileSync(text, bytes);
      const found = sweep.textProblems(new Uint8Array(bytes));
      const done = spawnSync(path.join(repo, "tools", "sweep"), [text, "--out", folder, "--build", build],
        { encoding: "utf-8" });
      const lines = Array.from(done.stderr.matchAll(/^ {2}line (\d+): /gm), (m) => Number(m[1]));
      assert.equal(found.length, count, JSON.stringify(content));
      assert.deepEqual(found.map((problem) => problem.line), lines, JSON.stringify(content));
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a text the programs refuse stops the sweep with their message", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "sweep-module-"));
  try {
    // (text, the message)
    const cases = [["", "Символов в файле нет"], ["AAAA\r\n", "только один символ"]];
    for (const [content, message] of cases) {
      const text = path.join(folder, "t.txt");
      fs.writeFileSync(text, content);
      await assert.rejects(sweep.runSweep({ text: fs.readFileSync(text), run: nativeRunner(text) }),
        (error) => error instanceof sweep.SweepError && error.message.includes(message));
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("cancelling stops before the next run", async () => {
  let runs = 0;
  const run = nativeRunner(path.join(repo, "samples", "english.txt"));
  await assert.rejects(sweep.runSweep({ text: new Uint8Array(), run: (...args) => { runs++; return run(...args); },
    cancelled: () => runs >= 5 }), /cancelled/);
  assert.equal(runs, 5);
});

test("two decimals round as Python's format does", () => {
  // (value, what f"{value:.2f}" prints)
  const cases = [[52.125, "52.12"], [52.375, "52.38"], [0.125, "0.12"], [1.005, "1.00"],
    [52.405, "52.41"], [12.5, "12.50"], [100, "100.00"]];
  for (const [value, printed] of cases) assert.equal(sweep.fixed2(value), printed, String(value));
});
