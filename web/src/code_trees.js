// The code tables that huffman_coder and shannon_fano print, read back from
// their output, and the code trees built from them: one model of each
// picture (nodes, edges, marks, legend and title). tools/code-tree runs this
// module under node and draws the model with Debian's dot (codeTreeDot); the
// page loads it as it is and draws the same model as SVG (tree_svg.js), so
// both show the same trees from the same reading.
//
// A tree is built from the printed words only: a node for every prefix of
// every word, a row's symbol placed at the node its word leads to. The
// trees thus show exactly what the program printed, including the Shannon
// words that are not a prefix code.

// The line before each table, and the code it belongs to.
const TABLE_TITLES = new Map([
  ["Кодовая таблица:", "huffman"],
  ["Кодовая таблица по методу ШЕННОНА:", "shannon"],
  ["Кодовая таблица по методу ФАНО:", "fano"],
]);

export const CODE_NAMES = {
  huffman: "Код Хаффмана",
  shannon: "Код Шеннона",
  fano: "Код Фано",
};

const BORDER = "|--------|-----------|-----------------|-------|";
const HEADING = "| Символ |  Частота  |      Слово      | Длина |";
const MEAN_PREFIX = "Средняя длина кодового слова=";

// A row: the symbol between quotes, the frequency with 4 decimals, the word
// right-aligned in 15 characters (a longer one widens the row, an empty one
// leaves 15 blanks) and its length.
const ROW = /^\| {2}"(.)" {3}\| +([0-9]+\.[0-9]{4}) \| +([01]*) \| +([0-9]+) {2}\|$/;
const MEAN = /^ *(-?[0-9]+\.[0-9]+)$/;

export class TableError extends Error {}

// Reads every code table in a program's output (text already decoded from
// CP866) and returns them in the order printed: [{ code, rows, meanLength }],
// where code is "huffman", "shannon" or "fano", a row is
// { symbol, frequency, word, length } with the frequency as printed, and
// meanLength is the mean code word length as printed (a string). A table
// whose layout differs from the programs' throws a TableError.
export function readCodeTables(output) {
  const lines = output.split("\n").map((line) => line.replace(/\r$/, ""));
  const tables = [];
  for (let at = 0; at < lines.length; at++) {
    // A prompt that leaves the cursor behind it may stand before a title.
    const code = TABLE_TITLES.get(lines[at]);
    if (code === undefined) continue;
    if (lines[at + 1] !== BORDER || lines[at + 2] !== HEADING || lines[at + 3] !== BORDER) {
      throw new TableError(`line ${at + 1}: "${lines[at]}" is not followed by the table's heading`);
    }
    const rows = [];
    let end = at + 4;
    for (; end < lines.length && lines[end] !== BORDER; end++) {
      const found = ROW.exec(lines[end]);
      if (!found) throw new TableError(`line ${end + 1} is not a row of a code table: "${lines[end]}"`);
      const [, symbol, frequency, word, length] = found;
      if (Number(length) !== word.length) {
        throw new TableError(`line ${end + 1}: the word ${word} is not ${length} digits long`);
      }
      rows.push({ symbol, frequency, word, length: word.length });
    }
    if (end >= lines.length) throw new TableError(`the table after line ${at + 1} has no closing border`);
    if (rows.length === 0) throw new TableError(`the table after line ${at + 1} has no rows`);
    let meanLength = null;
    for (let next = end + 1; next < lines.length && !TABLE_TITLES.has(lines[next]); next++) {
      if (lines[next].startsWith(MEAN_PREFIX)) {
        const mean = MEAN.exec(lines[next].slice(MEAN_PREFIX.length));
        if (mean) meanLength = mean[1];
        break;
      }
    }
    if (meanLength === null) throw new TableError(`the table after line ${at + 1} has no mean code word length`);
    tables.push({ code, rows, meanLength });
    at = end;
  }
  return tables;
}

// Why a row's word cannot be decoded, or null when it can:
//   "empty"  - the word is empty, a prefix of every other word;
//   "prefix" - the word is the beginning of another row's word;
//   "same"   - another row has the very same word.
// An empty word shared by two rows counts as "same".
export function wordFaults(rows) {
  return rows.map((row, index) => {
    let fault = null;
    for (let other = 0; other < rows.length; other++) {
      if (other === index) continue;
      const word = rows[other].word;
      if (word === row.word) return "same";
      if (word.startsWith(row.word)) fault = row.word === "" ? "empty" : "prefix";
    }
    return fault;
  });
}

// The code tree of a table: a node for every prefix of every word, keyed by
// that prefix (the root by ""), with the rows whose word ends there and
// whether the two children exist. A node is faulty when it holds a row and
// also has children or holds more than one row.
export function buildCodeTree(rows) {
  const nodes = new Map();
  const nodeAt = (path) => {
    let node = nodes.get(path);
    if (!node) {
      node = { path, rows: [], children: [] };
      nodes.set(path, node);
      if (path !== "") {
        const parent = nodeAt(path.slice(0, -1));
        parent.children.push(path);
      }
    }
    return node;
  };
  nodeAt("");
  rows.forEach((row, index) => nodeAt(row.word).rows.push(index));
  for (const node of nodes.values()) {
    node.children.sort();
    node.faulty = node.rows.length > 1 || (node.rows.length === 1 && node.children.length > 0);
  }
  return { nodes, faults: wordFaults(rows) };
}

// The mean code word length weighted by the printed frequencies: the bits a
// symbol of the text costs, where the printed mean counts every symbol once.
export function weightedMeanLength(rows) {
  return rows.reduce((sum, row) => sum + Number(row.frequency) * row.length, 0);
}

// The Graphviz identifier of the node a path leads to.
export function nodeId(path) {
  return "n" + path;
}

const LEGENDS = {
  empty: "Пустое слово (символ в корне дерева): символ кодируется нулём разрядов,\n" +
    "по закодированному тексту нельзя узнать, где и сколько раз он стоял.",
  prefix: "Слово, которое является началом (префиксом) другого слова, стоит во\n" +
    "внутреннем узле: дочитав его, декодер не знает, кончилось ли слово или это\n" +
    "начало более длинного, поэтому такой код нельзя однозначно декодировать.",
  same: "Одно и то же слово у двух символов: декодер не может узнать,\n" +
    "какой из них был закодирован.",
};

function quote(text) {
  return '"' + text.replace(/\\/g, "\\\\").replace(/"/g, '\\"').replace(/\n/g, "\\n") + '"';
}

function rowLines(row) {
  return [`"${row.symbol}"`, row.frequency, row.word === "" ? "(пустое)" : row.word];
}

// What a picture of one table's tree shows, whatever draws it: the title's
// lines (caption names the text the table was made from; the printed and the
// weighted mean follow), the nodes in the order of their first prefix, each
// { id, path, kind, lines } where kind is "inner" (no row ends there), "leaf"
// or "faulty" (drawn in red) and lines are its label's lines, the edges
// { from, to, label } from a node to its children, labelled with the child's
// last digit, and the legend's lines (null when every word can be decoded).
export function codeTreeModel(table, caption = "") {
  const { nodes, faults } = buildCodeTree(table.rows);
  const weighted = weightedMeanLength(table.rows).toFixed(4);
  const title = [
    CODE_NAMES[table.code] + (caption ? ": " + caption : ""),
    `средняя длина кодового слова ${table.meanLength} (напечатана программой: каждый символ считается один раз)`,
    `средняя длина, взвешенная по частотам: ${weighted} бит на символ`,
  ];
  const modelNodes = [];
  const edges = [];
  for (const node of nodes.values()) {
    const kind = node.rows.length === 0 ? "inner" : node.faulty ? "faulty" : "leaf";
    const lines = node.rows.flatMap((index) => rowLines(table.rows[index]));
    modelNodes.push({ id: nodeId(node.path), path: node.path, kind, lines });
    for (const child of node.children) {
      edges.push({ from: nodeId(node.path), to: nodeId(child), label: child.slice(-1) });
    }
  }
  const kinds = Object.keys(LEGENDS).filter((kind) => faults.includes(kind));
  const legend = kinds.length === 0 ? null :
    ("Красным отмечены слова, которые нельзя декодировать:\n\n" +
     kinds.map((kind) => LEGENDS[kind]).join("\n\n")).split("\n");
  return { code: table.code, title, nodes: modelNodes, edges, legend };
}

// The DOT source of one table's tree (codeTreeModel's picture, for dot).
export function codeTreeDot(table, caption = "") {
  const model = codeTreeModel(table, caption);
  const out = [];
  out.push("digraph code_tree {");
  out.push(`  graph [label=${quote(model.title.join("\n"))}, labelloc=t, fontname="DejaVu Sans", fontsize=12, ` +
    "ordering=out, nodesep=0.12, ranksep=0.3];");
  out.push('  node [fontname="DejaVu Sans", fontsize=9, margin="0.04,0.02"];');
  out.push('  edge [fontname="DejaVu Sans", fontsize=9, arrowhead=none];');
  for (const node of model.nodes) {
    const id = quote(node.id);
    const label = quote(node.lines.join("\n"));
    if (node.kind === "inner") {
      out.push(`  ${id} [shape=circle, label="", width=0.12, style=filled, fillcolor=gray35, color=gray35];`);
    } else if (node.kind === "faulty") {
      out.push(`  ${id} [shape=box, style="rounded,filled", fillcolor="#ffe0e0", color=red, ` +
        `fontcolor=red, penwidth=2, label=${label}];`);
    } else {
      out.push(`  ${id} [shape=box, style=rounded, label=${label}];`);
    }
  }
  for (const edge of model.edges) {
    out.push(`  ${quote(edge.from)} -> ${quote(edge.to)} [label=${quote(edge.label)}];`);
  }
  if (model.legend) {
    out.push(`  legend [shape=note, color=red, fontcolor=red, fontsize=10, label=${quote(model.legend.join("\n"))}];`);
  }
  out.push("}");
  return out.join("\n") + "\n";
}
