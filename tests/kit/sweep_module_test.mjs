// web/src/sweep.js, the sweep of the page and of tools/sweep, run on the
// programs of this build (KIT_BUILD_DIR), and web/src/text_form.js, the check
// both ask first. The figures against the programs run by hand are
// tests/kit/sweep_test.py's, through tools/sweep.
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
const { textProblems } = await import(path.join(repo, "web", "src", "text_form.js"));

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

// Small Cyrillic and Latin letters as CP866 bytes, and everything else as it is.
const cp866 = (text) => Uint8Array.from([...text].map((character) => {
  const code = character.codePointAt(0);
  if (code >= 0x410 && code <= 0x42f) return code - 0x410 + 128; // А..Я
  if (code >= 0x430 && code <= 0x43f) return code - 0x430 + 160; // а..п
  if (code >= 0x440 && code <= 0x44f) return code - 0x440 + 224; // р..я
  return code;
}));

test("runs at once give the figures in the order of one run after another", async () => {
  const text = path.join(repo, "samples", "program.txt");
  const bytes = fs.readFileSync(text);
  let steps = 0;
  const one = await sweep.runSweep({ text: bytes, language: "c", run: nativeRunner(text) });
  const many = await sweep.runSweep({ text: bytes, language: "c", run: nativeRunner(text), jobs: 8,
    onProgress: () => steps++ });
  assert.equal(many.csv, one.csv);
  assert.equal(steps, 3 + 50 + (256 - sweep.LANGUAGES.c));
  assert.deepEqual(many.windows.map(([x]) => x), sweep.WINDOW_LENGTHS);
});

test("the sweep's own reference lines read the text as the dictionary coder does", () => {
  // Each pair counts the same: small letters as capitals, signs outside the
  // language as ".", line ends (CR, CR LF) not at all, nothing after a byte
  // 26; a bare LF is a character.
  const cases = [
    ["russian", "Съешь же ещё\r\nэтих", "СЪЕШЬ ЖЕ ЕЩЁЭТИХ"],
    ["russian", "int x; /* Привет */", "... .. .. ПРИВЕТ .."],
    ["c", "int main(void) { return x[1]; }", "INT MAIN(VOID) { RETURN X[1]; }"],
    ["c", "вторая\r\r\nстрока\u001aпосле конца", "............"],
    ["russian", "а\nб", "А.Б"],
  ];
  for (const [language, text, same] of cases) {
    assert.deepEqual(sweep.dictionaryReference(cp866(text), language),
      sweep.dictionaryReference(cp866(same), language), `${language}: ${text}`);
  }
  assert.equal(sweep.dictionaryReference(cp866("\r\n\u001aтекст"), "russian"), null);
});

test("a text not in the programs' form is found, each problem at its first line", () => {
  // (text, the problems as kind@line) of UTF-8, bare LF, lines over 255
  // characters and a byte 26 with text after it, alone and together
  const long = "x".repeat(300);
  const cases = [
    ["plain\r\ntext\r\n", []], ["Привет\r\n", ["utf8@1"]], ["one\ntwo\r\n", ["bare-lf@1"]],
    ["a\r\n" + long + "\r\n", ["long-line@2"]], ["a\r\nb\u001ac\r\n", ["after-end-mark@2"]],
    ["a\r\nb\r\n\u001a\r\n", []],
    ["a\rb\r\n\nПривет\n" + long + "\n\u001ax", ["utf8@4", "bare-lf@3", "long-line@5", "after-end-mark@6"]],
    ["\r\n\r\n" + long, ["long-line@3"]],
  ];
  for (const [content, expected] of cases) {
    const found = textProblems(new Uint8Array(Buffer.from(content, "utf-8")));
    assert.deepEqual(found.map((problem) => `${problem.kind}@${problem.line}`), expected, JSON.stringify(content));
  }
  // What the tools' messages count.
  const [bare, longLines, mark] = textProblems(new Uint8Array(Buffer.from("a\nb\n" + long + "\r\n" + long +
    "\r\n\u001aabc", "utf-8")));
  assert.deepEqual([bare.count, longLines.count, longLines.length, mark.after], [2, 2, 300, 3]);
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
