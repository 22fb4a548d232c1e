// web/src/code_trees.js on printed output that the programs do not give on
// the samples: damaged tables (which must be refused with a TableError, not
// drawn wrongly), DOS line ends, and tables of words whose faults are known.
import assert from "node:assert/strict";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const trees = await import(path.join(here, "..", "..", "web", "src", "code_trees.js"));

const BORDER = "|--------|-----------|-----------------|-------|";
const HEADING = "| Символ |  Частота  |      Слово      | Длина |";

function row(symbol, frequency, word, length = word.length) {
  return `|  "${symbol}"   |    ${frequency} | ${word.padStart(15)} |  ${String(length).padStart(3)}  |`;
}

function table(title, rows, mean = "    2.0000") {
  return [title, BORDER, HEADING, BORDER, ...rows, BORDER, "",
    "Средняя длина кодового слова=" + mean, "", ""].join("\n");
}

const GOOD = table("Кодовая таблица по методу ШЕННОНА:",
  [row("A", "0.8000", ""), row("B", "0.2000", "11")]);

test("a table is read as printed, with LF or CR LF line ends", () => {
  for (const output of [GOOD, GOOD.replace(/\n/g, "\r\n")]) {
    assert.deepEqual(trees.readCodeTables(output), [{
      code: "shannon", meanLength: "2.0000",
      rows: [{ symbol: "A", frequency: "0.8000", word: "", length: 0 },
        { symbol: "B", frequency: "0.2000", word: "11", length: 2 }],
    }]);
  }
});

test("a damaged table is refused", () => {
  const title = "Кодовая таблица:";
  const cases = [
    ["a length that is not the word's", table(title, [row("A", "0.5000", "0", 2), row("B", "0.5000", "1")])],
    ["a digit that is not 0 or 1", table(title, [row("A", "0.5000", "2"), row("B", "0.5000", "1")])],
    ["no closing border", [title, BORDER, HEADING, BORDER, row("A", "0.5000", "0")].join("\n")],
    ["no heading", [title, BORDER, row("A", "0.5000", "0"), BORDER].join("\n")],
    ["no rows", table(title, [])],
    ["no mean", table(title, [row("A", "0.5000", "0"), row("B", "0.5000", "1")]).replace(/Средняя.*/, "")],
    ["a mean that is no number", table(title, [row("A", "0.5000", "0")], "   abc")],
  ];
  for (const [name, output] of cases) {
    assert.throws(() => trees.readCodeTables(output), trees.TableError, name);
  }
});

test("the faults of a table's words", () => {
  // (words, the fault of each)
  const cases = [
    [["0", "10", "11"], [null, null, null]],
    [["", "11"], ["empty", null]],
    [["", ""], ["same", "same"]],
    [["0", "01", "11"], ["prefix", null, null]],
    [["00", "00", "01", "10", "11"], ["same", "same", null, null, null]],
    [["1010", "10101", "11010", "11010"], ["prefix", null, "same", "same"]],
  ];
  for (const [words, faults] of cases) {
    const rows = words.map((word) => ({ symbol: "A", frequency: "0.1000", word, length: word.length }));
    assert.deepEqual(trees.wordFaults(rows), faults, words.join(" "));
    const { nodes } = trees.buildCodeTree(rows);
    const faulty = [...nodes.values()].filter((node) => node.faulty).map((node) => node.path).sort();
    const expected = [...new Set(words.filter((_, index) => faults[index]))].sort();
    assert.deepEqual(faulty, expected, words.join(" "));
  }
});

test("symbols that DOT would misread are quoted", () => {
  const output = table("Кодовая таблица:", [row("\\", "0.5000", "0"), row(".", "0.5000", "1")]);
  const dot = trees.codeTreeDot(trees.readCodeTables(output)[0], 'текст "с кавычками".txt');
  assert.match(dot, /label="\\"\\\\\\"\\n0\.5000\\n0"/);
  assert.match(dot, /текст \\"с кавычками\\"\.txt/);
});
