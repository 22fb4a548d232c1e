// Times the five programs on the page in headless Chromium: a text of about
// 1 MB (the English sample repeated, CP866 with CR LF) is put in the folder,
// each program is started and its answers typed, and for each typed answer
// two times are taken inside the page and summed over the dialogue:
//   program  until the program waits for its next answer (or has ended and
//            the page has its files): the module's work and the page's
//            handling of what it writes, as the native program's time is its
//            own work;
//   shown    until the first frame after the terminal has taken in all that
//            the program wrote: when the student can read the report.
// The browser draws a frame when its display asks for one, at most 60 times
// a second, so `shown` holds up to 17 ms of waiting for the display beside
// the drawing itself.
// Prints one line per program in milliseconds, the medians of RUNS runs:
// program, shown, and for the programs whose code trees the page draws after
// the run, the time of that drawing after the end.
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
  const total = { program: 0, shown: 0, drawing: null };
  for (const answer of answers) {
    await page.waitForFunction(() => window.kit.lastRun !== null || (window.kit.console.running && window.kit.console.waiting), { polling: 2 });
    if (await page.evaluate(() => window.kit.lastRun !== null)) break;
    // The answer is handed over and the times taken inside the page, so that
    // the driver's own delays do not count. The program runs from the typed
    // answer to its next wait without giving the page a turn, so its time
    // holds no frame of the page's.
    const step = await page.evaluate(async (line) => {
      const kit = window.kit;
      const waited = kit.console.nextWait();  // or the run's end
      let lastParsed = -Infinity;  // when the terminal last parsed what was written
      const parsing = kit.terminal.onWriteParsed(() => (lastParsed = performance.now()));
      const start = performance.now();
      kit.console.type(line + "\r");
      const programEnd = await waited;
      // The end of the first frame that begins once the terminal has parsed
      // all of it (a zero timeout after the frame's callbacks runs after its
      // drawing).
      let frameStart;
      do {
        frameStart = await new Promise((resolve) => requestAnimationFrame(resolve));
        await new Promise((resolve) => setTimeout(resolve, 0));
      } while (lastParsed > frameStart);
      const shownEnd = performance.now();
      parsing.dispose();
      const drawing = kit.lastRun !== null && kit.treesDrawn ? kit.treesDrawn : null;
      if (drawing) await drawing;
      return { program: programEnd - start, shown: shownEnd - start, drawing: drawing ? performance.now() - programEnd : null };
    }, answer);
    total.program += step.program;
    total.shown += step.shown;
    if (step.drawing !== null) total.drawing = step.drawing;
  }
  await page.waitForFunction(() => window.kit.lastRun !== null, { polling: 10, timeout: 300000 });
  return total;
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
      const times = { program: [], shown: [], drawing: [] };
      for (let i = 0; i < runs; ++i) {
        const run = await timeRun(page, program, answers);
        for (const key of Object.keys(times)) if (run[key] !== null) times[key].push(run[key]);
      }
      const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)].toFixed(1);
      console.log(`${program} ${median(times.program)} ${median(times.shown)}` +
                  (times.drawing.length > 0 ? ` ${median(times.drawing)}` : ""));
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
