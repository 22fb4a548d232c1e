// web/src/caption_rows.js: the captions of the dictionary plot's marks, which
// must never overlap on a narrow plot.
import assert from "node:assert/strict";
import { test } from "node:test";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const { captionRows } = await import(path.join(here, "..", "..", "web", "src", "caption_rows.js"));

test("captions take the first row where they start clear of the one before", () => {
  // (captions as [left, width], gap, rows)
  const cases = [
    [[], 4, []],
    [[[0, 50], [60, 50], [120, 50]], 4, [0, 0, 0]],
    [[[0, 50], [30, 50], [60, 50], [90, 50]], 4, [0, 1, 0, 1]],
    [[[0, 100], [20, 100], [40, 100], [130, 10]], 4, [0, 1, 2, 0]],
    [[[0, 50], [52, 50]], 4, [0, 1]],
    [[[0, 50], [54, 50]], 4, [0, 0]],
  ];
  for (const [captions, gap, rows] of cases) {
    assert.deepEqual(captionRows(captions.map(([left, width]) => ({ left, width })), gap), rows, JSON.stringify(captions));
  }
});

test("no two captions in a row overlap", () => {
  const captions = Array.from({ length: 40 }, (_, i) => ({ left: i * 7, width: 30 + (i % 5) * 9 }));
  const rows = captionRows(captions, 3);
  for (let i = 0; i < captions.length; ++i) {
    for (let j = i + 1; j < captions.length; ++j) {
      if (rows[i] !== rows[j]) continue;
      assert.ok(captions[i].left + captions[i].width + 3 <= captions[j].left, `${i} and ${j} overlap`);
    }
  }
});
