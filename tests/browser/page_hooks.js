// Put into the page by the browser test and the timing bench once it has
// loaded (never shipped with the site): window.kit, what they follow of the
// page from outside. It imports the page's own entry module, so it sees the
// page's terminal, folder and runs, not copies.
//   kit.ready      the samples are in the folder and Start works
//   kit.lastRun    the record of the last run that ended (page.js's "run-ended")
//   kit.treesDrawn the promise of that run's code trees (null when it has none)
//   kit.console    the running program's console input: running, waiting
//                  (a read waits for an answer) and waits (how many reads of
//                  this run have waited); type(data) types into the terminal
import { page } from "./src/page.js";

const kit = {
  terminal: page.terminal,
  folder: page.folder,
  ready: false,
  lastRun: null,
  treesDrawn: null,
  console: {
    get running() { return page.input() !== null; },
    get waiting() { return page.input()?.waiting ?? false; },
    get waits() { return page.input()?.waits ?? 0; },
    type: (data) => page.terminal.input(data, true),
  },
};
page.events.addEventListener("run-ended", (event) => {
  kit.lastRun = event.detail;
  kit.treesDrawn = event.detail.trees;
});
page.ready.then(() => (kit.ready = true));
window.kit = kit;
