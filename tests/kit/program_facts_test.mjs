// web/src/program_facts.js against the programs of this build
// (KIT_BUILD_DIR): every line, label and prompt the tools and the page read
// is printed by the program it is ascribed to, in the case it is ascribed
// to, and the dictionary coder's alphabet sizes are its own limits.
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
const facts = await import(path.join(repo, "web", "src", "program_facts.js"));
const { FIGURE_LABELS: label, STOP_LINES: stop, LANGUAGES, LANGUAGE_PROMPTS } = facts;

// What a program prints (decoded from CP866) when the answers are typed in a
// folder holding text.txt with `text` (none when null).
function printed(program, answers, text) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "program-facts-"));
  try {
    if (text !== null) fs.writeFileSync(path.join(folder, "text.txt"), text);
    const done = spawnSync(path.join(build, program, program), [], { cwd: folder,
      input: answers.join("\n") + "\n\n" });
    assert.equal(done.status, 0, done.stderr.toString());
    return new TextDecoder("ibm866").decode(done.stdout);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The dictionary coder's answers with the text for `language` only.
function dictionaryAnswers(language, size) {
  return Object.keys(LANGUAGES).flatMap((other) => (other === language ? ["text", String(size)] : ["none"]));
}

test("every line is printed where the tools look for it", () => {
  const two = "ab ab ab\r\n";
  // (program, answers, the text or null, the lines printed, each as often as listed)
  const cases = [
    ["entropy_meter", ["none"], null, [stop.noFile, stop.noFile]], // once for symbols, once for pairs
    ["entropy_meter", ["text"], two, [label.fileEntropy, label.fileEntropy]],
    ["huffman_coder", ["none", "coded"], null, [stop.noFile]],
    ["huffman_coder", ["text", "coded"], "", [stop.noSymbols]],
    ["huffman_coder", ["text", "coded"], "aaaa\r\n", [stop.oneSymbol]],
    ["huffman_coder", ["text", "coded"], two,
      [label.sourceEntropy, label.meanCodeLength, label.outputEntropy, label.huffmanRatio]],
    ["shannon_fano", ["none"], null, [stop.noFile]],
    ["shannon_fano", ["text"], "", [stop.noSymbols]],
    ["shannon_fano", ["text"], "aaaa\r\n", [stop.oneSymbolShannonFano]],
    ["shannon_fano", ["text"], two, [label.sourceEntropy, label.meanCodeLength, label.meanCodeLength]],
    ["window_coder", ["none", "coded", "5"], null, [stop.noFile]],
    ["window_coder", ["text", "coded", "5"], "", [stop.noSymbols]],
    ["window_coder", ["text", "coded", String(facts.LONGEST_WINDOW + 1)], two, [stop.windowTooLong]],
    ["window_coder", ["text", "coded", String(facts.LONGEST_WINDOW)], two, [facts.SHORT_TEXT_LINE]],
    ["window_coder", ["text", "coded", "3"], two, [label.windowRatio]],
    ["dictionary_coder", ["none", "none", "none"], null, [stop.noFile, stop.noFile, stop.noFile]],
    ["dictionary_coder", dictionaryAnswers("english", 100), "", [stop.noSymbols]],
    ["dictionary_coder", dictionaryAnswers("english", facts.LARGEST_DICTIONARY + 1), two,
      [stop.dictionaryTooLarge]],
    ["dictionary_coder", dictionaryAnswers("english", facts.LARGEST_DICTIONARY), two,
      [label.dictionaryRatio, ...Object.values(LANGUAGE_PROMPTS), facts.DICTIONARY_CLOSING_LINE]],
  ];
  for (const [program, answers, text, lines] of cases) {
    const output = printed(program, answers, text);
    const name = `${program} ${answers.join(" ")}`;
    for (const line of new Set(lines)) {
      const expected = lines.filter((other) => other === line).length;
      assert.equal(output.split(line).length - 1, expected, `${name}: "${line}" in\n${output}`);
    }
  }
});

test("the prompts come in the dictionary coder's order, each language's text after its own", () => {
  const output = printed("dictionary_coder", dictionaryAnswers("russian", facts.LARGEST_DICTIONARY), "АБ 1\r\n");
  const at = Object.values(LANGUAGE_PROMPTS).map((prompt) => output.indexOf(prompt));
  assert.deepEqual([...at].sort((a, b) => a - b), at);
  assert.ok(output.indexOf(label.dictionaryRatio) > at[1] && output.indexOf(label.dictionaryRatio) < at[2]);
  assert.ok(output.lastIndexOf(facts.DICTIONARY_CLOSING_LINE) > at[2]);
});

test("a dictionary no larger than a language's alphabet is refused, one entry larger is not", () => {
  for (const [language, size] of Object.entries(LANGUAGES)) {
    assert.equal(facts.DICTIONARY_ALPHABETS[language].size, size, language);
    const refused = printed("dictionary_coder", dictionaryAnswers(language, size), "ab ab\r\n");
    assert.ok(refused.includes(stop.dictionaryTooSmall), `${language} ${size}:\n${refused}`);
    const taken = printed("dictionary_coder", dictionaryAnswers(language, size + 1), "ab ab\r\n");
    assert.ok(!taken.includes(stop.dictionaryTooSmall) && taken.includes(label.dictionaryRatio),
      `${language} ${size + 1}:\n${taken}`);
  }
});

test("the programs read a line only up to its limit and stop at the end mark", () => {
  // A symbol past the 255th character of a line, or after a byte 26, is not
  // counted: the text has the entropy of one without it.
  const entropy = (text) => printed("entropy_meter", ["text"], text).match(/Энтропия файла= *([0-9.]+)/)[1];
  const line = "ab".repeat(facts.LINE_LENGTH / 2) + "a";
  assert.equal(line.length, facts.LINE_LENGTH);
  assert.equal(entropy(line + "zzzz\r\n"), entropy(line + "\r\n"));
  assert.equal(entropy("abab" + String.fromCharCode(facts.DOS_END_MARK) + "zzzz\r\n"), entropy("abab\r\n"));
});
