#include "decoders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "support/program_run.h"
#include "support/text_model.h"

namespace robustness {

namespace {

using test_support::byte_range;
using test_support::dos_lines;
using test_support::split;

// A character as one of the 38 symbols: small Latin letters as capitals,
// everything outside the letters, digits and the blank as ".".
char alphabet38_symbol(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
  return kept ? c : '.';
}

std::string at_line(std::size_t k) { return "line " + std::to_string(k + 1) + ": "; }

// The order of the decoders' maps, compared byte by byte: std::string's own
// order goes through memcmp, which under libFuzzer is traced for the fuzzer
// on every call, some lookups for every digit decoded, at more cost than the
// decoding and telling it nothing of the program.
struct BytewiseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
  }
};
template <typename Value>
using WordMap = std::map<std::string, Value, BytewiseLess>;

}  // namespace

// ---------------------------------------------------------------------------
// huffman_coder

namespace {

// The symbol of each word, from the rows of the printed table, e.g.
// |  "A"   |    0.5000 |               1 |    1  |
std::string printed_code(const std::string& console, WordMap<char>& symbol_of) {
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|  \"", 0) != 0) continue;
    const std::vector<std::string> fields = split(line, "|");
    if (fields.size() < 4 || fields[3].find_first_not_of(' ') == std::string::npos) return "a table row without a word";
    std::string word = fields[3].substr(fields[3].find_first_not_of(' '));
    word = word.substr(0, word.find(' '));
    if (!symbol_of.emplace(word, line[4]).second) return "the word " + word + " twice in the table";
  }
  return "";
}

// The ratio of the console's one "%" against the digits of the coded file
// per 8 bits of each character coded (the first 255 of each line).
std::string ratio_mismatch(const std::string& console, const std::string& coded,
                           const std::vector<std::string>& lines) {
  const std::size_t percent = console.find('%');
  if (percent == std::string::npos) return "no ratio printed";
  const std::size_t start = console.rfind('=', percent);
  if (start == std::string::npos) return "no ratio printed";
  const double printed = std::strtod(console.substr(start + 1, percent - start - 1).c_str(), nullptr);
  double characters = 0;
  for (const std::string& line : lines) characters += static_cast<double>(std::min<std::size_t>(line.size(), 255));
  if (characters == 0) return "a coded file of a text without characters";
  const auto digits = static_cast<double>(std::count(coded.begin(), coded.end(), '0') +
                                          std::count(coded.begin(), coded.end(), '1'));
  // Printed with two decimals.
  if (std::abs(printed - digits / characters / 8 * 100) > 0.0051) {
    return "the ratio printed, " + std::to_string(printed) + "%, is not that of " + std::to_string(digits) +
           " digits for " + std::to_string(characters) + " characters";
  }
  return "";
}

}  // namespace

namespace {

// The printed words as a tree of their digits: node 0 is the root, and a
// node where a word ends holds its symbol. A word that begins another ends
// the walk there, as the prefix code is read.
struct CodeTree {
  struct Node {
    int next[2] = {0, 0};  // 0: no word goes on with that digit
    char symbol = '\0';
  };
  std::vector<Node> nodes{1};
};

std::string tree_of(const WordMap<char>& symbol_of, CodeTree& tree) {
  for (const auto& [word, symbol] : symbol_of) {
    if (word.find_first_not_of("01") != std::string::npos) return "the word " + word + " is not of digits";
    std::size_t at = 0;
    for (const char digit : word) {
      const int d = digit - '0';
      if (tree.nodes[at].next[d] == 0) {
        tree.nodes[at].next[d] = static_cast<int>(tree.nodes.size());
        tree.nodes.emplace_back();
      }
      at = static_cast<std::size_t>(tree.nodes[at].next[d]);
    }
    tree.nodes[at].symbol = symbol;
  }
  return "";
}

}  // namespace

std::string huffman_mismatch(const std::string& text, const std::string& console, const std::string& coded) {
  WordMap<char> symbol_of;
  if (const std::string wrong = printed_code(console, symbol_of); !wrong.empty()) return wrong;
  CodeTree tree;
  if (const std::string wrong = tree_of(symbol_of, tree); !wrong.empty()) return wrong;
  const std::vector<std::string> lines = dos_lines(text);
  const std::vector<std::string> coded_lines = split(coded, "\r\n");
  if (coded_lines.size() != lines.size() + 1 || !coded_lines.back().empty()) {
    return std::to_string(lines.size()) + " lines coded as " + std::to_string(coded_lines.size()) +
           " pieces, the last one not empty";
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The digits are decoded as a prefix code, and the blanks must fall
    // exactly after each word: one after every word and none elsewhere.
    std::string decoded;
    std::size_t word_start = 0;  // where the digits of the word being read begin
    std::size_t at = 0;          // its node; none once no word goes on with its digits
    bool lost = false;
    bool blank_due = false;
    bool blank_out_of_place = false;
    const std::string& line = coded_lines[k];
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == ' ') {
        blank_out_of_place = blank_out_of_place || !blank_due;
        blank_due = false;
        continue;
      }
      blank_out_of_place = blank_out_of_place || blank_due;
      if (at == 0 && !lost) word_start = i;
      if (lost) continue;
      const int next = c == '0' || c == '1' ? tree.nodes[at].next[c - '0'] : 0;
      if (next == 0) {
        lost = true;
        continue;
      }
      at = static_cast<std::size_t>(next);
      if (tree.nodes[at].symbol != '\0') {
        decoded += tree.nodes[at].symbol;
        at = 0;
        blank_due = true;
      }
    }
    blank_out_of_place = blank_out_of_place || blank_due;
    if (at != 0 || lost) {
      std::string left;
      for (std::size_t i = word_start; i < line.size(); ++i) {
        if (line[i] != ' ') left += line[i];
      }
      return at_line(k) + "digits " + left + " left over";
    }
    if (blank_out_of_place) return at_line(k) + "a blank out of place";
    std::string seen;
    for (char c : lines[k].substr(0, 255)) seen += alphabet38_symbol(c);
    if (decoded != seen) return at_line(k) + "decoded " + decoded + " instead of " + seen;
  }
  return ratio_mismatch(console, coded, lines);
}

// ---------------------------------------------------------------------------
// window_coder

namespace {

using window_codes::CensusCodes;

// The codes a call without a cache keeps for itself: a text's windows repeat
// their censuses often enough that building each once saves most of the
// time, and a few hundred slots are made quickly for every call (the whole
// program's fuzz target decodes one file a run).
constexpr std::size_t kOwnSlots = 1 << 8;

// Whether row `row`'s word in `book` is `item`, compared byte by byte (see
// BytewiseLess).
bool is_row_word(const coding_core::CodeBook& book, int row, const std::string& item) {
  if (static_cast<std::size_t>(book.lengths[row]) != item.size()) return false;
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (book.words[row][i + 1] != item[i]) return false;
  }
  return true;
}

// The symbol whose word is `item` in the window's code without an escape row
// or with one; 0 when it is none of them.
char symbol_of_word(const CensusCodes& codes, bool with_escape, const std::string& item) {
  if (!with_escape && codes.used == 1) return item == "0" ? window_codes::row_symbol(codes, 1) : '\0';
  if (with_escape && codes.used == coding_core::kAlphabetSize) return '\0';
  const coding_core::CodeBook& book = with_escape ? codes.escaped : codes.plain;
  for (int r = 1; r <= codes.used; ++r) {
    if (is_row_word(book, r, item)) return window_codes::row_symbol(codes, r);
  }
  return '\0';
}

bool is_escape_word(const CensusCodes& codes, const std::string& item) {
  return codes.used < coding_core::kAlphabetSize && is_row_word(codes.escaped, codes.used + 1, item);
}

const CensusCodes& codes_of(const std::string& window, window_codes::CensusCodeCache& codes) {
  return codes.of(window_codes::census_of(reinterpret_cast<const unsigned char*>(window.data()),
                                          static_cast<int>(window.size())));
}

bool holds_symbol(const std::string& window, char symbol) {
  return std::any_of(window.begin(), window.end(), [symbol](char c) { return alphabet38_symbol(c) == symbol; });
}

// Decodes one item with the codes of the window before it; `truth` is what
// the text has there, used only for an escape. An item that is both a word
// of the plain code and the escape word would be a fault of the code itself:
// over every census of a window of 1 to 50 characters the escape word is no
// word of the plain code.
std::string decode_window_item(const std::string& item, const std::string& window, char truth,
                               window_codes::CensusCodeCache& cache, char& symbol) {
  const CensusCodes& codes = codes_of(window, cache);
  const char found = symbol_of_word(codes, false, item);
  const bool is_escape = is_escape_word(codes, item);
  if (found != '\0' && is_escape) return "the item " + item + " is ambiguous";
  if (found != '\0') {
    symbol = found;
    return "";
  }
  if (!is_escape) return "the item " + item + " is no word of its window's code";
  symbol = alphabet38_symbol(truth);
  if (holds_symbol(window, symbol)) return "an escape for a symbol its window holds";
  return "";
}

}  // namespace

std::string window_mismatch(const std::string& text, int window_length, const std::string& coded,
                            window_codes::CensusCodeCache* cache) {
  // The characters as the coder reads them: line ends skipped, small letters
  // kept, everything outside the letters, digits and the blank as ".".
  std::string stream;
  for (const std::string& line : dos_lines(text)) {
    for (char c : line) stream += ((c >= 'a' && c <= 'z') || alphabet38_symbol(c) != '.') ? c : '.';
  }
  if (stream.empty()) return coded.empty() ? "" : "a coded file for a text without characters";
  if (stream.size() <= static_cast<std::size_t>(window_length)) stream += ' ';  // the window shrinks, a blank follows

  std::vector<std::string> items;
  const std::vector<std::string> lines = split(coded, "\r\n");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::vector<std::string> words = split(lines[k], " ");
    if (!words.back().empty()) return at_line(k) + "no blank after its last item";
    words.pop_back();
    const bool last = k + 1 == lines.size();
    if (last ? words.empty() || words.size() > 20 : words.size() != 20) {
      return at_line(k) + std::to_string(words.size()) + " items";
    }
    items.insert(items.end(), words.begin(), words.end());
  }
  if (items.size() != stream.size()) {
    return std::to_string(items.size()) + " items for " + std::to_string(stream.size()) + " characters";
  }

  // The first step codes the first window with the code of its own census,
  // which has an escape row exactly when the symbol after it is not in it.
  std::unique_ptr<window_codes::CensusCodeCache> own_codes;
  if (cache == nullptr) own_codes = std::make_unique<window_codes::CensusCodeCache>(kOwnSlots);
  window_codes::CensusCodeCache& codes = cache != nullptr ? *cache : *own_codes;
  const std::size_t first = std::min(static_cast<std::size_t>(window_length), stream.size() - 1);
  std::string window = stream.substr(0, first);
  char after = 0;
  if (std::string wrong = decode_window_item(items[first], window, stream[first], codes, after); !wrong.empty()) {
    return "item " + std::to_string(first + 1) + ": " + wrong;
  }
  const bool with_escape = !holds_symbol(window, after);
  const CensusCodes& first_codes = codes_of(window, codes);
  std::string decoded;
  for (std::size_t i = 0; i < first; ++i) {
    const char found = symbol_of_word(first_codes, with_escape, items[i]);
    decoded += found == '\0' ? '?' : found;
  }
  decoded += after;
  for (std::size_t i = first + 1; i < items.size(); ++i) {
    window = window.substr(1) + stream[i - 1];
    char symbol = 0;
    if (std::string wrong = decode_window_item(items[i], window, stream[i], codes, symbol); !wrong.empty()) {
      return "item " + std::to_string(i + 1) + ": " + wrong;
    }
    decoded += symbol;
  }
  std::string seen;
  for (char c : stream) seen += alphabet38_symbol(c);
  if (decoded != seen) {
    const auto differ = std::mismatch(decoded.begin(), decoded.end(), seen.begin()).first - decoded.begin();
    return "the symbols differ from item " + std::to_string(differ + 1);
  }
  return "";
}

// ---------------------------------------------------------------------------
// dictionary_coder

const std::string& alphabet_of(Language language) {
  static const std::string kDigitsBlankStop = byte_range('0', '9') + " .";
  static const std::string kEnglish = byte_range('A', 'Z') + kDigitsBlankStop;
  static const std::string kRussian = byte_range(128, 159) + kDigitsBlankStop;
  static const std::string kC = kEnglish + "_{}()[]\\|/;,:'!?&=+-*<>%~#^";
  switch (language) {
    case Language::russian: return kRussian;
    case Language::c_language: return kC;
    case Language::english: break;
  }
  return kEnglish;
}

const char* output_of(Language language) {
  switch (language) {
    case Language::russian: return "russ.txt";
    case Language::c_language: return "yazikC.txt";
    case Language::english: break;
  }
  return "angl.txt";
}

namespace {

// A character as the coder sees it: small Latin and CP866 Cyrillic letters as
// capitals, then whatever the alphabet lacks as ".".
char dictionary_symbol(unsigned char c, const std::string& alphabet) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 160 && c <= 175) c = static_cast<unsigned char>(c - 32);
  if (c >= 224 && c <= 239) c = static_cast<unsigned char>(c - 80);
  return alphabet.find(static_cast<char>(c)) == std::string::npos ? '.' : static_cast<char>(c);
}

// The dictionary as the coder fills it: the alphabet in entries 1 and up;
// every new phrase is the one last found and the first character of the
// next, cut to 120 characters, stored in the entry whose turn it is (see
// ReplacementSlot in dictionary_coder/phrase_coding.h for the walk).
class DictionaryDecoder {
 public:
  DictionaryDecoder(const std::string& alphabet, int size)
      : size_(size), first_free_(static_cast<int>(alphabet.size()) + 1), slot_(first_free_) {
    for (std::size_t k = 0; k < alphabet.size(); ++k) phrase_[k + 1] = alphabet.substr(k, 1);
  }

  // The phrase of the next code word's entry, or null when no phrase can be
  // meant; it holds until the next call. The phrases are built in place, as
  // the decoder of a fuzz run's file may rebuild thousands.
  const std::string* next(int entry) {
    if (entry < 1 || entry > size_) return nullptr;
    if (previous_.empty()) {
      previous_ = phrase_[static_cast<std::size_t>(entry)];
      return previous_.size() == 1 ? &previous_ : nullptr;
    }
    // The phrase that did not fit was stored before this word's phrase was
    // looked up; when this word's entry is that very slot, its first
    // character is the last phrase's first.
    if (entry == slot_) {
      extended(previous_, previous_[0], current_);
    } else {
      current_ = phrase_[static_cast<std::size_t>(entry)];
    }
    if (current_.empty()) return nullptr;
    extended(previous_, current_[0], phrase_[static_cast<std::size_t>(slot_)]);
    slot_ = slot_after(++stored_);
    previous_.swap(current_);
    return &previous_;
  }

 private:
  // The entry of the phrase stored after `stored` others: the free entries
  // are taken in rounds of 2 * free, the first half counting up from the
  // first free entry, the second counting down from D.
  // phrase followed by c, cut to 120 characters.
  static void extended(const std::string& phrase, char c, std::string& into) {
    into.assign(phrase);
    into += c;
    if (into.size() > 120) into.resize(120);
  }

  int slot_after(long stored) const {
    const long free = size_ - first_free_ + 1;
    const long place = stored % (2 * free);
    return static_cast<int>(place < free ? first_free_ + place : size_ - (place - free));
  }

  int size_;
  int first_free_;
  int slot_;
  long stored_ = 0;
  std::array<std::string, 257> phrase_;
  std::string previous_;
  std::string current_;
};

}  // namespace

std::string dictionary_mismatch(const std::string& text, Language language, int size, const std::string& coded) {
  const std::string& alphabet = alphabet_of(language);
  int length = 1;
  while ((1 << length) < size) ++length;
  const std::vector<std::string> lines = dos_lines(text);
  const std::vector<std::string> coded_lines = split(coded, "\r\n");
  if (coded_lines.size() != lines.size() + 1) {
    return std::to_string(lines.size()) + " lines coded in " + std::to_string(coded_lines.size());
  }
  DictionaryDecoder decoder(alphabet, size);
  std::string decoded;
  std::size_t read = 0;
  for (std::size_t k = 0; k < coded_lines.size(); ++k) {
    const std::string& digits = coded_lines[k];
    if (digits.find_first_not_of("01") != std::string::npos) return at_line(k) + "not only digits";
    if (digits.size() % static_cast<std::size_t>(length) != 0) return at_line(k) + "not whole words";
    for (std::size_t i = 0; i < digits.size(); i += static_cast<std::size_t>(length)) {
      int entry = 1;  // the word's digits in binary, plus 1
      for (std::size_t d = i; d < i + static_cast<std::size_t>(length); ++d) entry = (entry - 1) * 2 + (digits[d] - '0') + 1;
      const std::string* phrase = decoder.next(entry);
      if (phrase == nullptr) return at_line(k) + "entry " + std::to_string(entry) + " holds no phrase";
      decoded += *phrase;
    }
    // A line's words end within it, the phrase open at its end still to be
    // written; the last line holds that last word alone.
    if (k < lines.size()) {
      read += lines[k].size();
      if (read == 0 ? !decoded.empty() : decoded.size() >= read) return at_line(k) + "wrote the phrase still open at its end";
    } else if (digits.size() != (read == 0 ? 0u : static_cast<std::size_t>(length))) {
      return "the last line does not hold the last word alone";
    }
  }
  std::string seen;
  for (const std::string& line : lines) {
    for (char c : line) seen += dictionary_symbol(static_cast<unsigned char>(c), alphabet);
  }
  if (decoded != seen) {
    const auto differ = std::mismatch(decoded.begin(), decoded.end(), seen.begin(), seen.end()).first - decoded.begin();
    return "the decoded text differs from character " + std::to_string(differ + 1);
  }
  return "";
}

}  // namespace robustness
