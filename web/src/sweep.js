// The sweep of the two adaptive coders over their parameters, as the page
// runs it: the same runs, answers and figures as tools/sweep, and the same
// CSV, so that a sweep made in the browser can be checked against the tool's.
// How a program is run is the caller's: run(program, stdin) gives back what
// it printed, so the page runs its wasm modules and a test the native ones.

// The dictionary coder asks for its three texts in this order; the sweep
// types the text for the chosen one and a name that no file has for the others.
export const LANGUAGES = { english: 38, russian: 44, c: 65 };
const LANGUAGE_PROMPTS = {
  english: "Имя исходного английского файла=",
  russian: "Имя исходного русского файла=",
  c: "Имя исходного файла языка С=",
};
export const LANGUAGE_CAPTIONS = {
  english: "английский алфавит, 38 символов",
  russian: "русский алфавит, 44 символа",
  c: "алфавит языка С, 65 символов",
};
export const WINDOW_LENGTHS = Array.from({ length: 50 }, (_, index) => index + 1);
export const LARGEST_DICTIONARY = 256;

// The programs append ".txt" to a typed name: the text is text.txt and
// "text" is typed.
export const TEXT_FILE = "text.txt";
const TEXT_NAME = "text";
const MISSING_NAME = "no-such-text";
const CODED_NAME = "coded";

// Lines with which a program ends a run it cannot complete.
const STOP_MESSAGES = [
  "Файл не найден",
  "Символов в файле нет",
  "В файле встречается только один символ - Кодирование не имеет смысла",
  "В файле встречается только 1 символ!!! - Кодирование не имеет смысла",
  "Длина окна не должна превышать 50",
  "Размер словаря не должен превышать 256",
  "Размер словаря не превышает размера алфавита. Расчет не возможен.",
];
const SHORT_TEXT_MESSAGE = "В файле меньше символов, чем в окне-выполнено оптимальное кодирование Хаффмана";
const SHORT_TEXT_NOTE = "the text is shorter than the window";

export class SweepError extends Error {}

// A run: the program, its parameter (null for the three single runs), the
// answers typed, and the figures read from its output as
// [name, the text printed before the number, which occurrence of it].
function job(program, parameter, answers, figures, label, section = null) {
  return { program, parameter, answers, figures, label, section };
}

export function singleJobs() {
  return [
    job("entropy_meter", null, [TEXT_NAME],
      [["source_entropy", "Энтропия файла=", 0], ["pair_entropy", "Энтропия файла=", 1]], "entropy_meter"),
    job("huffman_coder", null, [TEXT_NAME, CODED_NAME],
      [["source_entropy", "Энтропия исходного файла=", 0],
        ["mean_code_length", "Средняя длина кодового слова=", 0],
        ["output_entropy", "Энтропия выходного файла=", 0],
        ["compression_ratio", "Коэффициент сжатия данных оптимальным кодом Хаффмана=", 0]],
      "huffman_coder"),
    job("shannon_fano", null, [TEXT_NAME],
      [["source_entropy", "Энтропия исходного файла=", 0],
        ["shannon_mean_length", "Средняя длина кодового слова=", 0],
        ["fano_mean_length", "Средняя длина кодового слова=", 1]],
      "shannon_fano"),
  ];
}

export function sweptJobs(language) {
  const windows = WINDOW_LENGTHS.map((length) => job("window_coder", length,
    [TEXT_NAME, CODED_NAME, String(length)],
    [["compression_ratio", "Коэффициент сжатия адаптивным кодом Хаффмана=", 0]],
    `window_coder with window length ${length}`));
  const prompts = Object.values(LANGUAGE_PROMPTS);
  const start = LANGUAGE_PROMPTS[language];
  const ends = [...prompts.slice(prompts.indexOf(start) + 1), "Для выхода нажмите Enter"];
  const sizes = [];
  for (let size = LANGUAGES[language] + 1; size <= LARGEST_DICTIONARY; size++) {
    const answers = [];
    for (const other of Object.keys(LANGUAGES)) {
      answers.push(...(other === language ? [TEXT_NAME, String(size)] : [MISSING_NAME]));
    }
    sizes.push(job("dictionary_coder", size, answers,
      [[language + "_compression_ratio", "Коэффициент сжатия данных=", 0]],
      `dictionary_coder (${language}) with dictionary size ${size}`, { start, ends }));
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
      const stop = STOP_MESSAGES.find((line) => text.includes(line));
      if (stop) throw new SweepError(`${job.label} stopped early: "${stop}"`);
      const shown = new RegExp(escapeRegExp(prefix) + "[^\\n]*").exec(text);
      throw new SweepError(`${job.label} printed no "${prefix}" with a number` +
        (shown ? `: it printed "${shown[0]}"` : ""));
    }
    figures[name] = found[occurrence][1];
  }
  return figures;
}

// x with two decimals as Python's format does: the exact binary value
// rounded, an exact tie to the even neighbour (toFixed takes the larger).
// Only odd multiples of 1/8 are ties at two decimals, and x * 8 is exact.
export function fixed2(x) {
  const eighths = x * 8;
  if (Number.isInteger(eighths) && eighths % 2 !== 0) {
    const below = Math.floor(x * 100);
    return ((below % 2 === 0 ? below : below + 1) / 100).toFixed(2);
  }
  return x.toFixed(2);
}

function csvField(value) {
  const text = String(value);
  return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

export function toCsv(rows) {
  return [["program", "figure", "parameter", "value", "note"], ...rows]
    .map((row) => row.map(csvField).join(",") + "\n").join("");
}

// The dictionary coder's three alphabets as CP866 byte codes: the letters of
// the language (the Cyrillic capitals are 128..159), the digits, blank and
// ".", and for C its signs. Everything else counts as ".".
const LATIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const DIGITS_BLANK_STOP = "0123456789 .";
const C_SIGNS = "_{}()[]\\|/;,:'!?&=+-*<>%~#^";
const codes = (text) => [...text].map((character) => character.charCodeAt(0));
const DICTIONARY_ALPHABETS = {
  english: new Set(codes(LATIN + DIGITS_BLANK_STOP)),
  russian: new Set([...Array.from({ length: 32 }, (_, index) => 128 + index), ...codes(DIGITS_BLANK_STOP)]),
  c: new Set(codes(LATIN + DIGITS_BLANK_STOP + C_SIGNS)),
};

// The entropy bound and the static Huffman code over the dictionary coder's
// own alphabet (the programs give them over the 38-symbol alphabet only), as
// tools/sweep computes them: { size, bound, huffmanRatio } in per cent, or
// null for a text without characters. The text (CP866 bytes) is read as the
// coder reads it: up to a byte 26, line ends not counted, small letters
// folded to capitals.
export function dictionaryReference(bytes, language) {
  const alphabet = DICTIONARY_ALPHABETS[language];
  const mark = bytes.indexOf(26);
  const text = mark < 0 ? bytes : bytes.subarray(0, mark);
  const counts = new Map();
  for (let at = 0; at < text.length; at++) {
    let byte = text[at];
    // CR ends a line, and an LF right after it belongs to the line end.
    if (byte === 13 || (byte === 10 && at > 0 && text[at - 1] === 13)) continue;
    if ((byte >= 97 && byte <= 122) || (byte >= 160 && byte <= 175)) byte -= 32;
    else if (byte >= 224 && byte <= 239) byte -= 80;
    const symbol = alphabet.has(byte) ? byte : 46;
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
  return { size: alphabet.size, bound: entropy / 8 * 100, huffmanRatio: meanLength / 8 * 100 };
}

// The text's lines as an editor shows them: split at CR LF, LF or CR.
function userLineCount(bytes) {
  let lines = 1;
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === 10 || (bytes[at] === 13 && bytes[at + 1] !== 10)) lines++;
  }
  return lines;
}

// What in the text (CP866 bytes) would make the programs print believable but
// wrong figures, checked as tools/sweep checks it: [{ line, what }] in the
// order of the checks, empty for a text in CP866 with CR LF line ends.
export function textProblems(bytes) {
  const problems = [];
  const lines = [];
  for (let start = 0, at = 0; at <= bytes.length; at++) {
    if (at === bytes.length || bytes[at] === 10 || bytes[at] === 13) {
      lines.push(bytes.subarray(start, at));
      if (bytes[at] === 13 && bytes[at + 1] === 10) at++;
      start = at + 1;
    }
  }
  if (bytes.some((byte) => byte >= 0x80)) {
    let utf8 = true;
    try {
      new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      utf8 = false; // a single-byte text, which the programs read one byte a character
    }
    if (utf8) {
      problems.push({ line: lines.findIndex((line) => line.some((byte) => byte >= 0x80)) + 1,
        what: "текст в UTF-8: программы читают CP866, байт за символом, и каждая русская буква считается дважды" });
    }
  }
  const bare = bytes.findIndex((byte, at) => byte === 10 && (at === 0 || bytes[at - 1] !== 13));
  if (bare >= 0) {
    problems.push({ line: userLineCount(bytes.subarray(0, bare)),
      what: "строка кончается LF без CR: программы кончают строку только на CR, и строки сливаются в одну" });
  }
  const long = lines.findIndex((line) => line.length > 255);
  if (long >= 0) {
    problems.push({ line: long + 1, what: `строка из ${lines[long].length} символов: huffman_coder, ` +
      "shannon_fano и entropy_meter читают только первые 255 символов строки" });
  }
  const mark = bytes.indexOf(26);
  if (mark >= 0 && bytes.subarray(mark + 1).some((byte) => byte !== 10 && byte !== 13 && byte !== 26)) {
    problems.push({ line: userLineCount(bytes.subarray(0, mark)),
      what: "байт 26: на нём программы перестают читать, и текст после него не учитывается" });
  }
  return problems;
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

// Runs the whole sweep, one program at a time, on text (its CP866 bytes).
// run(program, stdin) returns a promise of { status, stdout } (stdout decoded
// from CP866); onProgress(done, total, label) follows it; cancelled() true
// stops it with a SweepError.
export async function runSweep({ text, language = "english", run, onProgress = () => {},
  cancelled = () => false }) {
  if (!(language in LANGUAGES)) throw new SweepError(`no language ${language}`);
  const single = singleJobs();
  const swept = sweptJobs(language);
  const total = single.length + swept.length;
  const results = [];
  // The three single runs come first: a text they cannot handle stops the
  // sweep before its hundreds of runs.
  for (const current of [...single, ...swept]) {
    if (cancelled()) throw new SweepError("cancelled");
    const done = await run(current.program, jobInput(current));
    if (done.status !== 0) throw new SweepError(`${current.label} ended with exit status ${done.status}`);
    const note = done.stdout.includes(SHORT_TEXT_MESSAGE) ? SHORT_TEXT_NOTE : "";
    results.push({ job: current, figures: readFigures(current, done.stdout), note });
    onProgress(results.length, total, current.label);
  }
  const rows = [];
  for (const { job: current, figures, note } of results) {
    for (const [name, value] of Object.entries(figures)) {
      rows.push([current.program, name, current.parameter === null ? "" : current.parameter, value, note]);
    }
  }
  const by = Object.fromEntries(results.filter((r) => r.job.parameter === null)
    .map((r) => [r.job.program, r.figures]));
  const bound = Number(by.entropy_meter.source_entropy) / 8 * 100;
  rows.push(["sweep", "entropy_bound", "", fixed2(bound), "source entropy / 8 x 100"]);
  // The window coder counts the 38-symbol alphabet, as huffman_coder and
  // entropy_meter do, so their figures stand beside it for every language;
  // the dictionary coder's Russian and C alphabets get the sweep's own.
  const programs = { huffmanRatio: Number(by.huffman_coder.compression_ratio), bound,
    source: "38 символов, huffman_coder и entropy_meter" };
  let dictionary = programs;
  if (language !== "english") {
    const own = dictionaryReference(text, language);
    dictionary = own && { huffmanRatio: own.huffmanRatio, bound: own.bound,
      source: `${own.size} символов, расчёт sweep` };
    if (own) {
      rows.push(["sweep", language + "_huffman_ratio", "", fixed2(own.huffmanRatio),
        `static Huffman code over the ${own.size}-symbol alphabet, computed by the sweep`]);
      rows.push(["sweep", language + "_entropy_bound", "", fixed2(own.bound),
        `entropy over the ${own.size}-symbol alphabet / 8 x 100, computed by the sweep`]);
    }
  }
  const points = (program, figure) => results.filter((r) => r.job.program === program)
    .map((r) => [r.job.parameter, Number(r.figures[figure])]);
  const first = LANGUAGES[language] + 1;
  return {
    rows,
    csv: toCsv(rows),
    windows: points("window_coder", "compression_ratio"),
    sizes: points("dictionary_coder", language + "_compression_ratio"),
    references: { windows: programs, dictionary },
    marks: codeLengthMarks(first, LARGEST_DICTIONARY),
  };
}
