// The "Дерево кода" panel: after huffman_coder or shannon_fano ends, the
// code trees of the tables it printed, drawn from the same Graphviz sources
// as tools/code-tree's, by Graphviz compiled to WebAssembly. Graphviz is
// loaded the first time a tree is drawn, so the page starts without it.
import { readCodeTables, codeTreeDot, wordFaults, CODE_NAMES, TableError } from "./code_trees.js";

export const TREE_PROGRAMS = ["huffman_coder", "shannon_fano"];

let graphviz = null;

function loadGraphviz(url) {
  if (!graphviz) {
    graphviz = import(url).then((module) => module.Graphviz.load());
    graphviz.catch(() => { graphviz = null; });
  }
  return graphviz;
}

export function mountTreePanel(container, { graphvizUrl }) {
  container.hidden = true;
  container.innerHTML = "";
  const heading = document.createElement("h2");
  heading.textContent = "Дерево кода";
  const note = document.createElement("p");
  note.className = "tree-note";
  const trees = document.createElement("div");
  trees.className = "trees";
  container.append(heading, note, trees);

  let shown = 0;
  return {
    // Draws the trees of every code table in output (the terminal's text of
    // one run); caption names the text. Nothing is shown for other output.
    async show(output, caption = "") {
      const run = ++shown;
      trees.replaceChildren();
      let tables;
      try {
        tables = readCodeTables(output);
      } catch (error) {
        if (!(error instanceof TableError)) throw error;
        container.hidden = false;
        note.textContent = "Таблицу кода не удалось прочитать: " + error.message;
        return;
      }
      if (tables.length === 0) {
        container.hidden = true;
        return;
      }
      container.hidden = false;
      note.textContent = "Рисую…";
      let renderer;
      try {
        renderer = await loadGraphviz(graphvizUrl);
      } catch (error) {
        note.textContent = "Graphviz не загрузился: " + error.message;
        return;
      }
      if (run !== shown) return;
      for (const table of tables) {
        const figure = document.createElement("figure");
        figure.className = "code-tree";
        figure.dataset.code = table.code;
        figure.innerHTML = renderer.dot(codeTreeDot(table, caption));
        trees.append(figure);
      }
      const faulty = tables.map((table) => wordFaults(table.rows).filter(Boolean).length)
        .reduce((sum, count) => sum + count, 0);
      note.textContent = tables.map((table) => CODE_NAMES[table.code]).join(", ") +
        ": путь от корня к листу — кодовое слово." +
        (faulty ? " Красным отмечены слова, которые нельзя декодировать (см. легенду)." : "");
    },
    clear() {
      shown++;
      trees.replaceChildren();
      container.hidden = true;
    },
  };
}
