// web/src/sweep.js, the sweep of the page and of tools/sweep, run on the
// programs of this build (KIT_BUILD_DIR); the check of a text's form both
// ask first is prepare_text --check's (its cases are prepare_text's). The figures against the programs run by hand are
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

test("the best window is the lowest ratio among those whose code can be decoded", () => {
  // (window ratios, bound, best window, the undecodable windows)
  const cases = [
    [[[1, 40], [2, 35], [3, 37]], 30, [2, 35], []],
    [[[1, 20], [2, 25], [3, 31], [4, 33]], 30, [3, 31], [1, 2]],
    [[[1, 30], [2, 29.99]], 30, [1, 30], [2]],
    [[[1, 10], [2, 12]], 30, null, [1, 2]],
  ];
  for (const [windows, bound, window, undecodable] of cases) {
    const best = sweep.bestOf(windows, [[39, 60], [40, 55], [41, 58]], bound);
    assert.deepEqual(best, { window, undecodable, size: [40, 55] }, JSON.stringify(windows));
  }
});
