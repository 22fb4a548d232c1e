// How long the page keeps a student waiting in an engine, measured in the
// page itself (so that the driver's own delays do not count): for each
// program on a sample, from Start to its first prompt (the module fetched,
// compiled and started) and from the answer after which it computes to its
// report (the closing prompt "Для выхода нажмите ENTER"); and how many bytes
// the first load of the page fetched before it was ready.
"use strict";

// Each program's answers: the last one is the closing Enter; the one before
// it starts the computation the report shows.
const kRuns = [
  ["entropy_meter", ["english", ""]],
  ["huffman_coder", ["english", "coded", ""]],
  ["shannon_fano", ["english", ""]],
  ["window_coder", ["english", "coded", "50", ""]],
  ["dictionary_coder", ["english", "256", "russian", "256", "program", "256", ""]],
];

// In the page: starts the program, types each answer as the terminal would
// hand it over, and gives the two times in milliseconds.
async function timeRun(program, answers) {
  const kit = window.kit;
  // The time at which the program waits for input the n-th time (the count
  // runs on from the page's earlier runs).
  const waitedFor = (n) => new Promise((done) => {
    const look = () => (kit.console.waits >= n && kit.console.waiting ? done(performance.now()) : setTimeout(look, 1));
    look();
  });
  document.getElementById("program").value = program;
  document.getElementById("program").dispatchEvent(new Event("change"));
  kit.lastRun = null;
  const started = performance.now();
  document.getElementById("start").click();
  const firstPrompt = await waitedFor(kit.console.waits + 1);
  let answered = 0;
  let report = 0;
  for (let i = 0; i < answers.length; ++i) {
    const waits = kit.console.waits;
    const typedAt = performance.now();
    kit.console.type(answers[i] + "\r");
    if (i === answers.length - 2) {
      answered = typedAt;
      report = await waitedFor(waits + 1);
    } else if (i < answers.length - 2) {
      await waitedFor(waits + 1);
    }
  }
  await new Promise((done) => {
    const look = () => (kit.lastRun ? done() : setTimeout(look, 5));
    look();
  });
  return { start: firstPrompt - started, report: report - answered };
}

// The bytes of the page and of everything it fetched until it was ready.
function firstLoadBytes() {
  const size = (entry) => entry.encodedBodySize || entry.transferSize || entry.decodedBodySize || 0;
  return performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
    .reduce((total, entry) => total + size(entry), 0);
}

// One line for the engine, e.g. "chromium: first load 1234 KB; entropy_meter 80 + 3 ms, ...".
// openPage() gives a page loaded afresh, with window.kit.
async function measure(openPage) {
  const page = await openPage();
  try {
    const bytes = await page.evaluate(firstLoadBytes);
    const times = [];
    for (const [program, answers] of kRuns) {
      const { start, report } = await page.evaluate(timeRun, program, answers);
      times.push(`${program} ${Math.round(start)} + ${Math.round(report)} ms`);
    }
    return `first load ${Math.round(bytes / 1024)} KB; from Start to the first prompt + from the last answer ` +
           `to the report: ${times.join(", ")}`;
  } finally {
    await page.close();
  }
}

module.exports = { measure };
