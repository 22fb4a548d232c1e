// Times the five programs on the page in headless Chromium: a text of about
// 1 MB (the English sample repeated, CP866 with CR LF) is put in the folder,
// each program is started and its answers typed, and the time from each
// typed answer to the program's next wait (or its end) is summed: the time a
// student waits for the report. Prints one line per program in milliseconds
// (the median of RUNS runs).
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
  await page.evaluate(() => (window.kit.lastRun = null));
  await page.click("#start");
  let waited = 0;
  for (const answer of answers) {
    await page.waitForFunction(() => window.kit.lastRun !== null || (window.kit.console.running && window.kit.console.waiting !== null), { polling: 2 });
    if (await page.evaluate(() => window.kit.lastRun !== null)) break;
    // The answer is handed over and the time taken inside the page, so that
    // the driver's own delays do not count.
    waited += await page.evaluate(async (line) => {
      const console866 = window.kit.console;
      const before = console866.waits;
      const start = performance.now();
      console866.type(line + "\r");
      while (console866.waits === before && window.kit.lastRun === null) await new Promise((r) => setTimeout(r, 0));
      return performance.now() - start;
    }, answer);
  }
  await page.waitForFunction(() => window.kit.lastRun !== null, { polling: 10, timeout: 300000 });
  return waited;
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
    await page.waitForFunction(() => window.kit && window.kit.ready);
    const bytes = Array.from(fs.readFileSync(text));
    await page.evaluate((b) => window.kit.folder.set("text.txt", new Uint8Array(b)), bytes);
    for (const [program, answers] of Object.entries(kDialogues)) {
      await timeRun(page, program, answers);  // compiles and warms the module
      const times = [];
      for (let i = 0; i < runs; ++i) times.push(await timeRun(page, program, answers));
      times.sort((a, b) => a - b);
      console.log(`${program} ${times[Math.floor(times.length / 2)].toFixed(1)}`);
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
