// A code tree's picture as SVG, laid out by d3-hierarchy's tidy tree
// (Reingold-Tilford): the page draws codeTreeModel's trees with it instead of
// Graphviz, which would cost it 640 KB compressed. The SVG is grouped as dot
// groups it (g.node and g.edge, each named by its <title>, one <text> per
// label line, the red marks as stroke="red"), so a test reads the page's
// trees and tools/code-tree's the same way.
//
// Labels are set in a monospace font: every character is CHAR_WIDTH wide, so
// a box's width is known without measuring text, and every node of the
// layout is given the widest box's width, so no two labels can overlap.

const FONT_SIZE = 10;
const CHAR_WIDTH = 0.61 * FONT_SIZE;  // DejaVu Sans Mono's advance is 0.602 em
const LINE_HEIGHT = 12;
const PADDING = 5;                    // between a box's border and its text
const GAP_X = 8;                      // between neighbouring boxes
const GAP_Y = 30;                     // between levels: room for the edge and its digit
const INNER_RADIUS = 4;
const TITLE_SIZE = 12;
// Firefox gives a line of 12 px text a box 17 px high (Chromium 14 px): the
// title's lines are 18 px apart, so that their boxes never overlap.
const TITLE_LINE = TITLE_SIZE + 6;
const TITLE_CHAR_WIDTH = 0.62 * TITLE_SIZE;  // a generous mean for DejaVu Sans
const MARGIN = 10;

const MONO = "'DejaVu Sans Mono', monospace";
const SANS = "'DejaVu Sans', sans-serif";

function escape(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

function boxSize(lines) {
  const chars = Math.max(...lines.map((line) => line.length));
  return { width: chars * CHAR_WIDTH + 2 * PADDING, height: lines.length * LINE_HEIGHT + 2 * PADDING - 2 };
}

// Lines of text centred on x from top; empty lines only leave their space,
// as dot leaves them.
function textLines(lines, x, top, attributes) {
  return lines.map((line, at) => line === "" ? "" :
    `<text x="${x.toFixed(1)}" y="${(top + (at + 1) * LINE_HEIGHT - 2).toFixed(1)}" ${attributes}>${escape(line)}</text>`)
    .join("");
}

// The SVG text of model (code_trees.js's codeTreeModel) laid out with d3, the
// d3-hierarchy module (its hierarchy and tree functions).
export function codeTreeSvg(model, d3) {
  const byId = new Map(model.nodes.map((node) => [node.id, { ...node, children: [] }]));
  for (const edge of model.edges) byId.get(edge.from).children.push(byId.get(edge.to));
  const sizes = new Map(model.nodes.map((node) => [node.id, node.kind === "inner"
    ? { width: 2 * INNER_RADIUS, height: 2 * INNER_RADIUS } : boxSize(node.lines)]));
  const widest = Math.max(...Array.from(sizes.values(), (size) => size.width));
  const tallest = Math.max(...Array.from(sizes.values(), (size) => size.height));

  // The root is the node of the empty path, the first of the model's nodes;
  // children keep the model's order, 0 before 1.
  const root = d3.hierarchy(byId.get(model.nodes[0].id), (node) => node.children);
  d3.tree().nodeSize([widest + GAP_X, tallest + GAP_Y]).separation(() => 1)(root);
  let left = Infinity;
  let right = -Infinity;
  let bottom = 0;
  root.each((node) => {
    left = Math.min(left, node.x - widest / 2);
    right = Math.max(right, node.x + widest / 2);
    bottom = Math.max(bottom, node.y + sizes.get(node.data.id).height / 2);
  });

  const titleHeight = model.title.length * TITLE_LINE + 6;
  const legendSize = model.legend ? boxSize(model.legend) : { width: 0, height: 0 };
  const legendHeight = model.legend ? legendSize.height + 12 : 0;
  const titleWidth = Math.max(...model.title.map((line) => line.length)) * TITLE_CHAR_WIDTH;
  const width = Math.max(right - left, titleWidth, legendSize.width) + 2 * MARGIN;
  const treeTop = MARGIN + titleHeight + legendHeight + tallest / 2;
  const height = treeTop + bottom + MARGIN;
  // Tree coordinates to the picture's. The title and the legend start at the
  // left, where a wide tree's panel opens, the tree is centred under them
  // when they are wider.
  const shiftX = MARGIN - left + (width - 2 * MARGIN - (right - left)) / 2;
  const at = (node) => ({ x: node.x + shiftX, y: node.y + treeTop });

  const out = [];
  out.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${Math.ceil(width)}" height="${Math.ceil(height)}" ` +
    `viewBox="0 0 ${Math.ceil(width)} ${Math.ceil(height)}" font-size="${FONT_SIZE}" style="white-space: pre">`);
  out.push(`<rect width="100%" height="100%" fill="white"/>`);
  out.push(`<g class="graph"><title>${escape(model.code)}</title>`);
  model.title.forEach((line, index) => {
    out.push(`<text x="${MARGIN}" y="${MARGIN + (index + 1) * TITLE_LINE - 4}" ` +
      `font-family="${SANS}" font-size="${TITLE_SIZE}">${escape(line)}</text>`);
  });
  if (model.legend) {
    const x = MARGIN;
    const top = MARGIN + titleHeight;
    out.push(`<g class="node"><title>legend</title>` +
      `<rect x="${x}" y="${top}" width="${legendSize.width.toFixed(1)}" height="${legendSize.height}" ` +
      `fill="none" stroke="red"/>` +
      textLines(model.legend, x + legendSize.width / 2, top + PADDING - 1,
        `text-anchor="middle" font-family="${MONO}" fill="red"`) + `</g>`);
  }

  const placed = new Map();
  root.each((node) => placed.set(node.data.id, node));
  for (const edge of model.edges) {
    const from = at(placed.get(edge.from));
    const to = at(placed.get(edge.to));
    const fromY = from.y + sizes.get(edge.from).height / 2;
    const toY = to.y - sizes.get(edge.to).height / 2;
    const middle = { x: (from.x + to.x) / 2, y: (fromY + toY) / 2 };
    // The digit beside its edge, outside the fork: 0 on the left, 1 on the right.
    const side = edge.label === "0" ? -1 : 1;
    out.push(`<g class="edge"><title>${escape(edge.from)}-&gt;${escape(edge.to)}</title>` +
      `<path d="M${from.x.toFixed(1)},${fromY.toFixed(1)}L${to.x.toFixed(1)},${toY.toFixed(1)}" ` +
      `fill="none" stroke="#444"/>` +
      `<text x="${(middle.x + side * 5).toFixed(1)}" y="${(middle.y + 3).toFixed(1)}" ` +
      `text-anchor="${side < 0 ? "end" : "start"}" font-family="${MONO}">${escape(edge.label)}</text></g>`);
  }
  for (const node of model.nodes) {
    const { x, y } = at(placed.get(node.id));
    const size = sizes.get(node.id);
    let shape;
    let text = "";
    if (node.kind === "inner") {
      shape = `<circle cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" r="${INNER_RADIUS}" fill="#595959" stroke="#595959"/>`;
    } else {
      const faulty = node.kind === "faulty";
      shape = `<rect x="${(x - size.width / 2).toFixed(1)}" y="${(y - size.height / 2).toFixed(1)}" ` +
        `width="${size.width.toFixed(1)}" height="${size.height}" rx="4" ` +
        (faulty ? `fill="#ffe0e0" stroke="red" stroke-width="2"/>` : `fill="white" stroke="black"/>`);
      text = textLines(node.lines, x, y - size.height / 2 + PADDING - 1,
        `text-anchor="middle" font-family="${MONO}"${faulty ? ' fill="red"' : ""}`);
    }
    out.push(`<g class="node"><title>${escape(node.id)}</title>${shape}${text}</g>`);
  }
  out.push("</g></svg>");
  return out.join("\n") + "\n";
}
