// The coded files of the three coders, decoded again here from what the
// programs wrote and printed: on many generated texts (bare carriage returns
// and line feeds, empty and long lines, byte 26, every byte value) the decoded
// symbols must be the text as the coder saw it. The decoders work from the
// coded file alone, apart from what each is given below, so a file that is
// not a real code fails them.
#include <array>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "support/program_run.h"

namespace {

// ----------------------------------------------------------------------------
// Generated texts

std::string range(int first, int last) {
  std::string chars;
  for (int c = first; c <= last; ++c) chars += static_cast<char>(c);
  return chars;
}

// Characters drawn for the lines; a line feed among them stays inside a line.
const std::vector<std::string> kPalettes = {
    "ab",
    "aAbBcC .,\n",
    "ETAOIN SHRDLU etaoin shrdlu 0123456789",
    range(0, 12) + range(14, 25) + range(27, 255),       // every byte but CR and 26
    "\xA0\xA1\xAE\xE0\xE2\x80\x8E\x9F 01.,;",            // CP866 Cyrillic, small and capital
    "int main(void) { return a[i] != b ? x->y : ~0; } /* ' \" $ @ ` */",
};

struct TextShape {
  std::size_t palette;
  bool skewed;  // a few characters far more often than the rest
  int longest_line;
};

// A text of lines ending in CR LF, a bare CR, or nothing at the very end;
// sometimes cut by byte 26 with bytes after it that nobody may read.
std::string generated_text(unsigned seed, const TextShape& shape) {
  std::mt19937 random(seed);
  const std::string& palette = kPalettes[shape.palette];
  std::vector<double> weights;
  for (std::size_t i = 0; i < palette.size(); ++i) weights.push_back(shape.skewed ? 1.0 / double(i + 1) / double(i + 1) : 1.0);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> length(0, shape.longest_line);
  std::uniform_int_distribution<int> lines(1, 40);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  const int count = lines(random);
  for (int k = 0; k < count; ++k) {
    const int size = percent(random) < 10 ? 0 : length(random);
    for (int i = 0; i < size; ++i) text += palette[pick(random)];
    const int end = percent(random);
    if (k + 1 == count && end < 30) break;  // a last line without a line end
    text += end < 80 ? "\r\n" : "\r";
  }
  if (percent(random) < 15) text += "\x1A" + palette.substr(0, 3) + "\r\n";
  return text;
}

// The lines of a text as the DOS convention reads them.
std::vector<std::string> text_lines(const std::string& file) {
  const std::string text = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find('\r', i);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

// A character as one of the 38 symbols: small Latin letters as capitals,
// everything outside the letters, digits and the blank as ".".
char alphabet38_symbol(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
  return kept ? c : '.';
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

test_support::ProgramRun run(const char* program, const std::string& text, const std::string& answers) {
  test_support::RunOptions options;
  options.files["t.txt"] = text;
  options.input = answers;
  return test_support::run_program(test_support::program_path(program), options);
}

// Each seed gets its own shape, so that a failing seed can be run alone.
TextShape shape_of(unsigned seed) {
  const int longest[] = {20, 120, 400};
  return {seed % kPalettes.size(), seed % 2 == 1, longest[seed / kPalettes.size() % 3]};
}

// ----------------------------------------------------------------------------
// huffman_coder: one coded line per line read, decoded with the printed table.

// symbol of each word, from the rows of the printed table, e.g.
// |  "A"   |    0.5000 |               1 |    1  |
std::map<std::string, char> printed_code(const std::string& out) {
  std::map<std::string, char> symbol_of;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|  \"", 0) != 0) continue;
    const std::vector<std::string> fields = split(line, "|");
    const std::string word = fields.at(3).substr(fields.at(3).find_first_not_of(' '));
    EXPECT_TRUE(symbol_of.emplace(word.substr(0, word.find(' ')), line[4]).second) << "a word twice: " << word;
  }
  return symbol_of;
}

// Decodes the digits of a coded line as a prefix code, and checks that every
// word is followed by exactly one blank.
std::string decode_huffman_line(const std::string& coded, const std::map<std::string, char>& symbol_of) {
  std::string decoded;
  std::string word;
  std::string rewritten;
  for (char c : coded) {
    if (c == ' ') continue;
    word += c;
    const auto found = symbol_of.find(word);
    if (found == symbol_of.end()) continue;
    decoded += found->second;
    rewritten += word + " ";
    word.clear();
  }
  EXPECT_EQ(word, "") << "digits left over";
  EXPECT_EQ(rewritten, coded) << "a blank out of place";
  return decoded;
}

TEST(RoundTrip, HuffmanCoder) {
  for (unsigned seed = 1; seed <= 36; ++seed) {
    const std::string text = generated_text(seed, shape_of(seed));
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + test_support::printable(text.substr(0, 200)));
    const test_support::ProgramRun coded = run("huffman_coder", text, "t\nout\n\n");
    ASSERT_EQ(coded.exit_status, 0) << coded.err;
    const std::vector<std::string> lines = text_lines(text);
    if (coded.files.count("out.txt") == 0) continue;  // fewer than two symbols: nothing to code
    const std::map<std::string, char> symbol_of = printed_code(coded.out);
    const std::vector<std::string> coded_lines = split(coded.files.at("out.txt"), "\r\n");
    ASSERT_EQ(coded_lines.size(), lines.size() + 1);
    EXPECT_EQ(coded_lines.back(), "") << "after the last line end, nothing";
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::string seen;
      for (char c : lines[k].substr(0, 255)) seen += alphabet38_symbol(c);
      EXPECT_EQ(decode_huffman_line(coded_lines[k], symbol_of), seen) << "line " << k + 1;
    }
  }
}

// ----------------------------------------------------------------------------
// window_coder: every character coded with the Huffman code of the window of
// the n characters before it, 20 items a line. Given the first window, each
// later window follows from the symbols decoded.

using coding_core::CodeBook;
using coding_core::SymbolTable;

// The code of one step as the window's census gives it: words by symbol, and
// the escape word (empty when the window lacks no symbol) that stands for
// every symbol the window does not hold.
struct StepCode {
  std::map<std::string, char> symbol_of;
  std::string escape_word;
};

std::string row_word(const CodeBook& book, int row) {
  std::string word;
  for (int p = 1; p <= coding_core::kWordPositions; ++p) {
    if (book.words[row][p] != ' ') word += book.words[row][p];
  }
  return word;
}

// The code built from the window's census, with an escape row or without.
StepCode window_code(const std::string& window, bool with_escape) {
  SymbolTable table;
  coding_core::reset_symbol_table(table);
  for (char c : window) {
    auto& count = table.rows[coding_core::classify_symbol(static_cast<unsigned char>(c))].count;
    count = count + 1;
  }
  const long double n = static_cast<long double>(window.size());
  for (int r = 1; r <= coding_core::kAlphabetSize; ++r) table.rows[r].probability = table.rows[r].count / n;
  coding_core::sort_by_probability(table);
  int m = coding_core::count_used_symbols(table);
  if (with_escape) ++m;  // the row after the used ones, count and probability 0
  StepCode code;
  if (m == 1) {
    code.symbol_of["0"] = static_cast<char>(static_cast<long double>(table.rows[1].code));
    return code;
  }
  CodeBook book;
  coding_core::fill_code_book(book, ' ');
  coding_core::huffman_code(table, book, m);
  const int used = with_escape ? m - 1 : m;
  for (int r = 1; r <= used; ++r) code.symbol_of[row_word(book, r)] = static_cast<char>(static_cast<long double>(table.rows[r].code));
  if (with_escape) code.escape_word = row_word(book, m);
  return code;
}

// The characters of a text as the window coder reads them: line ends skipped,
// letters kept as read, everything outside the letters, digits and the blank
// as ".".
std::string window_stream(const std::string& text) {
  std::string stream;
  for (const std::string& line : text_lines(text)) {
    for (char c : line) {
      const bool kept = (c >= 'a' && c <= 'z') || alphabet38_symbol(c) != '.';
      stream += kept ? c : '.';
    }
  }
  return stream;
}

// The items of the coded file, checking its lines: 20 items each but the
// last, which holds 1 to 20 and no line end.
std::vector<std::string> window_items(const std::string& coded) {
  std::vector<std::string> items;
  const std::vector<std::string> lines = split(coded, "\r\n");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::vector<std::string> words = split(lines[k], " ");
    EXPECT_EQ(words.back(), "") << "line " << k + 1 << " must end with a blank";
    words.pop_back();
    if (k + 1 < lines.size()) {
      EXPECT_EQ(words.size(), 20u) << "line " << k + 1;
    } else {
      EXPECT_TRUE(!words.empty() && words.size() <= 20) << "the last line holds " << words.size();
    }
    items.insert(items.end(), words.begin(), words.end());
  }
  return items;
}

// Decodes the symbol of one item with the code of the window before it. An
// escape names no symbol: the symbol it stands for is taken from `truth`,
// once the window is seen to lack it.
char decode_window_item(const std::string& item, const std::string& window, char truth) {
  // A window's codes depend on its census alone, and censuses repeat.
  static std::map<std::string, std::pair<StepCode, StepCode>> codes_of_census;
  std::string census(coding_core::kAlphabetSize + 1, '\0');
  for (char c : window) ++census[static_cast<std::size_t>(coding_core::classify_symbol(static_cast<unsigned char>(c)))];
  auto known = codes_of_census.find(census);
  if (known == codes_of_census.end()) {
    known = codes_of_census.emplace(census, std::make_pair(window_code(window, false), window_code(window, true))).first;
  }
  const StepCode& plain = known->second.first;
  const StepCode& escaped = known->second.second;
  const auto found = plain.symbol_of.find(item);
  const bool is_escape = item == escaped.escape_word;
  EXPECT_FALSE(found != plain.symbol_of.end() && is_escape) << "the item " << item << " is ambiguous";
  if (found != plain.symbol_of.end()) return found->second;
  EXPECT_TRUE(is_escape) << "the item " << item << " is no word of the window's code";
  const char symbol = alphabet38_symbol(truth);
  for (char c : window) EXPECT_NE(alphabet38_symbol(c), symbol) << "an escape for a symbol the window holds";
  return symbol;
}

TEST(RoundTrip, WindowCoder) {
  for (unsigned seed = 1; seed <= 36; ++seed) {
    // Lines read whole are no different here beyond a few hundred characters,
    // and every item costs the decoder a code of its own.
    TextShape shape = shape_of(seed);
    shape.longest_line = std::min(shape.longest_line, 300);
    const std::string text = generated_text(seed, shape).substr(0, 1500);
    const int n = static_cast<int>(std::mt19937(seed)() % 50) + 1;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", window " + std::to_string(n) + ": " +
                 test_support::printable(text.substr(0, 200)));
    const test_support::ProgramRun coded = run("window_coder", text, "t\nout\n" + std::to_string(n) + "\n\n");
    ASSERT_EQ(coded.exit_status, 0) << coded.err;
    std::string stream = window_stream(text);
    if (stream.empty()) {
      EXPECT_EQ(coded.files.at("out.txt"), "");
      continue;
    }
    if (static_cast<int>(stream.size()) <= n) stream += ' ';  // the window shrinks, a blank follows it
    const std::vector<std::string> items = window_items(coded.files.at("out.txt"));
    ASSERT_EQ(items.size(), stream.size());

    // The first step codes the first window with the code of its own census,
    // which has an escape row exactly when the symbol after it is not in it.
    const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(n), stream.size() - 1);
    std::string window = stream.substr(0, first);
    std::string decoded;
    const char after = decode_window_item(items[first], window, stream[first]);
    bool escaped = true;
    for (char c : window) escaped = escaped && alphabet38_symbol(c) != after;
    const StepCode code = window_code(window, escaped);
    for (std::size_t i = 0; i < first; ++i) {
      const auto found = code.symbol_of.find(items[i]);
      decoded += found == code.symbol_of.end() ? '?' : found->second;
    }
    decoded += after;
    for (std::size_t i = first + 1; i < items.size(); ++i) {
      window = window.substr(1) + stream[i - 1];
      decoded += decode_window_item(items[i], window, stream[i]);
    }
    std::string seen;
    for (char c : stream) seen += alphabet38_symbol(c);
    EXPECT_EQ(decoded, seen);
  }
}

// ----------------------------------------------------------------------------
// dictionary_coder: code words of L digits, one output line per input line
// and the last word alone on a line of its own. Decoded by rebuilding the
// dictionary as the coder fills it: the same alphabet in entries 1 and up,
// every new phrase the last one found and the first character of the next,
// cut to 120 characters, into the slot that walks up and down the free
// entries.

struct Language {
  const char* name;
  std::string alphabet;  // entry order
  std::string output;
};

std::string digits_and_blank() { return range('0', '9') + " ."; }

const std::vector<Language> kLanguages = {
    {"english", range('A', 'Z') + digits_and_blank(), "angl.txt"},
    {"russian", range(128, 159) + digits_and_blank(), "russ.txt"},
    {"c_language", range('A', 'Z') + digits_and_blank() + "_{}()[]\\|/;,:'!?&=+-*<>%~#^", "yazikC.txt"},
};

// A character as the coder sees it: small Latin and CP866 Cyrillic letters as
// capitals, then whatever the alphabet lacks as ".".
char dictionary_symbol(unsigned char c, const std::string& alphabet) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 160 && c <= 175) c = static_cast<unsigned char>(c - 32);
  if (c >= 224 && c <= 239) c = static_cast<unsigned char>(c - 80);
  return alphabet.find(static_cast<char>(c)) == std::string::npos ? '.' : static_cast<char>(c);
}

int code_word_length(int size) {
  int length = 1;
  while ((1 << length) < size) ++length;
  return length;
}

struct DictionaryDecoder {
  DictionaryDecoder(const std::string& alphabet, int size)
      : size(size), first_free(static_cast<int>(alphabet.size()) + 1), slot(first_free), step(size == first_free ? 0 : 1) {
    for (std::size_t k = 0; k < alphabet.size(); ++k) phrase[k + 1] = alphabet.substr(k, 1);
  }

  // The phrase of the next code word.
  std::string next(int entry) {
    EXPECT_TRUE(entry >= 1 && entry <= size) << "entry " << entry << " is outside the dictionary";
    if (entry < 1 || entry > size) return "?";
    if (previous.empty()) {
      previous = phrase[entry];
      EXPECT_EQ(previous.size(), 1u) << "the first word must be a single character";
      return previous;
    }
    // The phrase that did not fit was the last one found and the first
    // character of this one, stored before this one was looked up; when this
    // one is that very entry, its first character is the last one's.
    std::string current;
    if (entry == slot) {
      current = (previous + previous[0]).substr(0, 120);
    } else {
      current = phrase[entry];
      EXPECT_FALSE(current.empty()) << "entry " << entry << " holds no phrase";
      if (current.empty()) current = "?";
    }
    phrase[slot] = (previous + current[0]).substr(0, 120);
    if (step == 0) {
    } else if (slot == size && step == 1) {
      step = -1;
    } else if (slot == first_free && step == -1) {
      step = 1;
    } else {
      slot += step;
    }
    previous = current;
    return current;
  }

  int size;
  int first_free;
  int slot;
  int step;
  std::array<std::string, 257> phrase;
  std::string previous;
};

// After the generated texts, two whose phrases grow to the 120-character cut:
// one letter over and over, in lines of 250 and in one line.
constexpr unsigned kGeneratedDictionaryTexts = 24;
std::string dictionary_text(unsigned seed) {
  if (seed <= kGeneratedDictionaryTexts) return generated_text(seed, shape_of(seed));
  std::string line(seed % 2 == 0 ? 20000 : 250, 'a');
  std::string text;
  while (text.size() < 20000) text += line + "\r\n";
  return text;
}

TEST(RoundTrip, DictionaryCoder) {
  for (unsigned seed = 1; seed <= kGeneratedDictionaryTexts + 2; ++seed) {
    const std::string text = dictionary_text(seed);
    const std::vector<std::string> lines = text_lines(text);
    std::mt19937 random(seed);
    std::string answers;
    std::vector<int> sizes;
    for (const Language& language : kLanguages) {
      const int smallest = static_cast<int>(language.alphabet.size()) + 1;
      const int size = seed > kGeneratedDictionaryTexts ? 256 : std::uniform_int_distribution<int>(smallest, 256)(random);
      sizes.push_back(seed % 4 == 0 ? smallest : size);  // a single free entry now and then
      answers += "t\n" + std::to_string(sizes.back()) + "\n";
    }
    const test_support::ProgramRun coded = run("dictionary_coder", text, answers + "\n");
    ASSERT_EQ(coded.exit_status, 0) << coded.err;
    for (std::size_t l = 0; l < kLanguages.size(); ++l) {
      const Language& language = kLanguages[l];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + language.name + " of size " + std::to_string(sizes[l]) +
                   ": " + test_support::printable(text.substr(0, 200)));
      const int length = code_word_length(sizes[l]);
      const std::vector<std::string> coded_lines = split(coded.files.at(language.output), "\r\n");
      ASSERT_EQ(coded_lines.size(), lines.size() + 1);

      DictionaryDecoder decoder(language.alphabet, sizes[l]);
      std::vector<std::string> phrases_by_line(coded_lines.size());
      std::string decoded;
      for (std::size_t k = 0; k < coded_lines.size(); ++k) {
        const std::string& digits = coded_lines[k];
        ASSERT_EQ(digits.find_first_not_of("01"), std::string::npos) << "line " << k + 1;
        ASSERT_EQ(digits.size() % static_cast<std::size_t>(length), 0u) << "line " << k + 1;
        for (std::size_t i = 0; i < digits.size(); i += static_cast<std::size_t>(length)) {
          const int entry = std::stoi(digits.substr(i, static_cast<std::size_t>(length)), nullptr, 2) + 1;
          phrases_by_line[k] += decoder.next(entry);
          decoded += decoder.previous;
        }
      }
      std::string seen;
      for (const std::string& line : lines) {
        for (char c : line) seen += dictionary_symbol(static_cast<unsigned char>(c), language.alphabet);
      }
      EXPECT_EQ(decoded, seen);

      // A line's words end within it, and the phrase open at its end is the
      // beginning of the next word written.
      std::size_t read = 0;
      std::size_t written = 0;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        read += lines[k].size();
        written += phrases_by_line[k].size();
        if (read == 0) {
          EXPECT_EQ(written, 0u) << "line " << k + 1;
        } else {
          EXPECT_LT(written, read) << "line " << k + 1 << " wrote the phrase still open at its end";
        }
      }
      EXPECT_EQ(coded_lines.back().size(), seen.empty() ? 0u : static_cast<std::size_t>(length))
          << "the last word stands alone on the last line";
      EXPECT_EQ(written + phrases_by_line.back().size(), seen.size());
    }
  }
}

}  // namespace
