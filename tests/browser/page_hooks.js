// Put into the page by the browser test and the timing bench once it has
// loaded (never shipped with the site): window.kit, what they follow of the
// page from outside. It imports the page's own entry module, so it sees the
// page's terminal, folder and runs, not copies.
//   kit.ready      the samples are in the folder and Start works
//   kit.lastRun    the record of the last run that ended (page.js's "run-ended")
//   kit.lastRunAt  when it ended (performance.now())
//   kit.treesDrawn the promise of that run's code trees (null when it has none)
//   kit.console    the running program's console input: running, waiting
//                  (a read waits for an answer) and waits (how many reads of
//                  this run have waited); type(data) types into the terminal;
//                  nextWait() gives the promise of the time (performance.now())
//                  at which the program next waits for an answer and the
//                  page has handled the wait, or at which the run ended
import { page } from "./src/page.js";

// The nextWait() promises that the run's end settles if no wait does first.
const endWaiters = [];

const kit = {
  terminal: page.terminal,
  folder: page.folder,
  ready: false,
  lastRun: null,
  lastRunAt: null,
  treesDrawn: null,
  console: {
    get running() { return page.input() !== null; },
    get waiting() { return page.input()?.waiting ?? false; },
    get waits() { return page.input()?.waits ?? 0; },
    type: (data) => page.terminal.input(data, true),
    nextWait() {
      const input = page.input();
      return new Promise((resolve) => {
        const before = input.onWait;
        // Taken after the page's own handling of the wait, which runs in
        // the program's turn.
        input.onWait = () => {
          input.onWait = before;
          if (before) before();
          resolve(performance.now());
        };
        endWaiters.push(resolve);
      });
    },
  },
};
page.events.addEventListener("run-ended", (event) => {
  kit.lastRunAt = performance.now();
  kit.lastRun = event.detail;
  for (const resolve of endWaiters.splice(0)) resolve(kit.lastRunAt);
  kit.treesDrawn = event.detail.trees;
});
page.ready.then(() => (kit.ready = true));
window.kit = kit;
