// Whether a text (its bytes) is in the form the programs read: CP866, one
// byte a character, lines ending in CR LF, none longer than the programs
// read whole, nothing after a byte 26. A text in another form gives
// believable but wrong figures and trees, so tools/sweep, tools/code-tree and
// the page all ask this one check before they run the programs.
import { DOS_END_MARK, LINE_LENGTH } from "./program_facts.js";

// The line (from 1) holding byte offset `at`, lines ending at LF or at a CR
// not followed by LF, as an editor counts them.
function lineAt(bytes, at) {
  let line = 1;
  for (let i = 0; i < at; i++) {
    if (bytes[i] === 10 || (bytes[i] === 13 && bytes[i + 1] !== 10)) line++;
  }
  return line;
}

// The lines as an editor shows them: split at CR LF, LF or CR.
function editorLines(bytes) {
  const lines = [];
  for (let start = 0, at = 0; at <= bytes.length; at++) {
    if (at === bytes.length || bytes[at] === 10 || bytes[at] === 13) {
      lines.push(bytes.subarray(start, at));
      if (bytes[at] === 13 && bytes[at + 1] === 10) at++;
      start = at + 1;
    }
  }
  return lines;
}

function isUtf8(bytes) {
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false; // a single-byte text, which the programs read one byte a character
  }
}

// The problems of the text in the order of the checks, each with the line
// (from 1) where it first shows, and what a message needs of it:
//   { kind: "utf8", line }
//   { kind: "bare-lf", line, count }      count: bare LFs in the text
//   { kind: "long-line", line, length, count }   count: lines that long
//   { kind: "after-end-mark", line, after }      after: bytes after the byte 26
// Empty for a text in the programs' form.
export function textProblems(bytes) {
  const problems = [];
  const lines = editorLines(bytes);
  const high = bytes.findIndex((byte) => byte >= 0x80);
  if (high >= 0 && isUtf8(bytes)) problems.push({ kind: "utf8", line: lineAt(bytes, high) });
  let bare = -1;
  let bareCount = 0;
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === 10 && (at === 0 || bytes[at - 1] !== 13)) {
      if (bare < 0) bare = at;
      bareCount++;
    }
  }
  if (bare >= 0) problems.push({ kind: "bare-lf", line: lineAt(bytes, bare), count: bareCount });
  const long = lines.filter((line) => line.length > LINE_LENGTH);
  if (long.length > 0) {
    problems.push({ kind: "long-line", line: lines.indexOf(long[0]) + 1, length: long[0].length,
      count: long.length });
  }
  const mark = bytes.indexOf(DOS_END_MARK);
  if (mark >= 0 && bytes.subarray(mark + 1).some((byte) => byte !== 10 && byte !== 13 && byte !== DOS_END_MARK)) {
    problems.push({ kind: "after-end-mark", line: lineAt(bytes, mark), after: bytes.length - mark - 1 });
  }
  return problems;
}

const counted = (number, noun) => `${number} ${noun}${number === 1 ? "" : "s"}`;

// A problem in the words of the tools, whose messages are in English:
// { what, fix } where fix is "prepare" when prepare_text mends it.
export function problemInEnglish(problem) {
  switch (problem.kind) {
    case "utf8":
      return { what: "the text is UTF-8 (multi-byte sequences); the programs read CP866, one byte a character, " +
        "so every Cyrillic letter counts twice", fix: "prepare" };
    case "bare-lf":
      return { what: `a bare LF line end (${counted(problem.count, "bare LF")} in the text); the programs end ` +
        "a line at CR only, so the lines run together into one", fix: "prepare" };
    case "long-line":
      return { what: `a line of ${problem.length} characters (${counted(problem.count, "such line")}); ` +
        `huffman_coder, shannon_fano and entropy_meter read only the first ${LINE_LENGTH} of a line`,
      fix: `break the lines at most ${LINE_LENGTH} characters long (prepare_text keeps lines as they are)` };
    default:
      return { what: "a byte 26, where the programs stop reading: " +
        `${counted(problem.after, "byte")} after it are not measured`,
      fix: "remove the byte 26 (prepare_text keeps it)" };
  }
}

// The same in the page's Russian.
export function problemInRussian(problem) {
  switch (problem.kind) {
    case "utf8":
      return "текст в UTF-8: программы читают CP866, байт за символом, и каждая русская буква считается дважды";
    case "bare-lf":
      return "строка кончается LF без CR: программы кончают строку только на CR, и строки сливаются в одну";
    case "long-line":
      return `строка из ${problem.length} символов: huffman_coder, shannon_fano и entropy_meter читают ` +
        `только первые ${LINE_LENGTH} символов строки`;
    default:
      return "байт 26: на нём программы перестают читать, и текст после него не учитывается";
  }
}
