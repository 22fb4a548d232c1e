// Times the five programs on the page in headless Chromium: a text of about
// 1 MB (the English sample repeated, CP866 with CR LF) is put in the folder,
// each program is started and its answers typed, and the time from each
// typed answer to the program's next wait (or its end) is summed: the time a
// student waits for the report. Prints one line per program in milliseconds
// (the median of RUNS runs), and for the programs whose code trees the page
// draws after the run, the median time of that drawing after the end.
//   node bench/browser_timing.js TEXT RUNS
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const REPO = path.join(__dirname, "..");
const puppeteer = require(path.join(REPO, "web", "node_modules", "puppeteer-core"));
const { startServer } = require(path.join(REPO, "web", "static-server.js"));

const kDialogues = {
  entropy_meter: ["text", ""],
  huffman_coder: ["text", "coded", ""],
  window_coder: ["text", "coded", "50", ""],
  shannon_fano: ["text", ""],
  dictionary_coder: ["text", "256", "none", "none", ""],
};

async function timeRun(page, program, answers) {
  await page.select("#program", program);
  await page.evaluate(() => { window.kit.lastRun = null; window.kit.treesDrawn = null; });
  await page.click("#start");
  let waited = 0;
  let drawing = null;
  for (const answer of answers) {
    await page.waitForFunction(() => window.kit.lastRun !== null || (window.kit.console.running && window.kit.console.waiting), { polling: 2 });
    if (await page.evaluate(() => window.kit.lastRun !== null)) break;
    // The answer is handed over and the time taken inside the page, so that
    // the driver's own delays do not count.
    // The page is polled through a message channel: a chain of zero timeouts
    // is held to 4 ms apart after the fifth, which the sum would count.
    const step = await page.evaluate(async (line) => {
      const console866 = window.kit.console;
      const before = console866.waits;
      const channel = new MessageChannel();
      const yieldToPage = () => new Promise((resume) => { channel.port1.onmessage = resume; channel.port2.postMessage(0); });
      const start = performance.now();
      console866.type(line + "\r");
      while (console866.waits === before && window.kit.lastRun === null) await yieldToPage();
      const end = performance.now();
      if (window.kit.lastRun === null || !window.kit.treesDrawn) return { time: end - start, drawing: null };
      await window.kit.treesDrawn;
      return { time: end - start, drawing: performance.now() - end };
    }, answer);
    waited += step.time;
    if (step.drawing !== null) drawing = step.drawing;
  }
  await page.waitForFunction(() => window.kit.lastRun !== null, { polling: 10, timeout: 300000 });
  return { waited, drawing };
}

async function main() {
  const [text, runs] = [process.argv[2], Number(process.argv[3] || 5)];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "kit_timing_"));
  const server = await startServer(path.join(REPO, "build", "wasm", "site"), 0);
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${path.join(work, "profile")}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: false, args });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    // The page is followed through the browser test's hooks.
    await page.addScriptTag({ type: "module", content: fs.readFileSync(path.join(REPO, "tests", "browser", "page_hooks.js"), "utf-8") });
    await page.waitForFunction(() => window.kit && window.kit.ready);
    const bytes = Array.from(fs.readFileSync(text));
    await page.evaluate((b) => window.kit.folder.set("text.txt", new Uint8Array(b)), bytes);
    for (const [program, answers] of Object.entries(kDialogues)) {
      await timeRun(page, program, answers);  // compiles and warms the module
      const times = [];
      const drawings = [];
      for (let i = 0; i < runs; ++i) {
        const { waited, drawing } = await timeRun(page, program, answers);
        times.push(waited);
        if (drawing !== null) drawings.push(drawing);
      }
      const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)].toFixed(1);
      console.log(`${program} ${median(times)}` + (drawings.length > 0 ? ` ${median(drawings)}` : ""));
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
