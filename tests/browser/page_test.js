// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core (through what it offers for every engine) as a student
// would use the page: choose a program, upload
// a text, accept its conversion, type the answers, read the terminal and
// download the coded file. Everything is compared with the native program
// (KIT_NATIVE_DIR, by default build/wasm/native) run on the same text with the same answers; the code
// tree panel with tools/code-tree's trees and the sweep panel's CSV with
// tools/sweep's, both run on those native programs.
// The test follows the page through tests/browser/page_hooks.js, which it
// puts into the page after loading it.
//   node --test-reporter=./tests/browser/reporter.mjs tests/browser/page_test.js
//   (scripts/test-browser runs it so; --test-name-pattern picks tests)
"use strict";
const assert = require("assert");
const { test, before, after } = require("node:test");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const REPO = path.join(__dirname, "..", "..");
const { launchEngine } = require("./engines.js");
const { Unsupported } = require("./webkit_driver.js");
const { measure } = require("./timings.js");
const { startServer } = require(path.join(REPO, "web", "static-server.js"));
const SITE = process.env.CODING_WASM_SITE || path.join(REPO, "build", "wasm", "site");
const NATIVE = process.env.KIT_NATIVE_DIR || path.join(REPO, "build", "wasm", "native");
// The engine this run drives (scripts/test-browser runs the test once for each).
const ENGINE = process.env.KIT_BROWSER || "chromium";

// --- The texts -------------------------------------------------------------

// An uploaded text as a student has it: UTF-8 with Cyrillic letters and LF
// line ends (so the page offers its conversion).
function studentText() {
  const lines = [
    "Теория информации: энтропия H = -sum p log2 p.",
    "The quick brown fox jumps over the lazy dog 0123456789.",
    "Код Хаффмана строится по частотам символов; код Фано - делением пополам.",
    "int main(void) { return 0; }",
    "Ёлка, ёж и щука: ЭЮЯ эюя.",
  ];
  const out = [];
  for (let i = 0; i < 40; ++i) out.push(lines[i % lines.length] + " " + "abc".repeat(i % 7));
  return out.join("\n") + "\n";
}

// The same text in CP866 with CR LF, converted by iconv (independently of the page).
function inCp866CrLf(utf8Text) {
  const done = spawnSync("iconv", ["-f", "UTF-8", "-t", "CP866"], { input: utf8Text.replace(/\n/g, "\r\n") });
  assert.strictEqual(done.status, 0, "iconv failed: " + done.stderr);
  return done.stdout;
}

// --- The native program ----------------------------------------------------

function runNative(program, files, answers) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kit_native_"));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
    const done = spawnSync(path.join(NATIVE, program, program), [], { cwd: folder, input: Buffer.from(answers) });
    const left = {};
    for (const name of fs.readdirSync(folder)) left[name] = fs.readFileSync(path.join(folder, name));
    return { status: done.status, stdout: done.stdout, stderr: done.stderr, files: left };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// --- The terminal ----------------------------------------------------------

const cp866 = new TextDecoder("ibm866");

// True when the terminal shows the program's text with the echo of every
// answer (the answer and its line end) put in somewhere, in order: an answer
// follows its prompt on the same line or on a line of its own. Blank lines at
// the end are not read from the terminal, so empty answers may remain there.
function isInterleaving(shownLines, printedLines, typed) {
  const shown = shownLines.join("\n");
  const printed = printedLines.join("\n");
  const echoes = typed.map((answer) => answer + "\n");
  const memo = new Map();
  const walk = (i, j, k) => {
    if (j === printed.length && i === shown.length) return typed.slice(k).every((answer) => answer === "");
    const key = j + "," + k;
    if (memo.has(key)) return memo.get(key);
    const ok = (j < printed.length && shown[i] === printed[j] && walk(i + 1, j + 1, k)) ||
               (k < echoes.length && shown.startsWith(echoes[k], i) && walk(i + echoes[k].length, j, k + 1));
    memo.set(key, ok);
    return ok;
  };
  return walk(0, 0, 0);
}

function printedLines(bytes) {
  const lines = cp866.decode(bytes).split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines.map((line) => line.replace(/\s+$/, ""));
}

async function terminalLines(page) {
  return page.evaluate(() => {
    const buffer = window.kit.terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      const text = line.translateToString(true);
      if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
      else lines.push(text);
    }
    while (lines.length > 0 && lines[lines.length - 1].trim() === "") lines.pop();
    return lines.map((line) => line.replace(/\s+$/, ""));
  });
}

// --- The student's steps ---------------------------------------------------

// Waits look every 20 ms (rather than at animation frames, which a page in
// the background may not get).
const kPolling = { polling: 20 };

const kSamples = ["english.txt", "program.txt", "russian.txt"];

const kHooks = fs.readFileSync(path.join(__dirname, "page_hooks.js"), "utf-8");

async function openPage(browser, url) {
  const page = await browser.newPage();
  if (process.env.KIT_BROWSER_LOG) page.on("console", (m) => console.log("page: " + m.text()));
  page.on("pageerror", (e) => console.log("page error: " + e.message));
  await page.goto(url);
  await page.addScriptTag({ type: "module", content: kHooks });
  await page.waitForFunction(() => window.kit && window.kit.ready, kPolling);
  await freshFolder(page);
  return page;
}

// The browser keeps the folder: every test starts from the samples alone,
// whatever an earlier one left there.
async function freshFolder(page) {
  // (clicked by a script, so that the keyboard's focus stays where it was)
  await page.evaluate(() => document.getElementById("clear-folder").click());
  await page.waitForFunction(() => !document.getElementById("files").hasAttribute("aria-busy"), kPolling);
  await page.waitForFunction((samples) => samples === Array.from(document.querySelectorAll("#files tr[data-name]"),
                                                                 (row) => row.dataset.name).join(), kPolling, kSamples.join());
}

async function upload(page, name, bytes, folder) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  const input = await page.$("#upload");
  await input.uploadFile(file);
  await page.waitForFunction((n) => document.querySelector(`#files tr[data-name="${n}"]`) !== null, {}, name);
}

async function acceptConversion(page, name) {
  await page.waitForSelector(`.offer[data-name="${name}"] button.convert`);
  await page.click(`.offer[data-name="${name}"] button.convert`);
  await page.waitForFunction((n) => document.querySelector(`.offer[data-name="${n}"]`) === null, {}, name);
}

// Starts the program and types each answer when the program waits for one;
// an answer of null is Ctrl-D. Returns what the page recorded of the run.
async function runOnPage(page, program, answers) {
  await page.select("#program", program);
  await page.evaluate(() => (window.kit.lastRun = null));
  await page.click("#start");
  for (const answer of answers) {
    await page.waitForFunction(() => window.kit.lastRun !== null || window.kit.console.waiting, kPolling);
    if (await page.evaluate(() => window.kit.lastRun !== null)) break;
    const waits = await page.evaluate(() => window.kit.console.waits);
    await page.focus(".xterm-helper-textarea");
    if (answer === null) {
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyD");
      await page.keyboard.up("Control");
    } else {
      await page.keyboard.type(answer);
      await page.keyboard.press("Enter");
    }
    await page.waitForFunction((n) => window.kit.lastRun !== null || window.kit.console.waits > n, kPolling, waits);
  }
  await page.waitForFunction(() => window.kit.lastRun !== null, { ...kPolling, timeout: 120000 });
  return page.evaluate(() => {
    const run = window.kit.lastRun;
    return { status: run.status, error: run.error, stdout: Array.from(run.stdout), stderr: Array.from(run.stderr),
             shown: document.getElementById("status").textContent };
  });
}

async function download(page, name, downloads) {
  return downloadLink(page, `#files tr[data-name="${name}"] a`, name, downloads);
}

// Waits until the element stays where it is. A run's code trees are drawn
// after its end and move the folder's table down: a click aimed before they
// came lands on what was there before (on a busy machine, seconds later).
async function settled(page, selector) {
  await page.evaluate(() => Promise.resolve(window.kit?.treesDrawn).then(() => true));
  let last = null;
  for (let tries = 0; tries < 100; tries++) {
    const now = await page.$eval(selector, (element) => JSON.stringify(element.getBoundingClientRect()));
    if (now === last) return;
    last = now;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function downloadLink(page, selector, name, downloads) {
  const target = path.join(downloads, name);
  fs.rmSync(target, { force: true });
  await settled(page, selector);
  await page.click(selector);
  // A browser writes a download under a name of its own until it is whole
  // (Chromium's .crdownload, Firefox's .part); WebKit writes it under its
  // own name from empty, so a download is whole once its size stays.
  const partial = (file) => /\.(crdownload|part)$/.test(file);
  let size = -1;
  for (let waited = 0; waited < 20000; waited += 50) {
    const now = fs.existsSync(target) && !fs.readdirSync(downloads).some(partial) ? fs.statSync(target).size : -1;
    if (now >= 0 && now === size) return fs.readFileSync(target);
    size = now;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download of ${name}: the folder holds ${fs.readdirSync(downloads).join(", ") || "nothing"}`);
}

async function checkRun(page, program, answers, native) {
  const run = await runOnPage(page, program, answers);
  assert.strictEqual(run.error, null, "the program failed on the page");
  assert.strictEqual(run.status, native.status, "exit status");
  assert.ok(run.shown.includes("код выхода " + native.status), "status line: " + run.shown);
  assert.deepStrictEqual(Buffer.from(run.stdout), native.stdout, "standard output");
  assert.deepStrictEqual(Buffer.from(run.stderr), native.stderr, "standard error");
  const shown = await terminalLines(page);
  const printed = printedLines(Buffer.concat([native.stdout, native.stderr]));
  const typed = answers.filter((a) => a !== null);
  assert.strictEqual(shown[0], "$ " + program);
  assert.ok(isInterleaving(shown.slice(1), printed, typed),
            "the terminal shows:\n" + shown.join("\n") + "\n\nthe native program printed:\n" + printed.join("\n"));
}

// --- The study panels ------------------------------------------------------

// The code tables of a program's output, read here on their own (not with
// the page's module): { code: [{ symbol, frequency, word }] }.
function printedTables(stdout) {
  const titles = { "Кодовая таблица:": "huffman", "Кодовая таблица по методу ШЕННОНА:": "shannon",
                   "Кодовая таблица по методу ФАНО:": "fano" };
  const tables = {};
  let code = null;
  for (const line of cp866.decode(stdout).split("\n")) {
    const row = /^\|  "(.)"   \| +(\d\.\d{4}) \| +([01]*) \| +\d+  \|$/.exec(line);
    if (line in titles) tables[(code = titles[line])] = [];
    else if (code && row) tables[code].push({ symbol: row[1], frequency: row[2], word: row[3] });
    else if (code && line.startsWith("|--------|") && tables[code].length > 0) code = null;
  }
  return tables;
}

// The trees the panel shows: { code: { nodes: { id: { texts, red } }, edges: ["from->to label"] } }.
async function drawnTrees(page) {
  return page.evaluate(() => {
    const trees = {};
    for (const figure of document.querySelectorAll("#code-tree figure.code-tree")) {
      const nodes = {};
      const edges = [];
      for (const group of figure.querySelectorAll("g.node")) {
        const shapes = Array.from(group.children).filter((c) => !["title", "text"].includes(c.tagName));
        nodes[group.querySelector("title").textContent] = {
          texts: Array.from(group.querySelectorAll("text")).map((t) => t.textContent),
          red: shapes.some((shape) => shape.getAttribute("stroke") === "red"),
        };
      }
      for (const group of figure.querySelectorAll("g.edge")) {
        edges.push(group.querySelector("title").textContent + " " +
                   Array.from(group.querySelectorAll("text")).map((t) => t.textContent).join(""));
      }
      trees[figure.dataset.code] = { nodes, edges: edges.sort() };
    }
    return trees;
  });
}

// The pairs of things drawn in the panel's trees that overlap on the screen:
// nodes with their labels, the edges' digits and the titles' lines.
async function overlappingLabels(page) {
  return page.evaluate(() => {
    const found = [];
    for (const figure of document.querySelectorAll("#code-tree figure.code-tree")) {
      const items = [
        ...Array.from(figure.querySelectorAll("g.node"), (g) => [g.querySelector("title").textContent, g]),
        ...Array.from(figure.querySelectorAll("g.edge text"),
                      (t) => ["edge " + t.parentNode.querySelector("title").textContent, t]),
        ...Array.from(figure.querySelectorAll("g.graph > text"), (t) => ["title " + t.textContent, t]),
      ].map(([name, element]) => [name, element.getBoundingClientRect()]);
      for (let i = 0; i < items.length; i++) {
        for (let j = i + 1; j < items.length; j++) {
          const [a, b] = [items[i][1], items[j][1]];
          if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
              Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5) {
            found.push(`${figure.dataset.code}: ${items[i][0]} and ${items[j][0]}`);
          }
        }
      }
    }
    return found;
  });
}

// The same for an SVG file that tools/code-tree wrote (Debian's dot).
function toolTree(file) {
  const svg = fs.readFileSync(file, "utf-8").replace(/&#45;/g, "-").replace(/&gt;/g, ">").replace(/&quot;/g, '"')
    .replace(/&amp;/g, "&");
  const nodes = {};
  const edges = [];
  for (const [, kind, body] of svg.matchAll(/<g id="[^"]*" class="(node|edge)">([\s\S]*?)<\/g>/g)) {
    const title = /<title>([^<]*)<\/title>/.exec(body)[1];
    const texts = Array.from(body.matchAll(/<text[^>]*>([^<]*)<\/text>/g), (m) => m[1]);
    if (kind === "node") nodes[title] = { texts, red: /<(polygon|path|ellipse)[^>]*stroke="red"/.test(body) };
    else edges.push(title + " " + texts.join(""));
  }
  return { nodes, edges: edges.sort() };
}

function checkTree(tree, rows, what) {
  const words = rows.map((row) => row.word);
  const undecodable = new Set(words.filter((w, i) => words.some((o, j) => j !== i && o.startsWith(w))));
  const parents = new Set(tree.edges.map((edge) => edge.split("->")[0]));
  const leaves = Object.keys(tree.nodes).filter((id) => id !== "legend" && !parents.has(id)).sort();
  const expected = words.filter((w) => !words.some((o) => o !== w && o.startsWith(w))).map((w) => "n" + w);
  assert.deepStrictEqual(leaves, [...new Set(expected)].sort(), what + ": the leaves are not the table's words");
  for (const { symbol, frequency, word } of rows) {
    const node = tree.nodes["n" + word];
    assert.ok(node, `${what}: no node for ${symbol}'s word ${word}`);
    for (const shown of [`"${symbol}"`, frequency, word || "(пустое)"]) {
      assert.ok(node.texts.includes(shown), `${what}: the node of ${symbol} does not show ${shown}`);
    }
    assert.strictEqual(node.red, undecodable.has(word), `${what}: ${symbol}'s word ${word} marked wrongly`);
  }
  assert.strictEqual("legend" in tree.nodes, undecodable.size > 0, what + ": the legend");
}

// tools/code-tree and tools/sweep on the native programs of this build.
function runTool(tool, args) {
  const done = spawnSync(path.join(REPO, "tools", tool), [...args, "--build", NATIVE], { encoding: "utf-8" });
  assert.strictEqual(done.status, 0, tool + " failed: " + done.stderr);
}

// --- Keyboard and screen reader --------------------------------------------

const AXE = fs.readFileSync(path.join(REPO, "web", "node_modules", "axe-core", "axe.min.js"), "utf-8");

// axe-core's findings on the page as it is now, against the WCAG 2.1 A and
// AA rules: one line for each rule broken, with the elements that break it.
async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } });
    return result.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.help}: ` +
      rule.nodes.map((node) => node.target.join(" ")).join(", "));
  });
}

// The element that has the keyboard's focus: a name for it, and whether it
// shows a focus ring (the terminal's input, out of sight, by its box's).
async function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const ringed = element.closest("#terminal") || element;
    const style = getComputedStyle(ringed);
    const name = element.classList.contains("xterm-helper-textarea") ? "terminal"
      : element.id ? "#" + element.id
      : element.tagName.toLowerCase() + "." + (element.className || "") +
        (element.tagName === "SELECT" ? "" : ":" + element.textContent.trim());
    return { name, ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 };
  });
}

// The controls a student can use now: every visible element that takes the
// focus, named as focused() names them.
async function usableControls(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll(
    "a[href], button, input, select, textarea, [tabindex]"))
    .filter((element) => !element.disabled && element.tabIndex >= 0 && element.getClientRects().length > 0 &&
                         getComputedStyle(element).visibility !== "hidden")
    .map((element) => element.classList.contains("xterm-helper-textarea") ? "terminal"
      : element.id ? "#" + element.id
      : element.tagName.toLowerCase() + "." + (element.className || "") +
        (element.tagName === "SELECT" ? "" : ":" + element.textContent.trim())));
}

async function transcript(page) {
  return page.$eval("#transcript", (log) => Array.from(log.children, (line) => line.textContent));
}

// Where the browser test leaves its screenshot of the panels.
const ARTIFACTS = path.join(process.env.KIT_BROWSER_ARTIFACTS || path.join(SITE, "..", "browser-test"), ENGINE);

// --- The tests -------------------------------------------------------------

const kDialogues = [
  { program: "entropy_meter", answers: ["upl", ""], coded: [] },
  { program: "huffman_coder", answers: ["upl", "coded", ""], coded: ["coded.txt"] },
  { program: "shannon_fano", answers: ["upl", ""], coded: [] },
  { program: "window_coder", answers: ["upl", "coded", "50", ""], coded: ["coded.txt"] },
  { program: "dictionary_coder", answers: ["upl", "256", "upl", "256", "upl", "256", ""],
    coded: ["angl.txt", "russ.txt", "yazikC.txt"] },
];

// Phones (360, 390) and tablets (768, 820), upright and sideways, and
// whether the terminal's 80 columns fit there without scrolling sideways.
const kScreens = [[360, 740, false], [390, 844, false], [768, 1024, true], [820, 1180, true],
                  [740, 360, true], [844, 390, true], [1024, 768, true], [1180, 820, true]];

// What the page shows for "цена.txt" (below): the browser build puts "?" for
// every character CP866 lacks. The upload is read from a folder of its own,
// since prepare_text never replaces the file it reads.
const kPriceReport = `Файл исходный/цена.txt
Кодировка: UTF-8
Концы строк: LF
Строк: 3, символов (без концов строк): 43
Символов, которых нет в CP866: 3
  U+20AC € заменён на "¤": 2 раза, впервые в строке 1
  U+2014 — заменён на "-": 1 раз, в строке 1
Записан файл цена.txt (CP866, концы строк CR LF)
В программах вводите имя цена`;

function tests(context) {
  const list = [];
  const utf8 = Buffer.from(studentText(), "utf8");
  const converted = inCp866CrLf(studentText());
  for (const { program, answers, coded } of kDialogues) {
    list.push([`${program}: an uploaded UTF-8 text, converted, coded and downloaded`, async () => {
      const page = await openPage(context.browser, context.url);
      try {
        await upload(page, "upl.txt", utf8, context.uploads);
        await acceptConversion(page, "upl.txt");
        assert.deepStrictEqual(Buffer.from(await page.evaluate(() => Array.from(window.kit.folder.get("upl.txt")))),
                               converted, "the page's conversion differs from iconv's");
        const native = runNative(program, { "upl.txt": converted }, answers.join("\n") + "\n");
        await checkRun(page, program, answers, native);
        for (const name of coded) {
          assert.ok(native.files[name], "the native program wrote no " + name);
          assert.deepStrictEqual(await download(page, name, context.downloads), native.files[name], "downloaded " + name);
        }
      } finally {
        await page.close();
      }
    }]);
  }
  list.push(["a converted upload shows prepare_text's report: encoding, line ends, counts, what CP866 lacks and where", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const text = "Цена 5 €, тире — здесь.\nВторая строка\nи ещё €\n";
      await upload(page, "цена.txt", Buffer.from(text, "utf8"), context.uploads);
      await acceptConversion(page, "цена.txt");
      const report = await page.$eval('.conversion-report[data-name="цена.txt"] pre', (pre) => pre.textContent);
      assert.strictEqual(report, kPriceReport);
      // A file converted again has one report, the newest.
      await upload(page, "цена.txt", Buffer.from(text, "utf8"), context.uploads);
      await page.click('.replace-offer[data-name="цена.txt"] button.replace');
      await acceptConversion(page, "цена.txt");
      assert.strictEqual(await page.$$eval(".conversion-report", (boxes) => boxes.length), 1);
      await page.click('.conversion-report[data-name="цена.txt"] button.close');
      assert.strictEqual(await page.$(".conversion-report"), null, "the report closes");
    } finally {
      await page.close();
    }
  }]);
  list.push(["an upload in CP1251 with CR LF is refused by prepare_text --check, which names the fix, and converted on request", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const lines = ["Мороз и солнце; день чудесный!", "Ещё ты дремлешь, друг прелестный"];
      const cp1251 = spawnSync("iconv", ["-f", "UTF-8", "-t", "CP1251"], { input: lines.join("\r\n") + "\r\n" }).stdout;
      const cp866 = spawnSync("iconv", ["-f", "UTF-8", "-t", "CP866"], { input: lines.join("\r\n") + "\r\n" }).stdout;
      await upload(page, "лекция 1.txt", cp1251, context.uploads);
      const found = await page.$eval('.offer[data-name="лекция 1.txt"] pre.check-report', (pre) => pre.textContent);
      assert.strictEqual(found, "Файл лекция 1.txt - не в форме программ:\n" +
        "  кодировка CP1251 (по оценке детектора), а нужна CP866; первый символ не из ASCII - в строке 1\n" +
        "Исправить: prepare_text 'лекция 1.txt'");
      await acceptConversion(page, "лекция 1.txt");
      assert.deepStrictEqual(await download(page, "лекция 1.txt", context.downloads), cp866);
      // A paragraph on one line is offered the conversion too, and a document only its report.
      await upload(page, "abzac.txt", Buffer.from("слово ".repeat(60) + "\r\n"), context.uploads);
      assert.match(await page.$eval('.offer[data-name="abzac.txt"] pre', (pre) => pre.textContent),
                   /строк длиннее 255 символов: 1, первая - строка 1/);
      await upload(page, "doc.docx", Buffer.from("PK\x03\x04\x14\x00\x06\x00", "latin1"), context.uploads);
      assert.strictEqual(await page.$('.offer[data-name="doc.docx"] button.convert'), null);
      assert.match(await page.$eval('.offer[data-name="doc.docx"] pre', (pre) => pre.textContent), /это документ Word/);
    } finally {
      await page.close();
    }
  }]);
  list.push(["on phones and tablets, upright and sideways, the page is never wider than the screen and the terminal's 80 columns can be scrolled to", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      // (an engine that cannot show a phone's width runs it at its own size)
      await page.setViewport({ width: 390, height: 844 }).catch((error) => {
        if (!(error instanceof Unsupported)) throw error;
      });
      // huffman_coder's table is as wide as the programs print.
      await runOnPage(page, "huffman_coder", ["english", "coded", ""]);
      fs.mkdirSync(ARTIFACTS, { recursive: true });
      for (const [width, height, whole] of kScreens) {
        try {
          await page.setViewport({ width, height });
        } catch (error) {
          if (!(error instanceof Unsupported)) throw error;
          console.log(`  left out in ${ENGINE}: the screen ${width}x${height}: ${error.message}`);
          continue;
        }
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const what = `${width}x${height}`;
        const layout = await page.evaluate(() => {
          const box = document.getElementById("terminal");
          const scrolls = box.scrollWidth > box.clientWidth;
          box.scrollLeft = box.scrollWidth;
          const boxRect = box.getBoundingClientRect();
          const screenRect = box.querySelector(".xterm-screen").getBoundingClientRect();
          // The outermost elements that stick out, to name them when the page widens.
          const wide = Array.from(document.body.querySelectorAll("*"))
            .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 0.5 &&
                           !(e.parentElement && e.parentElement.getBoundingClientRect().right > window.innerWidth + 0.5))
            .map((e) => e.tagName.toLowerCase() + (e.id ? "#" + e.id : "") + (e.className && typeof e.className === "string" ? "." + e.className : ""));
          // innerWidth counts the page's own scroll bar; clientWidth is what is left beside it.
          return { pageWidth: document.documentElement.scrollWidth,
                   viewport: Math.min(window.innerWidth, document.documentElement.clientWidth), wide,
                   cols: window.kit.terminal.cols, scrolls, boxLeft: boxRect.left, boxRight: boxRect.right,
                   screenLeft: screenRect.left, screenRight: screenRect.right };
        });
        assert.ok(layout.pageWidth <= layout.viewport, `${what}: the page is ${layout.pageWidth} px wide: ${layout.wide.join(", ")}`);
        assert.strictEqual(layout.cols, 80, what + ": the terminal's columns");
        if (whole) assert.ok(!layout.scrolls, what + ": the terminal scrolls sideways although 80 columns fit");
        assert.ok(layout.boxLeft >= 0 && layout.boxRight <= layout.viewport, `${what}: the terminal's box is off the screen`);
        assert.ok(layout.screenRight <= layout.boxRight + 0.5,
                  `${what}: scrolled to its end, the terminal's last column is at ${layout.screenRight} px, past the box's ${layout.boxRight} px`);
        await page.screenshot({ path: path.join(ARTIFACTS, `screen_${what}.png`) });
        await page.evaluate(() => (document.getElementById("terminal").scrollLeft = 0));
      }
    } finally {
      await page.close();
    }
  }]);
  list.push(["a Cyrillic name typed in the terminal opens the file of that name", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      await upload(page, "текст.txt", converted, context.uploads);
      assert.strictEqual(await page.$(".offer"), null, "a CP866 text with CR LF needs no conversion");
      const answers = ["текст", "код", ""];
      const native = runNative("huffman_coder", { "текст.txt": converted }, answers.join("\n") + "\n");
      assert.ok(native.files["код.txt"], "the native program wrote no код.txt");
      await checkRun(page, "huffman_coder", answers, native);
      assert.deepStrictEqual(await download(page, "код.txt", context.downloads), native.files["код.txt"]);
    } finally {
      await page.close();
    }
  }]);
  list.push(["a Cyrillic name typed in the terminal is shown back readably in a message", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      // No folder "нет" exists, so the output cannot be created and the report names it.
      await runOnPage(page, "huffman_coder", ["english", "нет/код"]);
      const shown = await terminalLines(page);
      assert.ok(shown.some((line) => line.startsWith("Ошибка") && line.includes("нет/код.txt")),
                "the terminal shows:\n" + shown.join("\n"));
    } finally {
      await page.close();
    }
  }]);
  list.push(["Ctrl-D at a number prompt ends the input, as at a console", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const answers = ["english", "coded", null];
      const samples = { "english.txt": fs.readFileSync(path.join(REPO, "samples", "english.txt")) };
      const native = runNative("window_coder", samples, "english\ncoded\n");
      assert.notStrictEqual(native.status, 0, "the native program ended normally at the end of input");
      await checkRun(page, "window_coder", answers, native);
    } finally {
      await page.close();
    }
  }]);
  list.push(["deleting a file takes it out of the folder; the samples are there", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const names = () => page.evaluate(() => Array.from(document.querySelectorAll("#files tr[data-name]")).map((r) => r.dataset.name));
      assert.deepStrictEqual(await names(), ["english.txt", "program.txt", "russian.txt"]);
      await page.click('#files tr[data-name="program.txt"] button.delete');
      assert.deepStrictEqual(await names(), ["english.txt", "russian.txt"]);
    } finally {
      await page.close();
    }
  }]);
  list.push(["the code tree panel draws the terminal's tables as tools/code-tree does", async () => {
    const page = await openPage(context.browser, context.url);
    const out = fs.mkdtempSync(path.join(os.tmpdir(), "kit_trees_"));
    try {
      // (program, sample): the C sample's Shannon table has a prefix and a
      // shared word, the Russian one an empty word
      for (const [program, sample] of [["shannon_fano", "program"], ["huffman_coder", "english"],
                                       ["shannon_fano", "russian"]]) {
        const answers = program === "huffman_coder" ? [sample, "coded", ""] : [sample, ""];
        const text = { [sample + ".txt"]: fs.readFileSync(path.join(REPO, "samples", sample + ".txt")) };
        const native = runNative(program, text, answers.join("\n") + "\n");
        await runOnPage(page, program, answers);
        await page.evaluate(() => window.kit.treesDrawn);
        const trees = await drawnTrees(page);
        const tables = printedTables(native.stdout);
        assert.deepStrictEqual(Object.keys(trees).sort(), Object.keys(tables).sort(), "the trees drawn");
        runTool("code-tree", [path.join(REPO, "samples", sample + ".txt"), "--out", out]);
        for (const [code, rows] of Object.entries(tables)) {
          checkTree(trees[code], rows, `${sample} ${code}`);
          assert.deepStrictEqual(trees[code], toolTree(path.join(out, code + "_tree.svg")),
                                 `${sample} ${code}: the page's tree differs from tools/code-tree's`);
        }
        assert.deepStrictEqual(await overlappingLabels(page), [], `${sample}: labels overlap`);
        if (sample === "program") {
          fs.mkdirSync(ARTIFACTS, { recursive: true });
          const panel = await page.$("#code-tree");
          await panel.screenshot({ path: path.join(ARTIFACTS, "code_tree_panel.png") });
        }
        if (program === "huffman_coder") {
          // The whole of the widest tree, which the panel scrolls: its SVG
          // alone on a page as wide as the picture.
          fs.mkdirSync(ARTIFACTS, { recursive: true });
          const [markup, width] = await page.$eval("#code-tree figure.code-tree svg",
            (svg) => [svg.outerHTML, svg.width.baseVal.value]);
          const alone = await context.browser.newPage();
          try {
            await alone.setViewport({ width: Math.ceil(width) + 20, height: 900 });
            await alone.setContent(`<body style="margin: 0">${markup}</body>`);
            await (await alone.$("svg")).screenshot({ path: path.join(ARTIFACTS, `code_tree_${sample}_${program}.png`) });
          } finally {
            await alone.close();
          }
        }
      }
      await runOnPage(page, "entropy_meter", ["english", ""]);
      assert.ok(await page.evaluate(() => document.getElementById("code-tree").hidden),
                "the tree panel stays after a program without code tables");
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
      await page.close();
    }
  }]);
  list.push(["the sweep panel's CSV of a sample is tools/sweep's; Cancel stops it", async () => {
    const page = await openPage(context.browser, context.url);
    const out = fs.mkdtempSync(path.join(os.tmpdir(), "kit_sweep_"));
    try {
      for (const [sample, language] of [["english", "english"], ["program", "c"]]) {
        await page.select(".sweep-text", sample + ".txt");
        await page.select(".sweep-language", language);
        await page.evaluate(() => {
          document.querySelector(".sweep-csv").hidden = true;
          // Every message the sweep shows, as it shows them.
          window.sweepMessages = [];
          new MutationObserver(() => window.sweepMessages.push(document.querySelector(".sweep-status").textContent))
            .observe(document.querySelector(".sweep-status"), { childList: true, characterData: true, subtree: true });
        });
        await page.click(".sweep-start");
        await page.waitForFunction(() => !document.querySelector(".sweep-csv").hidden ||
                                         /Ошибка|Остановлено/.test(document.querySelector(".sweep-status").textContent),
                                   { ...kPolling, timeout: 300000 });
        const csv = await page.evaluate(() => document.querySelector(".sweep-csv").dataset.csv || "");
        runTool("sweep", [path.join(REPO, "samples", sample + ".txt"), "--language", language, "--out", out]);
        assert.strictEqual(csv, fs.readFileSync(path.join(out, "sweep.csv"), "utf-8"), sample + ": sweep.csv");
        assert.strictEqual(await page.evaluate(() => document.querySelectorAll(".sweep-chart canvas").length), 2);
        // The sweep speaks Russian, and the best window it names is one whose
        // code can be decoded: the lowest ratio at or above the entropy bound.
        const messages = await page.evaluate(() => window.sweepMessages);
        const shown = /^(Запуск программ…|\d+ из \d+: (entropy_meter|huffman_coder|shannon_fano|окно \d+|словарь \d+)|Готово: .*)$/;
        assert.ok(messages.some((m) => / из \d+: окно /.test(m)) && messages.every((m) => shown.test(m)),
                  "the sweep's messages: " + messages.filter((m) => !/: (окно|словарь) /.test(m)).join(" | "));
        const rows = csv.trim().split("\n").slice(1).map((line) => line.split(","));
        const bound = Number(rows.find(([program, figure]) => program === "sweep" && figure === "entropy_bound")[3]);
        const windows = rows.filter(([program]) => program === "window_coder").map(([, , length, ratio]) => [Number(length), Number(ratio)]);
        const decodable = windows.filter(([, ratio]) => ratio >= bound);
        const summary = messages[messages.length - 1];
        if (decodable.length === 0) {
          assert.ok(summary.startsWith("Готово: ни одно окно не дало декодируемого кода"), sample + ": " + summary);
        } else {
          const best = decodable.reduce((low, point) => (point[1] < low[1] ? point : low));
          assert.ok(summary.startsWith(`Готово: лучшее окно ${best[0]} (${best[1].toFixed(2)} %)`), sample + ": " + summary);
        }
        assert.strictEqual(/не в счёт: их сжатие ниже энтропийной границы/.test(summary), decodable.length < windows.length,
                           sample + ": " + summary);
        console.log(`  ${sample}: ${summary}`);
        assert.ok(!(await page.$eval("#sweep", (panel) => panel.textContent)).includes("tools/sweep"));
        if (sample === "english") {
          fs.mkdirSync(ARTIFACTS, { recursive: true });
          const panel = await page.$("#sweep");
          await panel.screenshot({ path: path.join(ARTIFACTS, "sweep_panel.png") });
          assert.strictEqual((await downloadLink(page, ".sweep-csv", "sweep.csv", context.downloads)).toString("utf-8"),
                             csv, "the downloaded sweep.csv");
        }
      }
      // A text the programs would misread is not swept, as tools/sweep does not.
      // The check is prepare_text --check's, the one of tools/sweep: a CP1251
      // text with CR LF is refused too, with the command that mends it.
      const lyrics = "Мороз и солнце; день чудесный!\r\nЕщё ты дремлешь, друг прелестный\r\n";
      const refusals = [
        ["lf.txt", Buffer.from("one line\nanother line\n"),
         /^Файл lf\.txt - не в форме программ:; концы строк: LF - 2, а нужны CR LF; первый другой - в конце строки 1; Исправить: prepare_text lf\.txt\./],
        ["w1251.txt", spawnSync("iconv", ["-f", "UTF-8", "-t", "CP1251"], { input: lyrics }).stdout,
         /^Файл w1251\.txt - не в форме программ:; кодировка CP1251 \(по оценке детектора\), а нужна CP866.*; Исправить: prepare_text w1251\.txt\./],
      ];
      for (const [name, bytes, refusal] of refusals) {
        await upload(page, name, bytes, context.uploads);
        await page.click(`.offer[data-name="${name}"] button.keep`);
        await page.select(".sweep-text", name);
        await page.evaluate(() => (document.querySelector(".sweep-status").textContent = ""));
        await page.click(".sweep-start");
        await page.waitForFunction(() => document.querySelector(".sweep-status").textContent !== "", kPolling);
        assert.match(await page.evaluate(() => document.querySelector(".sweep-status").textContent), refusal);
      }
      await page.select(".sweep-text", "english.txt");
      // A sweep of a sample takes well under a second here, so Cancel is
      // pressed in the same moment as the start: the sweep stops after its
      // first run.
      await page.evaluate(() => {
        document.querySelector(".sweep-start").click();
        document.querySelector(".sweep-cancel").click();
      });
      await page.waitForFunction(() => document.querySelector(".sweep-status").textContent === "Отменено.",
                                 { ...kPolling, timeout: 60000 });
      assert.ok(await page.evaluate(() => document.querySelector(".sweep-csv").hidden), "a cancelled sweep offers no CSV");
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
      await page.close();
    }
  }]);
  list.push(["the steps panel shows every method's steps as the native trace_steps, by buttons and keys; practice judges", async () => {
    const page = await openPage(context.browser, context.url);
    const view = await import(path.join(REPO, "web", "src", "trace_view.js"));
    try {
      const text = fs.readFileSync(path.join(REPO, "samples", "english.txt"));
      const printed = printedTables(runNative("shannon_fano", { "english.txt": text }, "english\n\n").stdout);
      printed.huffman = printedTables(runNative("huffman_coder", { "english.txt": text }, "english\ncoded\n\n").stdout).huffman;
      const sentence = () => page.$eval(".steps-sentence", (shown) => shown.textContent);
      const stepShown = () => page.$eval("#steps", (panel) => Number(panel.dataset.step));
      for (const method of ["huffman", "shannon", "fano", "entropy", "dictionary", "window"]) {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kit_trace_"));
        fs.writeFileSync(path.join(folder, "text.txt"), text);
        const extra = method === "dictionary" ? ["english", "40"] : method === "window" ? ["10", "1", "300"] : [];
        const json = spawnSync(path.join(NATIVE, "trace_steps", "trace_steps"), [method, "text", ...extra], { cwd: folder }).stdout;
        fs.rmSync(folder, { recursive: true, force: true });
        const steps = view.traceSteps(JSON.parse(json.toString()));
        await page.select("#steps-method", method);
        await page.select("#steps-text", "english.txt");
        if (method === "dictionary") {
          await page.$eval("#steps-size", (field) => { field.value = ""; });
          await page.type("#steps-size", "40");
        }
        if (method === "window") {
          await page.$eval("#steps-window", (field) => { field.value = ""; });
          await page.type("#steps-window", "10");
        }
        await page.evaluate(() => { document.getElementById("steps").dataset.step = ""; });
        await page.click("#steps-show");
        await page.waitForFunction(() => document.getElementById("steps").dataset.step === "0", kPolling);
        // First, middle and last step, by button and by key.
        assert.strictEqual(await sentence(), steps[0].sentence, method + ": the first step");
        const middle = Math.floor(steps.length / 2);
        await page.focus(".steps-picture");
        for (let at = 0; at < middle; at++) await page.keyboard.press("ArrowRight");
        assert.strictEqual(await stepShown(), middle);
        assert.strictEqual(await sentence(), steps[middle].sentence, method + ": the middle step");
        await page.click(".steps-forward");
        await page.click(".steps-back");
        assert.strictEqual(await stepShown(), middle, method + ": forward and back");
        await page.keyboard.press("End");
        assert.strictEqual(await sentence(), steps[steps.length - 1].sentence, method + ": the last step");
        if (!["entropy", "dictionary", "window"].includes(method)) {
          const rows = await page.$$eval(".steps-picture tbody tr", (trs) => trs.map((tr) =>
            Array.from(tr.cells, (cell) => cell.textContent)));
          assert.deepStrictEqual(rows.map(([symbol, frequency, word]) =>
            ({ symbol: symbol.replace("␣", " "), frequency, word: word === "(пустое)" ? "" : word })),
            printed[method], method + ": the last step's table is the program's");
        } else if (method === "window") {
          const coded = cp866.decode(runNative("window_coder", { "english.txt": text }, "english\ncoded\n10\n\n").stdout);
          const ratio = /Хаффмана= *([0-9.]+)%/.exec(coded)[1];
          assert.ok((await sentence()).includes(ratio.replace(".", ",") + "%"), "window: the last step gives the printed ratio");
        } else if (method === "dictionary") {
          const coded = cp866.decode(runNative("dictionary_coder", { "english.txt": text }, "english\n40\nnone\nnone\n\n").stdout);
          const ratio = /Коэффициент сжатия данных= *([0-9.]+)%/.exec(coded)[1];
          assert.ok((await sentence()).includes(ratio.replace(".", ",") + "%"), "dictionary: the last step gives the printed ratio");
        } else {
          const entropy = cp866.decode(runNative("entropy_meter", { "english.txt": text }, "english\n\n").stdout);
          const pairs = /Значения энтропии для пар символов:\n.*\nЭнтропия файла= *([0-9.]+)/.exec(entropy)[1];
          assert.ok((await sentence()).includes(pairs.replace(".", ",")), "entropy: the last step gives the printed figure");
        }
        await page.keyboard.press("Home");
        assert.strictEqual(await stepShown(), 0);
      }
      // Practice: Huffman's first merge by the program's pair, then a pair
      // with a larger entry; Fano's first division after its row, then one
      // row lower.
      await page.select("#steps-method", "huffman");
      await page.click("#steps-show");
      await page.waitForFunction(() => !document.getElementById("steps-practice").disabled, kPolling);
      await page.click("#steps-practice");
      const nodes = await page.$$eval(".practice-node", (buttons) => buttons.map((button) => button.dataset.node));
      await page.click(`.practice-node[data-node="${nodes[nodes.length - 1]}"]`);
      await page.click(`.practice-node[data-node="${nodes[nodes.length - 2]}"]`);
      assert.strictEqual(await stepShown(), 1, "the program's pair is taken");
      assert.match(await page.$eval(".practice-feedback", (shown) => shown.textContent), /^Верно/);
      await page.click(".practice-node");
      await page.click(`.practice-node:last-of-type`);
      assert.strictEqual(await stepShown(), 1, "a wrong pair stays");
      assert.match(await page.$eval(".practice-feedback", (shown) => shown.textContent), /Есть пара меньше/);
      assert.match(await page.$eval(".practice-score", (shown) => shown.textContent), /Верных шагов: 1 из 2/);
      await page.select("#steps-method", "fano");
      await page.click("#steps-show");
      await page.waitForFunction(() => document.querySelector(".practice-row") !== null, kPolling);
      const fano = JSON.parse(spawnSync(path.join(NATIVE, "trace_steps", "trace_steps"),
        ["fano", path.join(REPO, "samples", "english")]).stdout.toString());
      const division = fano.divisions[0];
      await page.click(`.practice-row[data-row="${division.last_upper + 1}"]`);
      assert.match(await page.$eval(".practice-feedback", (shown) => shown.textContent), /переносит вниз/);
      await page.click(`.practice-row[data-row="${division.last_upper}"]`);
      assert.strictEqual(await stepShown(), 1, "the program's division is taken");
      assert.deepStrictEqual(await accessibilityViolations(page), [], "the steps panel in practice");
      fs.mkdirSync(ARTIFACTS, { recursive: true });
      await (await page.$("#steps")).screenshot({ path: path.join(ARTIFACTS, "steps_panel.png") });
    } finally {
      await page.close();
    }
  }]);
  list.push(["after the first visit the page runs a program and shows the guide offline, from one cache of the build's version", async () => {
    // A server of its own, closed after the first visit: the browser then
    // has nothing but what the page's service worker kept.
    const own = await startServer(SITE, 0);
    const url = `http://127.0.0.1:${own.address().port}/`;
    let closed = false;
    let page = null;
    try {
      // Opened inside the try: a server left listening would keep the
      // test's process from ever ending.
      page = await openPage(context.browser, url);
      if (!(await page.evaluate(() => "serviceWorker" in navigator))) {
        throw new Unsupported("no service workers in the page under this driver");
      }
      // The worker takes over the page once it has cached the whole site.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { ...kPolling, timeout: 120000 });
      const worker = fs.readFileSync(path.join(SITE, "service-worker.js"), "utf-8");
      const version = /const VERSION = "([0-9a-f]+)";/.exec(worker)[1];
      assert.deepStrictEqual(await page.evaluate(() => caches.keys()), ["kit-" + version], "the caches");
      // Every file of the site is in the worker's list.
      const listed = new Set(JSON.parse(/const FILES = (\[[\s\S]*?\]);/.exec(worker)[1].replace(/,\s*\]$/, "]")));
      const walk = (folder) => fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => entry.isDirectory()
        ? walk(path.join(folder, entry.name)) : [path.relative(SITE, path.join(folder, entry.name))]);
      assert.deepStrictEqual(walk(SITE).filter((file) => file !== "service-worker.js" && !listed.has(file)), [],
                             "files of the site the worker does not keep");
      const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
      assert.strictEqual(manifest.lang, "ru");
      for (const icon of manifest.icons) assert.ok(fs.existsSync(path.join(SITE, icon.src)), "no icon " + icon.src);
      own.closeAllConnections();
      await new Promise((done) => own.close(done));
      closed = true;
      await page.goto(url);
      await page.addScriptTag({ type: "module", content: kHooks });
      await page.waitForFunction(() => window.kit && window.kit.ready, kPolling);
      const samples = { "english.txt": fs.readFileSync(path.join(REPO, "samples", "english.txt")) };
      await checkRun(page, "huffman_coder", ["english", "coded", ""],
                     runNative("huffman_coder", samples, "english\ncoded\n\n"));
      await page.goto(url + "guide/");
      await page.waitForFunction(() => document.body.dataset.ready === "true", kPolling);
      assert.ok(await page.evaluate(() => document.querySelectorAll("#guide h2").length > 5), "the guide offline");
    } finally {
      if (!closed) {
        own.closeAllConnections();
        own.close();
      }
      await page?.close();
    }
  }]);
  list.push(["the folder stays across reloads; an upload of a name it holds asks first; Очистить папку leaves the samples", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const listed = () => page.evaluate(() => Array.from(document.querySelectorAll("#files tr[data-name]"), (row) => row.dataset.name));
      const bytesOf = async (name) => Buffer.from(await page.evaluate((n) => Array.from(window.kit.folder.get(n)), name));
      const english = fs.readFileSync(path.join(REPO, "samples", "english.txt"));
      await upload(page, "мой.txt", converted, context.uploads);
      const native = runNative("huffman_coder", { "мой.txt": converted }, "мой\nкод\n\n");
      await checkRun(page, "huffman_coder", ["мой", "код", ""], native);
      // The folder's buttons are clicked by a script: what this test is about is
      // what the folder keeps, and a driver's click on a busy page (WebKit's
      // under load) can land while the table is laid out again. The keyboard
      // test clicks as a user does.
      const press = (selector) => page.evaluate((s) => document.querySelector(s).click(), selector);
      await page.waitForSelector('#files tr[data-name="program.txt"] button.delete');
      await press('#files tr[data-name="program.txt"] button.delete');
      await page.waitForFunction(() => !document.querySelector('#files tr[data-name="program.txt"]'), kPolling);
      // A sample's name: the old file stays when the student says so, and is replaced when asked to.
      const other = Buffer.from("ANOTHER TEXT\r\n");
      for (const [choice, expected] of [["keep-old", english], ["replace", other]]) {
        await upload(page, "english.txt", other, context.uploads);
        await page.waitForSelector(`.replace-offer[data-name="english.txt"] button.${choice}`);
        await press(`.replace-offer[data-name="english.txt"] button.${choice}`);
        await page.waitForFunction(() => document.querySelector(".replace-offer") === null, kPolling);
        // A replacing upload is checked before it takes the old one's place.
        await page.waitForFunction((bytes) => {
          const now = window.kit.folder.get("english.txt");
          return now.length === bytes.length && bytes.every((byte, i) => now[i] === byte);
        }, kPolling, Array.from(expected)).catch(() => {});
        assert.deepStrictEqual(await bytesOf("english.txt"), expected, choice);
      }
      const kept = ["english.txt", "russian.txt", "код.txt", "мой.txt"];
      assert.deepStrictEqual(await listed(), kept);
      // The browser holds it (written after each change), and reloaded, the
      // page shows the folder as it was.
      await page.waitForFunction(async (names) => {
        const database = await new Promise((done) => (indexedDB.open("source-coding-kit").onsuccess = (e) => done(e.target.result)));
        const record = await new Promise((done) =>
          (database.transaction("folder").objectStore("folder").get("files").onsuccess = (e) => done(e.target.result)));
        database.close();
        return record !== undefined && record.map(([name]) => name).join() === names;
      }, kPolling, kept.join());
      await page.goto(context.url);
      await page.addScriptTag({ type: "module", content: kHooks });
      await page.waitForFunction(() => window.kit && window.kit.ready, kPolling);
      assert.deepStrictEqual(await listed(), kept, "after a reload");
      assert.deepStrictEqual(await bytesOf("english.txt"), other);
      assert.deepStrictEqual(await bytesOf("код.txt"), native.files["код.txt"]);
      await page.click("#clear-folder");
      await page.waitForFunction((n) => document.querySelectorAll("#files tr[data-name]").length === n, kPolling, kSamples.length);
      assert.deepStrictEqual(await listed(), kSamples);
      assert.deepStrictEqual(await bytesOf("english.txt"), english);
    } finally {
      await page.close();
    }
  }]);
  list.push(["the page links the Russian guide, shown with its pictures and working links", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      await page.click("#guide");
      await page.waitForFunction(() => document.body.dataset.ready === "true", kPolling);
      await page.waitForFunction(() => Array.from(document.images).every((image) => image.complete), kPolling);
      const guide = await page.evaluate(() => ({
        headings: Array.from(document.querySelectorAll("#guide h2"), (h) => h.textContent),
        broken: Array.from(document.querySelectorAll('#guide a[href^="#"]'))
          .map((a) => decodeURIComponent(a.getAttribute("href").slice(1))).filter((id) => !document.getElementById(id)),
        pictures: Array.from(document.images, (image) => [image.getAttribute("src"), image.naturalWidth]),
      }));
      const source = fs.readFileSync(path.join(REPO, "docs", "guide.ru.md"), "utf-8");
      assert.deepStrictEqual(guide.headings, Array.from(source.matchAll(/^## (.*)$/gm), (m) => m[1]));
      assert.deepStrictEqual(guide.broken, [], "links to no heading");
      assert.deepStrictEqual(guide.pictures.map(([src]) => src),
                             Array.from(source.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g), (m) => m[1]));
      for (const [src, width] of guide.pictures) assert.ok(width > 0, "the picture " + src + " is not shown");
    } finally {
      await page.close();
    }
  }]);
  list.push(["a part of the site that does not load is named in Russian, and the page stays usable", async () => {
    // (what does not load, what is done then, where the page says so, what it says)
    const cases = [
      ["/src/folder.js", null, "#status", /^Страница загрузилась не вся: проверьте связь с сайтом/],
      ["/window_coder.wasm", ["window_coder", ["english", "coded", "50", ""]], "#status",
       /^Не удалось запустить window_coder: не загрузился window_coder\.wasm/],
      ["/d3-hierarchy/", ["huffman_coder", ["english", "coded", ""]], "#code-tree .tree-note",
       /^Не загрузилась библиотека d3-hierarchy, дерево не нарисовать/],
      ["/uplot/", "sweep", ".sweep-status", /^Остановлено: Не загрузилась библиотека графиков uPlot/],
    ];
    // The site without its service worker, which would answer from its
    // cache what the page asks for (the driver holds back only what goes out).
    const bare = await startServer(SITE, 0, { without: ["/service-worker.js"] });
    const url = `http://127.0.0.1:${bare.address().port}/`;
    // Pages of a browser context of their own, which the earlier tests'
    // pages, workers and storage never touched (where the driver has
    // contexts; where it has none, it cannot hold back requests either).
    let own = context.browser;
    try {
      if (context.browser.createBrowserContext) own = await context.browser.createBrowserContext();
      for (const [missing, action, where, message] of cases) {
        const page = await own.newPage();
        try {
          await page.setRequestInterception(true);
          page.on("request", (request) => (new URL(request.url()).pathname.startsWith(missing) ? request.abort()
                                                                                              : request.continue()));
          await page.goto(url);
          if (action !== null) {
            await page.addScriptTag({ type: "module", content: kHooks });
            await page.waitForFunction(() => window.kit && window.kit.ready, kPolling);
            await freshFolder(page);
          }
          if (Array.isArray(action) && action[0] === "window_coder") {
            await page.select("#program", action[0]);
            await page.click("#start");
          } else if (Array.isArray(action)) {
            await runOnPage(page, ...action);
          } else if (action === "sweep") {
            await page.click(".sweep-start");
          }
          try {
            await page.waitForFunction((w, m) => new RegExp(m).test(document.querySelector(w)?.textContent || ""),
                                       { ...kPolling, timeout: 20000 }, where, message.source);
          } catch {
            assert.fail(`without ${missing}, ${where} shows: ` + await page.evaluate((w) => document.querySelector(w)?.textContent, where));
          }
          if (action === "sweep") {
            // Nothing was run, and Start is back for another try.
            assert.deepStrictEqual(await page.evaluate(() => [document.querySelector(".sweep-start").disabled,
              document.querySelector(".sweep-cancel").disabled, document.querySelector(".sweep-progress").value]),
                                   [false, true, 0]);
          }
          if (Array.isArray(action)) assert.strictEqual(await page.$eval("#start", (start) => start.disabled), false);
        } finally {
          await page.close();
        }
      }
    } finally {
      if (own !== context.browser) await own.close();
      bare.close();
    }
  }]);
  list.push(["on a phone the report's figures, the code trees and the file names fit the screen", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      await page.setViewport({ width: 390, height: 844 });
      await upload(page, "лекция по теории информации.txt", converted, context.uploads);
      const answers = ["english", "coded", ""];
      const native = runNative("huffman_coder", { "english.txt": fs.readFileSync(path.join(REPO, "samples", "english.txt")) },
                               answers.join("\n") + "\n");
      await checkRun(page, "huffman_coder", answers, native);
      await page.evaluate(() => window.kit.treesDrawn);
      const layout = await page.evaluate(() => {
        const viewport = document.documentElement.clientWidth;
        const inView = (element) => {
          const rect = element.getBoundingClientRect();
          return rect.left >= 0 && rect.right <= viewport + 0.5;
        };
        // The transcript's line with the ratio, whole on the screen.
        const ratio = Array.from(document.querySelectorAll("#transcript div"))
          .find((line) => line.textContent.startsWith("Коэффициент сжатия"));
        const figure = document.querySelector("#code-tree figure.code-tree");
        const fitted = inView(figure.querySelector("svg")) && figure.scrollWidth <= figure.clientWidth;
        document.querySelector(".tree-zoom").click();
        const zoomed = { scrolls: figure.scrollWidth > figure.clientWidth, inView: inView(figure),
                         tall: figure.getBoundingClientRect().height <= window.innerHeight };
        document.querySelector(".tree-zoom").click();
        // Each word of a long name on one line: the name breaks between words.
        const cell = document.querySelector('#files tr[data-name="лекция по теории информации.txt"] td');
        const text = cell.firstChild;
        const splitWords = [];
        let lines = new Set();
        for (const match of text.textContent.matchAll(/\S+/g)) {
          const range = document.createRange();
          range.setStart(text, match.index);
          range.setEnd(text, match.index + match[0].length);
          const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0);
          if (new Set(rects.map((r) => Math.round(r.top))).size > 1) splitWords.push(match[0]);
          for (const r of rects) lines.add(Math.round(r.top));
        }
        return { ratio: ratio ? [ratio.textContent, inView(ratio)] : null, fitted, zoomed, splitWords,
                 nameLines: lines.size, cellInView: inView(cell) };
      });
      assert.ok(layout.ratio, "no ratio in the transcript");
      assert.ok(layout.ratio[1], "the ratio's line is off the screen: " + layout.ratio[0]);
      assert.ok(layout.fitted, "the tree is not fitted to the screen's width");
      assert.deepStrictEqual(layout.zoomed, { scrolls: true, inView: true, tall: true }, "the zoomed tree");
      assert.deepStrictEqual(layout.splitWords, [], "words of the file name broken inside");
      assert.ok(layout.nameLines > 1 && layout.cellInView, "the long name does not wrap on the screen");
      fs.mkdirSync(ARTIFACTS, { recursive: true });
      await page.screenshot({ path: path.join(ARTIFACTS, "phone_390x844_report.png"), fullPage: true });
      // The sweep's plots on the narrowest phone: within the screen.
      await page.setViewport({ width: 360, height: 740 });
      await page.select(".sweep-text", "english.txt");
      await page.click(".sweep-start");
      await page.waitForFunction(() => !document.querySelector(".sweep-csv").hidden, { ...kPolling, timeout: 300000 });
      const plots = await page.evaluate(() => ({
        viewport: document.documentElement.clientWidth, page: document.documentElement.scrollWidth,
        rights: Array.from(document.querySelectorAll(".sweep-chart canvas"), (c) => c.getBoundingClientRect().right) }));
      assert.strictEqual(plots.rights.length, 2);
      assert.ok(plots.page <= plots.viewport && plots.rights.every((right) => right <= plots.viewport + 0.5),
                "the plots stick out of a 360 px screen: " + JSON.stringify(plots));
      await (await page.$("#sweep")).screenshot({ path: path.join(ARTIFACTS, "phone_360x740_sweep.png") });
      // The steps panel on the same screen: its sentence, picture and buttons
      // within the width, the picture scrolled inside its own box.
      await page.select("#steps-method", "huffman");
      await page.select("#steps-text", "english.txt");
      await page.click("#steps-show");
      await page.waitForFunction(() => document.getElementById("steps").dataset.step === "0", kPolling);
      const steps = await page.evaluate(() => {
        const viewport = document.documentElement.clientWidth;
        const right = (selector) => document.querySelector(selector).getBoundingClientRect().right;
        return { viewport, page: document.documentElement.scrollWidth,
                 rights: [".steps-sentence", ".steps-picture", ".steps-forward", ".steps-back"].map(right) };
      });
      assert.ok(steps.page <= steps.viewport && steps.rights.every((right) => right <= steps.viewport + 0.5),
                "the steps panel sticks out of a 360 px screen: " + JSON.stringify(steps));
      await page.$eval("#steps", (panel) => panel.scrollIntoView());
      await page.screenshot({ path: path.join(ARTIFACTS, "phone_360x740_steps.png") });
    } finally {
      await page.close();
    }
  }]);
  list.push(["the keyboard alone reaches every control with a focus ring, runs a program and leaves the terminal", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      // Tab from the top of the page to its end: every control once, in
      // the page's order, each showing its focus ring.
      const controls = await usableControls(page);
      const reached = [];
      await page.evaluate(() => document.activeElement.blur());
      for (let i = 0; i < controls.length; ++i) {
        await page.keyboard.press("Tab");
        const now = await focused(page);
        assert.ok(now.ring, now.name + " shows no focus ring");
        reached.push(now.name);
      }
      assert.deepStrictEqual(reached, controls, "Tab does not reach the controls in order");
      console.log("  Tab reaches: " + reached.join(", "));
      // Shift+Tab leaves the terminal backwards too.
      await page.focus(".xterm-helper-textarea");
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      assert.strictEqual((await focused(page)).name, "#start");

      // A run by the keyboard: the program chosen by its first letters,
      // Start pressed with Enter; the transcript holds the prompt before the
      // answer and the report after it.
      await page.focus("#program");
      await page.keyboard.type("sha");
      assert.strictEqual(await page.$eval("#program", (chooser) => chooser.value), "shannon_fano");
      await page.keyboard.press("Tab");
      await page.evaluate(() => (window.kit.lastRun = null));
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => window.kit.console.waiting, kPolling);
      assert.strictEqual((await focused(page)).name, "terminal", "Start leaves the focus off the terminal");
      assert.deepStrictEqual(await transcript(page), ["$ shannon_fano", "Введите название файла"]);
      // Tab during the dialogue leaves the terminal and types nothing.
      await page.keyboard.press("Tab");
      assert.notStrictEqual((await focused(page)).name, "terminal", "Tab stays in the terminal");
      await page.focus(".xterm-helper-textarea");
      await page.keyboard.type("english");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => window.kit.lastRun !== null || window.kit.console.waits > 1, kPolling);
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => window.kit.lastRun !== null, kPolling);
      const lines = await transcript(page);
      const native = runNative("shannon_fano", { "english.txt": fs.readFileSync(path.join(REPO, "samples", "english.txt")) },
                               "english\n\n");
      // The transcript is the terminal's text: the program's lines with the answers typed.
      assert.ok(isInterleaving(lines.slice(1).map((line) => line.replace(/\s+$/, "")),
                               printedLines(Buffer.concat([native.stdout, native.stderr])), ["english", ""]),
                "the transcript:\n" + lines.join("\n"));
      assert.ok(lines.some((line) => line.startsWith("Энтропия исходного файла=")), "no entropy in the transcript");
      assert.strictEqual(await page.$eval("#transcript", (log) => log.getAttribute("aria-live")), "polite");
    } finally {
      await page.close();
    }
  }]);
  list.push(["in every state the page breaks none of axe-core's WCAG 2.1 A and AA rules", async () => {
    const page = await openPage(context.browser, context.url);
    try {
      const check = async (state) => assert.deepStrictEqual(await accessibilityViolations(page), [], state);
      await check("at the start");
      await runOnPage(page, "entropy_meter", ["english", ""]);
      await check("after a run");
      await runOnPage(page, "huffman_coder", ["english", "coded", ""]);
      await page.evaluate(() => window.kit.treesDrawn);
      await check("with the code tree panel");
      await page.select(".sweep-text", "english.txt");
      await page.click(".sweep-start");
      await page.waitForFunction(() => !document.querySelector(".sweep-csv").hidden, { ...kPolling, timeout: 300000 });
      await check("with the sweep panel's plots");
      await upload(page, "lf.txt", Buffer.from("one line\nanother line\n"), context.uploads);
      await page.waitForSelector('.offer[data-name="lf.txt"]');
      await check("with an upload's offer");
      await page.click("#guide");
      await page.waitForFunction(() => document.body.dataset.ready === "true", kPolling);
      await check("in the guide");
    } finally {
      await page.close();
    }
  }]);
  return list;
}

const context = {};
let work = null;
let server = null;
before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "kit_browser_"));
  context.downloads = path.join(work, "downloads");
  context.uploads = path.join(work, "uploads");
  fs.mkdirSync(context.downloads);
  fs.mkdirSync(context.uploads);
  server = await startServer(SITE, 0);
  context.url = `http://127.0.0.1:${server.address().port}/`;
  context.browser = await launchEngine(ENGINE, { profile: path.join(work, "profile"), downloads: context.downloads });
  if (!process.env.KIT_BROWSER_NO_TIMINGS) console.log(`${ENGINE}: ${await measure(() => openPage(context.browser, context.url))}`);
});
after(async () => {
  await context.browser?.close();
  server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});
// A test that needs what the engine or its driver lacks is skipped, with the reason.
for (const [name, body] of tests(context)) {
  test(name, { timeout: 600000 }, async (t) => {
    try {
      await body(t);
    } catch (error) {
      if (!(error instanceof Unsupported)) throw error;
      t.skip(`not in ${ENGINE}: ${error.message}`);
    }
  });
}
