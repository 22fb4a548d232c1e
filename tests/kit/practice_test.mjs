// web/src/practice.js on the traces of the built trace_steps (KIT_BUILD_DIR)
// of the samples: the program's own steps are accepted at every merge and
// division, and a wrong one is refused with the reason that fits it.
import assert from "node:assert/strict";
import childProcess from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.join(here, "..", "..");
const practice = await import(path.join(repo, "web", "src", "practice.js"));
const TRACE_STEPS = path.join(process.env.KIT_BUILD_DIR, "trace_steps", "trace_steps");

function traceOf(method, sample) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "practice-"));
  try {
    fs.copyFileSync(path.join(repo, "samples", sample + ".txt"), path.join(folder, "text.txt"));
    return JSON.parse(childProcess.execFileSync(TRACE_STEPS, [method, "text"], { cwd: folder }).toString());
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const SAMPLES = ["english", "russian", "program"];

test("Huffman: the program's pairs are right, a larger pair and the other of equals are not", () => {
  let ties = 0;
  for (const sample of SAMPLES) {
    const trace = traceOf("huffman", sample);
    trace.merges.forEach((merge, index) => {
      const list = practice.listBeforeMerge(trace, index);
      const [zero, one] = [list[merge.level - 2], list[merge.level - 1]];
      assert.equal(practice.checkMerge(trace, index, [one, zero]).right, true, `${sample} merge ${index}`);
      const p = (id) => trace.nodes[id].p[1];
      if (p(list[0]) > p(zero)) {
        assert.match(practice.checkMerge(trace, index, [list[0], one]).reason, /^Есть пара меньше/);
      }
      if (merge.equal_left > 0) {
        ties++;
        const other = list[merge.level - 3];
        assert.equal(p(other), p(zero));
        assert.match(practice.checkMerge(trace, index, [other, one]).reason, /два последних/);
      }
      assert.equal(practice.checkMerge(trace, index, [zero, zero]).right, false);
    });
  }
  assert.ok(ties > 0, "the samples have ties");
});

test("Fano: the program's divisions are right, one row lower or higher is not", () => {
  for (const sample of SAMPLES) {
    const trace = traceOf("fano", sample);
    trace.divisions.forEach((division, index) => {
      const what = `${sample} rows ${division.first}..${division.last}`;
      assert.equal(practice.checkDivision(trace, index, division.last_upper).right, true, what);
      if (division.last_upper + 1 < division.last) {
        assert.match(practice.checkDivision(trace, index, division.last_upper + 1).reason, /переносит вниз/, what);
      }
      if (division.last_upper - 1 >= division.first) {
        assert.match(practice.checkDivision(trace, index, division.last_upper - 1).reason, /останавливается раньше/,
                     what);
      }
      assert.equal(practice.checkDivision(trace, index, division.last).right, false, what);
    });
  }
});
