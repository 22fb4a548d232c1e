// The steps of a traced construction (the JSON that trace_steps prints) as
// the page and tools/trace show them: every step has a Russian sentence,
// which is also its accessible text, the words of the table's rows as they
// stand after it, and the model of its picture; pictureHtml draws a model as
// SVG or an HTML table.
//
// Nothing of a construction is worked out here: which nodes merge, where a
// sum goes, every length, division, sum and word is the program's own, read
// from the trace. This module only names them and lays them out.

export const METHOD_NAMES = {
  huffman: "Код Хаффмана",
  shannon: "Код Шеннона",
  fano: "Код Фано",
  entropy: "Энтропия",
  dictionary: "Словарь фраз",
  window: "Адаптивный код окна",
};

const STOPS = {
  file_not_found: "Файл не найден.",
  no_characters: "Символов в файле нет.",
  one_symbol: "В файле встречается только один символ: кодирование не имеет смысла.",
  size_too_large: "Размер словаря не должен превышать 256.",
  size_too_small: "Размер словаря не превышает размера алфавита: расчёт невозможен.",
  window_too_long: "Длина окна не должна превышать 50.",
  window_too_short: "Длина окна должна быть не меньше 1.",
};

const LANGUAGE_NAMES = { english: "английский", russian: "русский", c: "язык C" };

export class TraceError extends Error {}

// A real as the programs print it (4 decimals), with a decimal comma.
export function figure(real) {
  return real[0].replace(".", ",");
}

// A symbol or a node's symbols as a picture shows them: the blank as "␣".
export function shown(symbols) {
  return symbols.replace(/ /g, "␣");
}

// A symbol or a node's symbols in a sentence.
function named(symbols) {
  return symbols === " " ? "«пробел»" : `«${shown(symbols)}»`;
}

function rowsWord(count) {
  const last = count % 10;
  const tens = count % 100;
  if (last === 1 && tens !== 11) return "строка";
  if (last >= 2 && last <= 4 && (tens < 12 || tens > 14)) return "строки";
  return "строк";
}

function rowRange(first, last) {
  return first === last ? `строка ${first}` : `строки ${first}–${last}`;
}

function sortedSentence(trace) {
  const listed = trace.sorted.map((row) => `${named(row.symbol)} ${figure(row.p)}`).join(", ");
  return `Символы текста по убыванию частоты (${trace.sorted.length}): ${listed}. ` +
    "Равные частоты стоят в порядке алфавита программы: A…Z, 0…9, пробел, точка.";
}

// The words of rows 1..n as the program prints them, as a table picture.
function resultTable(trace, words, marks = []) {
  return {
    kind: "table",
    columns: ["Символ", "Частота", "Слово", "Длина"],
    rows: trace.sorted.map((row, at) => ({
      cells: [shown(row.symbol), row.frequency, words[at] === "" ? "(пустое)" : words[at], String(words[at].length)],
      mark: marks[at] || null,
    })),
  };
}

function resultStep(trace, extra) {
  const faulty = trace.faults.filter(Boolean).length;
  return {
    sentence: `Кодовая таблица, как её печатает программа: средняя длина кодового слова ${figure(trace.mean)} ` +
      `(каждый символ считается один раз), энтропия ${figure(trace.entropy)}` + extra +
      (faulty ? `; слов, которые нельзя однозначно декодировать: ${faulty}.` : "."),
    words: trace.words,
    picture: resultTable(trace, trace.words, trace.faults.map((fault) => (fault ? "fault" : null))),
  };
}

// ---- Huffman ----------------------------------------------------------

function huffmanSteps(trace) {
  const nodes = trace.nodes;
  const n = trace.sorted.length;
  const steps = [];
  let list = trace.start;
  steps.push({
    sentence: sortedSentence(trace),
    words: null,
    picture: { kind: "forest", nodes, roots: list, words: {}, marked: [] },
  });
  for (const merge of trace.merges) {
    const zero = list[merge.level - 2];
    const one = list[merge.level - 1];
    const ties = merge.equal_left > 0 ? ` Выше них в списке есть равные ${figure(nodes[zero].p)}: ` +
      "программа берёт два последних." : "";
    const place = merge.position === 1 ? "в начало списка" : `на ${merge.position}-е место списка`;
    const above = merge.equal_passed > 0 ? `, выше ${merge.equal_passed === 1 ? "равного ей узла" : "равных ей узлов"}` : "";
    steps.push({
      sentence: `Берём два наименьших: ${named(nodes[zero].symbols)} ${figure(nodes[zero].p)} и ` +
        `${named(nodes[one].symbols)} ${figure(nodes[one].p)}; их сумма ${figure(merge.sum)}.${ties} ` +
        `Узел ${named(nodes[merge.node].symbols)} встаёт ${place}${above}; в списке осталось ${merge.level - 1}.`,
      words: null,
      picture: { kind: "forest", nodes, roots: merge.list, words: {}, marked: [merge.node] },
    });
    list = merge.list;
  }
  const words = {};
  for (const split of trace.splits) {
    const zero = nodes[split.zero].symbols;
    const one = nodes[split.one].symbols;
    let sentence;
    if (split.node < 0) {
      words[split.zero] = "0";
      words[split.one] = "1";
      sentence = `Осталось два узла: ${named(zero)} ${figure(nodes[split.zero].p)} получает слово 0, ` +
        `${named(one)} ${figure(nodes[split.one].p)} — слово 1. Дальше слова читаются от корня.`;
    } else {
      const word = words[split.node];
      words[split.zero] = word + "0";
      words[split.one] = word + "1";
      sentence = `Узел ${named(nodes[split.node].symbols)} со словом ${word} делится: ` +
        `${named(zero)} получает ${word}0, ${named(one)} — ${word}1.`;
    }
    steps.push({
      sentence,
      words: split.level === n ? split.words : null,
      picture: { kind: "forest", nodes, roots: list, words: { ...words }, marked: [split.zero, split.one] },
    });
  }
  const kraft = `; сумма Крафта–Макмиллана ${figure(trace.kraft)}`;
  steps.push(resultStep(trace, kraft));
  return steps;
}

// ---- Shannon ----------------------------------------------------------

function shannonSteps(trace) {
  const steps = [{ sentence: sortedSentence(trace), words: null, picture: shannonTable(trace, 0) }];
  for (const row of trace.rows) {
    const symbol = trace.sorted[row.row - 1];
    const word = row.word === "" ? "пустое слово" : `слово ${row.word}`;
    const digits = row.length === 0 ? "ни одного двоичного знака" :
      `первые ${row.length} двоичн${row.length === 1 ? "ый знак" : row.length <= 4 ? "ых знака" : "ых знаков"} ` +
      `суммы (0,${row.word}…)`;
    const clash = [];
    trace.rows.slice(0, row.row - 1).forEach((earlier) => {
      const other = named(trace.sorted[earlier.row - 1].symbol);
      if (earlier.word === row.word) clash.push(`то же слово у ${other}`);
      else if (row.word.startsWith(earlier.word)) clash.push(`слово ${other} (${earlier.word || "пустое"}) — его начало`);
      else if (earlier.word.startsWith(row.word)) clash.push(`оно — начало слова ${other} (${earlier.word})`);
    });
    steps.push({
      sentence: `${named(symbol.symbol)}: p = ${figure(symbol.p)}, сумма вероятностей строк выше ` +
        `${figure(row.cumulative)}; −log₂ p = ${figure(row.bits)}, до ближайшего целого: длина ${row.length}; ` +
        `берём ${digits}: ${word}.` +
        (clash.length ? ` Это слово нельзя однозначно декодировать: ${clash.join("; ")}.` : ""),
      words: null,
      picture: shannonTable(trace, row.row),
    });
  }
  steps[steps.length - 1].words = trace.rows.map((row) => row.word);
  steps.push(resultStep(trace, ""));
  return steps;
}

// Rows 1..done of the Shannon construction, the last of them marked.
function shannonTable(trace, done) {
  return {
    kind: "table",
    columns: ["Символ", "p", "Сумма выше", "−log₂ p", "Длина", "Слово"],
    rows: trace.sorted.map((symbol, at) => {
      const row = trace.rows[at];
      const made = at < done;
      return {
        cells: [shown(symbol.symbol), figure(symbol.p), made ? figure(row.cumulative) : "", made ? figure(row.bits) : "",
          made ? String(row.length) : "", made ? (row.word || "(пустое)") : ""],
        mark: at + 1 === done ? (trace.faults[at] ? "fault" : "current") : made && trace.faults[at] ? "fault" : null,
      };
    }),
  };
}

// ---- Fano -------------------------------------------------------------

function fanoSteps(trace) {
  const n = trace.sorted.length;
  const words = new Array(n).fill("");
  const steps = [{ sentence: sortedSentence(trace), words: null, picture: fanoTable(trace, words, null) }];
  for (const division of trace.divisions) {
    division.words.forEach((word, at) => { words[division.first - 1 + at] = word; });
    const size = division.last - division.first + 1;
    const stop = division.walk[division.walk.length - 1];
    const tipped = stop.last_upper < division.last_upper ?
      ` Нижняя часть набиралась снизу, пока её сумма не больше верхней: со строкой ${division.last_upper} ` +
      `она стала бы ${figure(stop.lower)} при верхней ${figure(stop.upper)}, поэтому строка ${division.last_upper} ` +
      "остаётся вверху." : "";
    steps.push({
      sentence: `Группа: ${rowRange(division.first, division.last)} (${size} ${rowsWord(size)}). ` +
        `Верхняя часть — ${rowRange(division.first, division.last_upper)}, сумма ${figure(division.upper)}; ` +
        `нижняя — ${rowRange(division.last_upper + 1, division.last)}, сумма ${figure(division.lower)}.${tipped} ` +
        "Верхним дописывается 0, нижним 1.",
      words: null,
      picture: fanoTable(trace, words, division),
    });
  }
  steps[steps.length - 1].words = [...words];
  steps.push(resultStep(trace, ""));
  return steps;
}

function fanoTable(trace, words, division) {
  return {
    kind: "table",
    columns: ["Символ", "p", "Слово"],
    rows: trace.sorted.map((symbol, at) => {
      const row = at + 1;
      let mark = null;
      if (division && row >= division.first && row <= division.last) {
        mark = row <= division.last_upper ? "upper" : "lower";
      }
      return { cells: [shown(symbol.symbol), figure(symbol.p), words[at]], mark };
    }),
  };
}

// ---- Entropy ----------------------------------------------------------

function entropySteps(trace) {
  const steps = [];
  for (const [part, pairs] of [[trace.single, false], [trace.pairs, true]]) {
    const of = pairs ? trace.total - 1 : trace.total;
    steps.push({
      sentence: pairs ?
        `Теперь пары соседних символов: их ${of}, возможных пар 38 × 38 = 1444, максимальная энтропия ${figure(part.maximum)}.` :
        `Энтропия на символ: сумма −p·log₂ p по символам, что встречаются (всего символов ${of}); ` +
        `максимальная энтропия для 38 символов ${figure(part.maximum)}.`,
      words: null,
      picture: entropyBar(part, null, pairs),
    });
    for (const term of part.terms) {
      const what = pairs ? `Пара ${named(term.symbol + term.second)}` : named(term.symbol);
      steps.push({
        sentence: `${what}: ${term.count} из ${of}, p = ${figure(term.p)}; −p·log₂ p = ${figure(term.term)}; ` +
          `сумма ${figure(term.sum)}.`,
        words: null,
        picture: entropyBar(part, term, pairs),
      });
    }
    steps.push({
      sentence: `Энтропия файла ${pairs ? "для пар символов" : "для одного символа"} ${figure(part.entropy)} ` +
        `при максимальной ${figure(part.maximum)}.`,
      words: null,
      entropy: part.entropy,
      picture: entropyBar(part, part.terms[part.terms.length - 1] || null, pairs),
    });
  }
  return steps;
}

function entropyBar(part, term, pairs) {
  return {
    kind: "bar",
    maximum: part.maximum[1],
    sum: term ? term.sum[1] : 0,
    term: term ? term.term[1] : 0,
    label: term ? `${pairs ? shown(term.symbol + term.second) : shown(term.symbol)}: ${figure(term.term)}` : "",
    caption: `сумма ${term ? figure(term.sum) : "0,0000"} из максимума ${figure(part.maximum)}`,
  };
}

// ---- The dictionary coder ------------------------------------------------

const cp866 = new TextDecoder("ibm866");

// A phrase of the trace (CP866 bytes, one character each) as text.
function phraseText(bytes) {
  return cp866.decode(Uint8Array.from(bytes, (c) => c.charCodeAt(0)));
}

function quotedPhrase(bytes) {
  return `«${shown(phraseText(bytes))}»`;
}

function dictionarySteps(trace) {
  const first = trace.alphabet_size + 1;
  const held = new Map();
  const length = trace.phrases.length > 0 ? trace.phrases[0].word.length : 0;
  const table = (slot, entry) => ({
    kind: "table",
    columns: ["Ячейка", "Фраза"],
    rows: Array.from({ length: trace.size - trace.alphabet_size }, (_, at) => {
      const cell = first + at;
      const phrase = held.get(cell);
      return { cells: [String(cell), phrase === undefined ? "(свободна)" : shown(phraseText(phrase))],
        mark: cell === slot ? "current" : cell === entry ? "upper" : null };
    }),
  });
  const steps = [{
    sentence: `Словарь на ${trace.size} ячеек (${LANGUAGE_NAMES[trace.language]}): ячейки 1–${trace.alphabet_size} — ` +
      `символы алфавита, ячейки ${first}–${trace.size} свободны и запоминают фразы текста; слово каждой ячейки — ` +
      `${length} двоичных разрядов.`,
    words: null,
    picture: table(0, 0),
  }];
  for (const phrase of trace.phrases) {
    const found = `Самая длинная фраза словаря с этого места: ${quotedPhrase(phrase.phrase)} (ячейка ${phrase.entry}); ` +
      `пишем её слово ${phrase.word}.`;
    let stored;
    if (phrase.slot === 0) {
      stored = " Текст кончился.";
    } else if (phrase.replaced === "") {
      stored = ` Со следующим символом её в словаре нет: ${quotedPhrase(phrase.stored)} занимает свободную ячейку ` +
        `${phrase.slot}.`;
    } else {
      stored = ` Со следующим символом её в словаре нет: ${quotedPhrase(phrase.stored)} заменяет ` +
        `${quotedPhrase(phrase.replaced)} в ячейке ${phrase.slot}: словарь полон, и фразы по очереди занимают ` +
        `ячейки ${first}–${trace.size}, вверх и вниз, у каждого конца дважды.`;
    }
    if (phrase.slot !== 0) held.set(phrase.slot, phrase.stored);
    steps.push({ sentence: found + stored, words: null, picture: table(phrase.slot, phrase.entry) });
  }
  const omitted = trace.phrase_count > trace.phrases.length ?
    ` Показаны первые ${trace.phrases.length} фраз из ${trace.phrase_count}.` : "";
  steps.push({
    sentence: `Записано ${trace.bits} разрядов на ${trace.total} символов: коэффициент сжатия ` +
      `${trace.ratio.replace(".", ",")}%.${omitted}`,
    words: null,
    ratio: trace.ratio,
    picture: table(0, 0),
  });
  return steps;
}

// ---- The window coder ---------------------------------------------------

function windowSteps(trace) {
  const last = trace.steps.length > 0 ? trace.steps[trace.steps.length - 1].position : 0;
  const shownSteps = trace.steps.length === 0 ? "" :
    ` Показаны шаги, кодирующие символы ${trace.steps[0].position}–${last} из ${trace.total}.`;
  const steps = [{
    sentence: `Окно — ${trace.length} символов перед кодируемым. Каждый символ кодируется кодом Хаффмана окна: ` +
      "строки по убыванию числа в окне, равные — по алфавиту программы; символ, которого в окне нет, " +
      "получает слово последней, пустой строки." + (trace.short_text ? " Текст короче окна: окно — весь текст." : "") +
      shownSteps,
    words: null,
    picture: null,
  }];
  for (const step of trace.steps) {
    const rows = step.rows;
    const current = rows[step.row - 1];
    const distinct = rows.filter((row) => row.symbol !== null).length;
    const windowText = `«${shown(step.window)}»`;
    let sentence;
    if (step.written.trim().includes(" ")) {
      sentence = `Первый шаг: окно ${windowText} кодируется своим же кодом, символ за символом, и следующий ` +
        `${named(step.next)} с ним: пишем ${step.written.trim()}.`;
    } else if (current.symbol === null) {
      sentence = `Символ ${step.position} ${named(step.next)}: в окне ${windowText} его нет (разных символов ` +
        `${distinct}): пишем слово пустой строки ${current.word}.`;
    } else {
      const times = current.count % 10 >= 2 && current.count % 10 <= 4 &&
        (current.count % 100 < 12 || current.count % 100 > 14) ? "раза" : "раз";
      sentence = `Символ ${step.position} ${named(step.next)}: в окне ${windowText} он встречается ` +
        `${current.count} ${times}, строка ${step.row} из ${rows.length}: пишем ${current.word}.`;
    }
    sentence += ` Затем окно сдвигается: уходит ${named(step.window[0])}, входит ${named(step.next)}.`;
    steps.push({
      sentence,
      words: null,
      picture: {
        kind: "table",
        columns: ["Символ", "В окне", "Слово"],
        rows: rows.map((row, at) => ({
          cells: [row.symbol === null ? "(нет в окне)" : shown(row.symbol), String(row.count), row.word],
          mark: at + 1 === step.row ? "current" : null,
        })),
      },
    });
  }
  steps.push({
    sentence: `Записано ${trace.bits} разрядов на ${trace.total} символов: коэффициент сжатия ` +
      `${trace.ratio.replace(".", ",")}%.`,
    words: null,
    ratio: trace.ratio,
    picture: null,
  });
  return steps;
}

// ---- Steps and pictures -----------------------------------------------

// The steps of a trace, in order: [{ sentence, words, picture }], where
// words (of rows 1..n, or null) are given on the step that completes them
// and on the closing table; the closing step of an entropy also gives its
// `entropy`, that of the dictionary and window coders its `ratio`. A
// trace that stopped gives one step with the program's message.
export function traceSteps(trace) {
  if (!trace || typeof trace !== "object" || !(trace.method in METHOD_NAMES)) {
    throw new TraceError("not a trace of trace_steps");
  }
  if (trace.stop) return [{ sentence: STOPS[trace.stop], words: null, picture: null }];
  switch (trace.method) {
    case "huffman": return huffmanSteps(trace);
    case "shannon": return shannonSteps(trace);
    case "fano": return fanoSteps(trace);
    case "dictionary": return dictionarySteps(trace);
    case "window": return windowSteps(trace);
    default: return entropySteps(trace);
  }
}

function escape(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

const NODE_WIDTH = 46;
const LEVEL_HEIGHT = 46;

// The forest of the working list, each tree below its root, the roots in
// the list's order and every tree's leaves in order, zero child first.
function forestSvg(picture) {
  const { nodes, roots, words, marked } = picture;
  const place = new Map();
  let leaves = 0;
  let depth = 0;
  const visit = (id, level) => {
    const node = nodes[id];
    depth = Math.max(depth, level);
    if (node.zero < 0) {
      place.set(id, { x: leaves++ * NODE_WIDTH + NODE_WIDTH / 2, level });
    } else {
      visit(node.zero, level + 1);
      visit(node.one, level + 1);
      place.set(id, { x: (place.get(node.zero).x + place.get(node.one).x) / 2, level });
    }
  };
  roots.forEach((id) => visit(id, 0));
  const width = leaves * NODE_WIDTH + 10;
  const height = (depth + 1) * LEVEL_HEIGHT + 30;
  const y = (level) => 20 + level * LEVEL_HEIGHT;
  const out = [];
  for (const [id, at] of place) {
    const node = nodes[id];
    for (const [child, digit] of [[node.zero, "0"], [node.one, "1"]]) {
      if (child < 0) continue;
      const to = place.get(child);
      out.push(`<line x1="${at.x}" y1="${y(at.level)}" x2="${to.x}" y2="${y(to.level)}" stroke="#666"/>`);
      out.push(`<text x="${(at.x + to.x) / 2 + (digit === "0" ? -6 : 6)}" y="${(y(at.level) + y(to.level)) / 2}" ` +
        `font-size="10" text-anchor="middle" fill="#666">${digit}</text>`);
    }
  }
  for (const [id, at] of place) {
    const node = nodes[id];
    const leaf = node.zero < 0;
    const mark = marked.includes(id);
    const fill = mark ? "#ffe08a" : leaf ? "#e8f0ff" : "#fff";
    const label = leaf ? shown(node.symbols) : node.p[0].slice(1);
    out.push(`<g><title>${escape(shown(node.symbols))} ${escape(node.p[0])}</title>` +
      `<rect x="${at.x - 20}" y="${y(at.level) - 11}" width="40" height="22" rx="${leaf ? 2 : 11}" ` +
      `fill="${fill}" stroke="${mark ? "#b07000" : "#333"}"/>` +
      `<text x="${at.x}" y="${y(at.level) + 4}" font-size="11" text-anchor="middle">${escape(label)}</text>` +
      (words[id] !== undefined ?
        `<text x="${at.x}" y="${y(at.level) + 22}" font-size="9" text-anchor="middle" fill="#0a5">${words[id]}</text>` : "") +
      (leaf ? `<text x="${at.x}" y="${y(at.level) - 14}" font-size="8" text-anchor="middle" fill="#666">` +
        `${escape(node.p[0].slice(1))}</text>` : "") +
      "</g>");
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" width="${width}" height="${height}" ` +
    `font-family="'DejaVu Sans Mono', monospace" role="img" aria-hidden="true">${out.join("")}</svg>`;
}

function tableHtml(picture) {
  const head = picture.columns.map((column) => `<th>${escape(column)}</th>`).join("");
  const body = picture.rows.map((row) =>
    `<tr${row.mark ? ` class="${row.mark}"` : ""}>` + row.cells.map((cell) => `<td>${escape(cell)}</td>`).join("") + "</tr>")
    .join("");
  return `<table class="trace-table"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}

function barSvg(picture) {
  const width = 400;
  const scale = (value) => (value / picture.maximum) * width;
  const before = scale(picture.sum - picture.term);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width + 20} 50" width="${width + 20}" height="50" ` +
    `font-family="'DejaVu Sans', sans-serif" role="img" aria-hidden="true">` +
    `<rect x="10" y="8" width="${width}" height="18" fill="#eee" stroke="#999"/>` +
    `<rect x="10" y="8" width="${before.toFixed(1)}" height="18" fill="#7aa7e0"/>` +
    `<rect x="${(10 + before).toFixed(1)}" y="8" width="${(scale(picture.sum) - before).toFixed(1)}" height="18" fill="#f0a030"/>` +
    `<text x="10" y="42" font-size="11">${escape(picture.caption)}${picture.label ? "; " + escape(picture.label) : ""}</text></svg>`;
}

// The picture of a step as HTML (an SVG or a table), empty for none.
export function pictureHtml(picture) {
  if (!picture) return "";
  if (picture.kind === "forest") return forestSvg(picture);
  if (picture.kind === "table") return tableHtml(picture);
  return barSvg(picture);
}

// The stylesheet of the pictures' tables and marks.
export const PICTURE_CSS = `
.trace-table { border-collapse: collapse; font-family: 'DejaVu Sans Mono', monospace; font-size: 13px; }
.trace-table th, .trace-table td { border: 1px solid #bbb; padding: 2px 8px; text-align: right; }
.trace-table tr.current td { background: #ffe08a; }
.trace-table tr.upper td { background: #dbe9ff; }
.trace-table tr.lower td { background: #ffe3c8; }
.trace-table tr.fault td { background: #ffd0d0; color: #900; }
`;
