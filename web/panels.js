// The page's two study panels, below the terminal: "Дерево кода" draws the
// code trees of the tables that huffman_coder or shannon_fano has just
// printed, "Исследование параметров" sweeps the two adaptive coders over a
// text of the folder. Both work through what page.js offers in window.kit.
import { mountTreePanel, TREE_PROGRAMS } from "./src/tree_panel.js";
import { mountSweepPanel } from "./src/sweep_panel.js";

const cp866 = new TextDecoder("ibm866");
const site = (path) => new URL(path, document.baseURI).href;

const trees = mountTreePanel(document.getElementById("code-tree"), { layoutUrl: site("d3-hierarchy/d3-hierarchy.min.js") });

// Laying out and drawing the trees takes milliseconds that the student would
// otherwise wait for the report with, so they are drawn once the page has
// shown the end of the run (the report, the exit status, the folder); a
// hidden page draws no frame, hence the timeout.
const afterNextFrame = () => new Promise((resume) => {
  const timeout = setTimeout(resume, 200);
  requestAnimationFrame(() => setTimeout(() => { clearTimeout(timeout); resume(); }, 0));
});
let lastRunEnded = 0;

window.addEventListener("kit:run-ended", (event) => {
  const run = event.detail;
  const thisRun = ++lastRunEnded;
  if (!TREE_PROGRAMS.includes(run.program) || run.status !== 0) {
    trees.clear();
    return;
  }
  // The first answer is the text's name, to which the program appends .txt.
  const caption = run.typed.length > 0 ? run.typed[0] + ".txt" : "";
  // A run that ended before the frame came leaves the drawing to the newer one.
  window.kit.treesDrawn = afterNextFrame().then(() => {
    if (thisRun === lastRunEnded) return trees.show(cp866.decode(run.stdout), caption);
  });
});

const sweep = mountSweepPanel(document.getElementById("sweep"), {
  texts: () => Array.from(window.kit.folder.keys()).sort(),
  readText: (name) => window.kit.folder.get(name),
  checkText: (name, bytes) => window.kit.checkWithPrepareText(name, bytes),
  runProgram: async (program, stdin, files) => {
    const done = await window.kit.runQuietly(program, new TextEncoder().encode(stdin), files);
    if (done.error) throw done.error;
    return { status: done.status, stdout: cp866.decode(done.stdout) };
  },
  uPlotUrl: site("uplot/uPlot.esm.js"),
});
window.addEventListener("kit:folder-changed", () => sweep.refresh());
// page.js fills the folder with the samples while this module loads.
(async () => {
  while (!window.kit.ready) await new Promise((resume) => setTimeout(resume, 50));
  sweep.refresh();
})();
