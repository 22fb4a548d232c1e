// The "Дерево кода" panel: after huffman_coder or shannon_fano ends, the
// code trees of the tables it printed, drawn from the same models as
// tools/code-tree's (which dot draws) as SVG laid out by d3-hierarchy.
// d3-hierarchy is loaded the first time a tree is drawn, so the page starts
// without it.
import { readCodeTables, codeTreeModel, wordFaults, CODE_NAMES, TableError } from "./code_trees.js";
import { codeTreeSvg } from "./tree_svg.js";

export const TREE_PROGRAMS = ["huffman_coder", "shannon_fano"];

let layout = null;

// d3-hierarchy ships as a UMD script; imported as a module it puts its
// functions on globalThis.d3.
function loadLayout(url) {
  if (!layout) {
    layout = import(url).then(() => {
      if (typeof globalThis.d3?.tree !== "function") throw new Error("d3.tree is missing from " + url);
      return globalThis.d3;
    });
    layout.catch(() => { layout = null; });
  }
  return layout;
}

export function mountTreePanel(container, { layoutUrl }) {
  container.hidden = true;
  container.innerHTML = "";
  const heading = document.createElement("h2");
  heading.textContent = "Дерево кода";
  const note = document.createElement("p");
  note.className = "tree-note";
  // A wide tree (a thousand pixels and more) is fitted to the panel's width
  // at first, so that the whole of it is seen; the zoom shows it at its own
  // size, scrolling sideways inside its figure.
  const zoom = document.createElement("input");
  zoom.type = "checkbox";
  zoom.className = "tree-zoom";
  const zoomLabel = document.createElement("label");
  zoomLabel.append(zoom, " Крупно: дерево в натуральную величину, с прокруткой вбок");
  const trees = document.createElement("div");
  trees.className = "trees fit";
  zoom.addEventListener("change", () => trees.classList.toggle("fit", !zoom.checked));
  container.append(heading, note, zoomLabel, trees);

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
      let d3;
      try {
        d3 = await loadLayout(layoutUrl);
      } catch (error) {
        note.textContent = "Не загрузилась библиотека d3-hierarchy, дерево не нарисовать: " +
          "проверьте связь с сайтом и обновите страницу.";
        return;
      }
      if (run !== shown) return;
      for (const table of tables) {
        const figure = document.createElement("figure");
        figure.className = "code-tree";
        figure.dataset.code = table.code;
        // A wide tree scrolls inside its figure, which the keyboard can then scroll.
        figure.tabIndex = 0;
        figure.setAttribute("aria-label", "Дерево кода: " + CODE_NAMES[table.code]);
        figure.innerHTML = codeTreeSvg(codeTreeModel(table, caption), d3);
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
