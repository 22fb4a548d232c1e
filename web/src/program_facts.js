// What the five programs print and read that the kit's tools and the page
// depend on: the labels before the figures, the prompts of the dictionary
// coder, the lines that end a run early, the alphabets of the dictionary
// coder and the limits of the text they read. Everything here is checked
// against the built programs (tests/kit/programs_module_test.mjs), so a
// changed program line fails a test instead of a sweep that reads nothing.
// The list of the programs themselves is programs.txt at the top of the
// source tree, which CMake and the scripts read.

// The labels printed right before a figure (the number follows, after blanks).
export const FIGURE_LABELS = {
  fileEntropy: "Энтропия файла=", // entropy_meter, once for symbols and once for pairs
  sourceEntropy: "Энтропия исходного файла=",
  meanCodeLength: "Средняя длина кодового слова=",
  outputEntropy: "Энтропия выходного файла=",
  huffmanRatio: "Коэффициент сжатия данных оптимальным кодом Хаффмана=",
  windowRatio: "Коэффициент сжатия адаптивным кодом Хаффмана=",
  dictionaryRatio: "Коэффициент сжатия данных=",
};

// The dictionary coder's three languages, in the order it asks for their
// texts, with the size of each one's alphabet and the prompt for its text.
export const LANGUAGES = { english: 38, russian: 44, c: 65 };
export const LANGUAGE_PROMPTS = {
  english: "Имя исходного английского файла=",
  russian: "Имя исходного русского файла=",
  c: "Имя исходного файла языка С=",
};
// The dictionary coder's last line, before it waits for Enter (the other
// programs end with "ENTER").
export const DICTIONARY_CLOSING_LINE = "Для выхода нажмите Enter";

// The dictionary coder's alphabets as CP866 byte codes: the letters of the
// language (the Cyrillic capitals are 128..159), the digits, blank and ".",
// and for C its signs. Every other character counts as ".", and small
// letters as capitals.
const LATIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const DIGITS_BLANK_STOP = "0123456789 .";
const C_SIGNS = "_{}()[]\\|/;,:'!?&=+-*<>%~#^";
const codes = (text) => [...text].map((character) => character.charCodeAt(0));
export const DICTIONARY_ALPHABETS = {
  english: new Set(codes(LATIN + DIGITS_BLANK_STOP)),
  russian: new Set([...Array.from({ length: 32 }, (_, index) => 128 + index), ...codes(DIGITS_BLANK_STOP)]),
  c: new Set(codes(LATIN + DIGITS_BLANK_STOP + C_SIGNS)),
};
export const STOP_CODE = 46; // "."

// A CP866 byte as the dictionary coder counts it: small letters as capitals,
// a character outside the language's alphabet as ".".
export function dictionarySymbol(byte, language) {
  if ((byte >= 97 && byte <= 122) || (byte >= 160 && byte <= 175)) byte -= 32;
  else if (byte >= 224 && byte <= 239) byte -= 80;
  return DICTIONARY_ALPHABETS[language].has(byte) ? byte : STOP_CODE;
}

// The window lengths and dictionary sizes the programs take.
export const LONGEST_WINDOW = 50;
export const LARGEST_DICTIONARY = 256;

// Lines with which a program ends a run it cannot complete.
export const STOP_LINES = {
  noFile: "Файл не найден",
  noSymbols: "Символов в файле нет",
  oneSymbol: "В файле встречается только один символ - Кодирование не имеет смысла",
  oneSymbolShannonFano: "В файле встречается только 1 символ!!! - Кодирование не имеет смысла",
  windowTooLong: "Длина окна не должна превышать 50",
  dictionaryTooLarge: "Размер словаря не должен превышать 256",
  dictionaryTooSmall: "Размер словаря не превышает размера алфавита. Расчет не возможен.",
};
// window_coder's line for a text shorter than its window: it then codes the
// text with the static Huffman code and goes on.
export const SHORT_TEXT_LINE = "В файле меньше символов, чем в окне-выполнено оптимальное кодирование Хаффмана";

// The longest line huffman_coder, shannon_fano and entropy_meter read whole,
// and the byte at which every program stops reading.
export const LINE_LENGTH = 255;
export const DOS_END_MARK = 26;
