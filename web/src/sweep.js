// The sweep of the two adaptive coders over their parameters: window_coder
// for every window length, dictionary_coder for every dictionary size above
// its alphabet's, and the three programs whose figures give the reference
// lines. The page runs it on its wasm modules and tools/sweep on the native
// programs; both write the CSV and draw the plots this module describes.
// How a program is run is the caller's: run(program, stdin, job) gives back
// what it printed.
import {
  DICTIONARY_CLOSING_LINE, FIGURE_LABELS, LANGUAGE_PROMPTS, LANGUAGES, LARGEST_DICTIONARY, LONGEST_WINDOW,
  SHORT_TEXT_LINE, STOP_LINES, DOS_END_MARK, dictionarySymbol, DICTIONARY_ALPHABETS,
} from "./program_facts.js";

export { LANGUAGES, LARGEST_DICTIONARY };
export const LANGUAGE_CAPTIONS = {
  english: `английский алфавит, ${LANGUAGES.english} символов`,
  russian: `русский алфавит, ${LANGUAGES.russian} символа`,
  c: `алфавит языка С, ${LANGUAGES.c} символов`,
};
export const WINDOW_LENGTHS = Array.from({ length: LONGEST_WINDOW }, (_, index) => index + 1);

// The programs append ".txt" to a typed name: the text is text.txt and
// "text" is typed.
export const TEXT_FILE = "text.txt";
const TEXT_NAME = "text";
const MISSING_NAME = "no-such-text";
const CODED_NAME = "coded";
const SHORT_TEXT_NOTE = "the text is shorter than the window";

// message is for tools/sweep, shown (in Russian) for the page.
export class SweepError extends Error {
  constructor(message, shown = message) {
    super(message);
    this.shown = shown;
  }
}

// A run: the program, its parameter (null for the three single runs), the
// answers typed, and the figures read from its output as
// [name, the text printed before the number, which occurrence of it];
// label names it for tools/sweep, caption for the page ("окно 50").
function job(program, parameter, answers, figures, label, caption, section = null) {
  return { program, parameter, answers, figures, label, caption, section };
}

export function singleJobs() {
  const { fileEntropy, sourceEntropy, meanCodeLength, outputEntropy, huffmanRatio } = FIGURE_LABELS;
  return [
    job("entropy_meter", null, [TEXT_NAME],
      [["source_entropy", fileEntropy, 0], ["pair_entropy", fileEntropy, 1]], "entropy_meter", "entropy_meter"),
    job("huffman_coder", null, [TEXT_NAME, CODED_NAME],
      [["source_entropy", sourceEntropy, 0], ["mean_code_length", meanCodeLength, 0],
        ["output_entropy", outputEntropy, 0], ["compression_ratio", huffmanRatio, 0]],
      "huffman_coder", "huffman_coder"),
    job("shannon_fano", null, [TEXT_NAME],
      [["source_entropy", sourceEntropy, 0], ["shannon_mean_length", meanCodeLength, 0],
        ["fano_mean_length", meanCodeLength, 1]],
      "shannon_fano", "shannon_fano"),
  ];
}

export function sweptJobs(language) {
  const windows = WINDOW_LENGTHS.map((length) => job("window_coder", length,
    [TEXT_NAME, CODED_NAME, String(length)], [["compression_ratio", FIGURE_LABELS.windowRatio, 0]],
    `window_coder with window length ${length}`, `окно ${length}`));
  // The dictionary coder asks for its three texts in turn: the text is typed
  // for the chosen language and a name that no file has for the others, and
  // only the chosen language's part of its output is read.
  const prompts = Object.values(LANGUAGE_PROMPTS);
  const start = LANGUAGE_PROMPTS[language];
  const ends = [...prompts.slice(prompts.indexOf(start) + 1), DICTIONARY_CLOSING_LINE];
  const sizes = [];
  for (let size = LANGUAGES[language] + 1; size <= LARGEST_DICTIONARY; size++) {
    const answers = [];
    for (const other of Object.keys(LANGUAGES)) {
      answers.push(...(other === language ? [TEXT_NAME, String(size)] : [MISSING_NAME]));
    }
    sizes.push(job("dictionary_coder", size, answers,
      [[language + "_compression_ratio", FIGURE_LABELS.dictionaryRatio, 0]],
      `dictionary_coder (${language}) with dictionary size ${size}`, `словарь ${size}`, { start, ends }));
  }
  return [...windows, ...sizes];
}

// What a run is typed: its answers, then an empty line for the closing
// "press Enter". The answers are ASCII, the same bytes in CP866.
export function jobInput(job) {
  return job.answers.join("\n") + "\n\n";
}

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function readSection(output, section) {
  if (section === null) return output;
  const begin = output.indexOf(section.start);
  if (begin < 0) return "";
  const from = begin + section.start.length;
  const found = section.ends.map((end) => output.indexOf(end, from)).filter((at) => at >= 0);
  return output.slice(from, found.length ? Math.min(...found) : output.length);
}

// The figures of one run as printed (strings), or a SweepError that says
// what the program printed instead.
export function readFigures(job, output) {
  const text = readSection(output, job.section);
  const figures = {};
  for (const [name, prefix, occurrence] of job.figures) {
    const found = [...text.matchAll(new RegExp(escapeRegExp(prefix) + " *(-?[0-9]+\\.[0-9]+)", "g"))];
    if (found.length <= occurrence) {
      const stop = Object.values(STOP_LINES).find((line) => text.includes(line));
      if (stop) {
        throw new SweepError(`${job.label} stopped early: "${stop}"`,
          `${job.caption}: программа остановилась: «${stop}»`);
      }
      const shown = new RegExp(escapeRegExp(prefix) + "[^\\n]*").exec(text);
      throw new SweepError(`${job.label} printed no "${prefix}" with a number` +
        (shown ? `: it printed "${shown[0]}"` : ""),
        `${job.caption}: программа не напечатала «${prefix}» с числом` + (shown ? `, а напечатала «${shown[0]}»` : ""));
    }
    figures[name] = found[occurrence][1];
  }
  return figures;
}

function csvField(value) {
  const text = String(value);
  return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

export function toCsv(rows) {
  return [["program", "figure", "parameter", "value", "note"], ...rows]
    .map((row) => row.map(csvField).join(",") + "\n").join("");
}

// The entropy bound and the static Huffman code over the dictionary coder's
// own alphabet (the programs give them over the 38-symbol alphabet only):
// { size, bound, huffmanRatio } in per cent, or null for a text without
// characters. The text (CP866 bytes) is read as the coder reads it: up to a
// byte 26, line ends not counted, small letters folded to capitals.
export function dictionaryReference(bytes, language) {
  const mark = bytes.indexOf(DOS_END_MARK);
  const text = mark < 0 ? bytes : bytes.subarray(0, mark);
  const counts = new Map();
  for (let at = 0; at < text.length; at++) {
    const byte = text[at];
    // CR ends a line, and an LF right after it belongs to the line end.
    if (byte === 13 || (byte === 10 && at > 0 && text[at - 1] === 13)) continue;
    const symbol = dictionarySymbol(byte, language);
    counts.set(symbol, (counts.get(symbol) || 0) + 1);
  }
  const total = [...counts.values()].reduce((sum, count) => sum + count, 0);
  if (total === 0) return null;
  let sum = 0;
  for (const count of counts.values()) sum += count / total * Math.log2(count / total);
  const entropy = -sum;
  // The weighted mean word length of a Huffman code: the sum of the merged
  // weights over the total (one symbol alone still takes a one-digit word).
  const weights = [...counts.values()].sort((a, b) => a - b);
  let merged = 0;
  while (weights.length > 1) {
    const pair = weights.shift() + weights.shift();
    merged += pair;
    let at = 0;
    while (at < weights.length && weights[at] < pair) at++;
    weights.splice(at, 0, pair);
  }
  const meanLength = counts.size > 1 ? merged / total : 1.0;
  return { size: DICTIONARY_ALPHABETS[language].size, bound: entropy / 8 * 100,
    huffmanRatio: meanLength / 8 * 100 };
}

// 1, 2, 3, 5 -> "1-3, 5".
export function windowLengthsText(lengths) {
  const runs = [];
  for (const length of lengths) {
    if (runs.length && runs[runs.length - 1][1] === length - 1) runs[runs.length - 1][1] = length;
    else runs.push([length, length]);
  }
  return runs.map(([a, b]) => (a === b ? String(a) : `${a}-${b}`)).join(", ");
}

// The sizes from which the dictionary's code words are one digit longer
// (2^k + 1), where the ratio jumps.
export function codeLengthMarks(first, last) {
  const marks = [];
  for (let size = first; size <= last;) {
    const digits = (size - 1).toString(2).length;
    marks.push([size, `слово ${digits} бит`]);
    size = 2 ** digits + 1;
  }
  return marks;
}

async function runJob(current, run) {
  const done = await run(current.program, jobInput(current), current);
  if (done.status !== 0) {
    const how = done.signal ? `was killed by signal ${done.signal}` : `ended with exit status ${done.status}`;
    const shown = done.signal ? `снята сигналом ${done.signal}` : `завершилась с кодом выхода ${done.status}`;
    const report = (done.stderr || "").trim();
    throw new SweepError(`${current.label} ${how}` + (report ? `: ${report}` : ""),
      `${current.caption}: программа ${shown}` + (report ? `: ${report}` : ""));
  }
  const note = done.stdout.includes(SHORT_TEXT_LINE) ? SHORT_TEXT_NOTE : "";
  return { job: current, figures: readFigures(current, done.stdout), note };
}

// Runs the jobs, at most `jobs` at a time, and gives their results in the
// jobs' order; the first failure stops the starting of further runs.
async function runAll(list, { jobs, run, cancelled, onDone }) {
  const results = new Array(list.length);
  let next = 0;
  let failed = false;
  const worker = async () => {
    while (next < list.length && !failed) {
      if (cancelled()) {
        failed = true;
        throw new SweepError("cancelled", "Отменено.");
      }
      const at = next++;
      try {
        results[at] = await runJob(list[at], run);
      } catch (error) {
        failed = true;
        throw error;
      }
      onDone(list[at]);
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, Math.min(jobs, list.length)) }, worker));
  return results;
}

// Runs the whole sweep on text (its CP866 bytes). run(program, stdin, job)
// returns a promise of { status, stdout, stderr?, signal? } (decoded from
// CP866); onProgress(done, total, label, caption) follows it; cancelled() true stops
// it with a SweepError; jobs runs may be under way at once.
//
// The result: the CSV's rows and text; the points of both plots; their
// reference lines (the static Huffman code and the entropy bound, with whose
// figures they are); the dictionary's marks; the summary's figures; and the
// best of each coder (best).
export async function runSweep({ text, language = "english", run, onProgress = () => {},
  cancelled = () => false, jobs = 1 }) {
  if (!(language in LANGUAGES)) throw new SweepError(`no language ${language}`, `нет алфавита ${language}`);
  const single = singleJobs();
  const swept = sweptJobs(language);
  const total = single.length + swept.length;
  let done = 0;
  const options = { jobs, run, cancelled, onDone: (current) => onProgress(++done, total, current.label, current.caption) };
  // The three single runs come first: a text they cannot handle (no
  // symbols, one symbol) stops the sweep before its hundreds of runs.
  const results = [...await runAll(single, options), ...await runAll(swept, options)];
  const rows = [];
  for (const { job: current, figures, note } of results) {
    for (const [name, value] of Object.entries(figures)) {
      rows.push([current.program, name, current.parameter === null ? "" : current.parameter, value, note]);
    }
  }
  const by = Object.fromEntries(results.filter((r) => r.job.parameter === null)
    .map((r) => [r.job.program, r.figures]));
  const bound = Number(by.entropy_meter.source_entropy) / 8 * 100;
  rows.push(["sweep", "entropy_bound", "", bound.toFixed(2), "source entropy / 8 x 100"]);
  // The window coder counts the 38-symbol alphabet, as huffman_coder and
  // entropy_meter do, so their figures stand beside it for every language;
  // the dictionary coder's Russian and C alphabets get the sweep's own, since
  // in the programs' 38 symbols every Cyrillic letter and C sign is ".".
  const programs = { huffmanRatio: Number(by.huffman_coder.compression_ratio), bound,
    source: "38 символов, huffman_coder и entropy_meter", own: false };
  let dictionary = programs;
  if (language !== "english") {
    const own = dictionaryReference(text, language);
    dictionary = own && { huffmanRatio: own.huffmanRatio, bound: own.bound,
      source: `${own.size} символов, расчёт sweep`, own: true, size: own.size };
    if (own) {
      rows.push(["sweep", language + "_huffman_ratio", "", own.huffmanRatio.toFixed(2),
        `static Huffman code over the ${own.size}-symbol alphabet, computed by the sweep`]);
      rows.push(["sweep", language + "_entropy_bound", "", own.bound.toFixed(2),
        `entropy over the ${own.size}-symbol alphabet / 8 x 100, computed by the sweep`]);
    }
  }
  const points = (program, figure) => results.filter((r) => r.job.program === program)
    .map((r) => [r.job.parameter, Number(r.figures[figure])]);
  const windows = points("window_coder", "compression_ratio");
  const sizes = points("dictionary_coder", language + "_compression_ratio");
  return {
    language,
    rows,
    csv: toCsv(rows),
    runs: total,
    printed: by,
    windows,
    sizes,
    references: { windows: programs, dictionary },
    best: bestOf(windows, sizes, bound),
    marks: codeLengthMarks(LANGUAGES[language] + 1, LARGEST_DICTIONARY),
  };
}

// The lowest ratio of each coder, [parameter, ratio]. A window whose ratio
// is below the entropy bound gives a code that cannot be decoded (its escape
// word does not say which symbol it stands for), so it is never the best:
// undecodable lists those windows, and window is null when no window is left.
export function bestOf(windows, sizes, bound) {
  const lowest = (points) => (points.length === 0 ? null
    : points.reduce((low, point) => (point[1] < low[1] ? point : low)));
  return {
    window: lowest(windows.filter(([, ratio]) => ratio >= bound)),
    undecodable: windows.filter(([, ratio]) => ratio < bound).map(([length]) => length),
    size: lowest(sizes),
  };
}

export const Y_LABEL = "Коэффициент сжатия, % от 8 бит на символ (меньше - лучше)";
// The same for the page's plots, whose axis of 460 pixels is too short for the full one.
export const SHORT_Y_LABEL = "Сжатие, % от 8 бит на символ (меньше - лучше)";

// The two plots of a sweep's result as the page and tools/sweep draw them:
// title, axis labels (yLabel in full, shortYLabel for a short axis), the
// series with its points, the reference lines with their legends (null when
// the text gives none), the region below the bound shaded, the points below
// it marked with a legend of their own, and the dictionary's marks. name is
// the text's file name, shown in the titles.
export function plotsOf(result, name) {
  const referenceLines = (references) => references && {
    huffmanRatio: references.huffmanRatio,
    bound: references.bound,
    huffmanLabel: `статический код Хаффмана: ${references.huffmanRatio.toFixed(2)} % (${references.source})`,
    boundLabel: `энтропийная граница H / 8 × 100: ${references.bound.toFixed(2)} % (${references.source})`,
    shadeLabel: "ниже энтропийной границы",
  };
  const below = (points, bound) => points.filter(([, y]) => y < bound);
  const windowBelow = below(result.windows, result.references.windows.bound);
  return {
    window: {
      title: `Адаптивный код Хаффмана с окном: ${name}`,
      xLabel: "Длина окна, символов",
      yLabel: Y_LABEL,
      shortYLabel: SHORT_Y_LABEL,
      series: "адаптивный код Хаффмана",
      points: result.windows,
      references: referenceLines(result.references.windows),
      below: windowBelow,
      belowLabel: windowBelow.length === 0 ? null
        : `ниже границы (окна ${windowLengthsText(windowBelow.map(([x]) => x))}): код не декодируется, ` +
          "слово выхода не говорит, какой это символ",
      marks: [],
    },
    dictionary: {
      title: `Адаптивный словарь (${LANGUAGE_CAPTIONS[result.language]}): ${name}`,
      xLabel: "Размер словаря, фраз",
      yLabel: Y_LABEL,
      shortYLabel: SHORT_Y_LABEL,
      series: "адаптивный словарь",
      points: result.sizes,
      references: referenceLines(result.references.dictionary),
      below: [],
      belowLabel: null,
      marks: result.marks,
    },
  };
}
