#pragma once
// The constructions of the kit's programs run once more, through the same
// functions and in the same order as the programs run them, with their steps
// recorded: the census and sort, then Huffman's merges and splits, Shannon's
// rows, Fano's divisions, or the terms of the entropy per symbol and per pair.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coding_core/huffman.h"
#include "dictionary.h"
#include "measure_entropy.h"
#include "phrase_coding.h"
#include "runtime/real.h"
#include "shannon_fano.h"
#include "window_coder.h"

namespace trace_steps {

using runtime::Real;

enum class Method : std::uint8_t { huffman, shannon, fano, entropy, dictionary, window };

// The method of its name ("huffman", "shannon", "fano", "entropy", "dictionary", "window").
std::optional<Method> method_named(std::string_view name);
std::string_view method_name(Method method);

// Why a program stops before it codes, with one message.
enum class Stop : std::uint8_t {
  none,
  file_not_found,
  no_characters,
  one_symbol,
  size_too_large,
  size_too_small,
  window_too_long,
  window_too_short
};

// The language of a dictionary_coder run ("english", "russian", "c").
std::optional<dictionary_coder::TextLanguage> language_named(std::string_view name);
std::string_view language_name(dictionary_coder::TextLanguage language);

// What dictionary_coder or window_coder asks for besides the text, and the
// steps to keep: the window coder's `steps` from the one coding character
// `first_step`, the dictionary coder's first `phrases`.
struct DictionaryRun {
  dictionary_coder::TextLanguage language = dictionary_coder::TextLanguage::english;
  std::int64_t size = 0;  // the dictionary's size, or the window's length
  std::int64_t first_step = 1;
  std::int64_t steps = 300;
  std::size_t phrases = 5000;
};

// One row of the sorted table, as the construction starts from it.
struct SortedRow {
  unsigned char symbol;
  std::int64_t count;
  Real probability;
};

// A node of the Huffman forest: a symbol of the sorted table (its row, the
// first n nodes) or the sum of two nodes, `zero` the one that was last but
// one in the list.
struct HuffmanNode {
  std::string symbols;  // its symbols, those of `zero` first
  Real probability;
  int zero = -1;
  int one = -1;
};

// Huffman's steps with the nodes each entry of the working list stands for.
// The program keeps probabilities only; which node an entry is follows from
// where each merge put its sum.
struct HuffmanForest {
  std::vector<HuffmanNode> nodes;
  std::vector<std::vector<int>> lists;  // the nodes of the list at the start and after each merge
};

struct Trace {
  Method method;
  Stop stop = Stop::none;
  std::int64_t total_count = 0;
  // Huffman, Shannon and Fano.
  Real entropy;  // of the source, summed in alphabet order before the sort
  std::vector<SortedRow> sorted;
  coding_core::HuffmanSteps huffman;
  HuffmanForest forest;
  shannon_fano::ShannonSteps shannon;
  shannon_fano::FanoSteps fano;
  std::vector<std::string> words;  // the words of rows 1..n as the program prints them (index 0 unused)
  coding_core::CodeTableSums sums{0, 0};
  // Entropy per symbol and per pair.
  entropy_meter::EntropySteps single;
  entropy_meter::EntropySteps pairs;
  Real single_entropy;
  Real pair_entropy;
  // The dictionary coder.
  DictionaryRun run;
  int alphabet_size = 0;
  dictionary_coder::PhraseSteps phrases;
  dictionary_coder::CodingTotals totals;  // the window coder's too
  window_coder::WindowSteps window;
  bool short_text = false;  // the window coder's text is shorter than its window
};

// Traces `method` on the file named by `name` followed by ".txt" (for the
// dictionary coder with `run`'s language and size).
Trace trace_construction(Method method, std::string_view name, const DictionaryRun& run = {});

// The forest of Huffman's steps over the sorted rows.
HuffmanForest huffman_forest(const std::vector<SortedRow>& sorted, const coding_core::HuffmanSteps& steps);

}  // namespace trace_steps
