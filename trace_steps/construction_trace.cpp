/*
 * Runs one chosen method on a named text and gathers its intermediate results in a Trace.
 * trace_construction hands the trace to the helper of the method, which fills its own part and
 * sets stop when a check ends the run early. Huffman, Shannon and Fano share sorted_census before
 * the code is built and keep_words after it; the dictionary and window helpers run their coders
 * with a recorder attached. The large tables are static and reused by later calls, so each helper
 * has to bring them back to a starting state, and two traces must not run at once.
 */
#include "construction_trace.h"

#include "coding_core/code_table.h"
#include "coding_core/symbol_census.h"

namespace trace_steps {

namespace {

// Marks the unused places of the code book. fill_code_book and read_code_book must be given the
// same value, and it must differ from the code digits.
constexpr char kFill = '\0';

struct Named {
  std::string_view name;
  Method method;
};
// Searched in both directions, by method_named and method_name, so a new method needs its row here
// as well as its case in trace_construction.
constexpr Named kMethods[] = {{"huffman", Method::huffman},
                               {"shannon", Method::shannon},
                               {"fano", Method::fano},
                               {"entropy", Method::entropy},
                               {"dictionary", Method::dictionary},
                               {"window", Method::window}};

struct NamedLanguage {
  std::string_view name;
  dictionary_coder::TextLanguage language;
};
constexpr NamedLanguage kLanguages[] = {{"english", dictionary_coder::TextLanguage::english},
                                        {"russian", dictionary_coder::TextLanguage::russian},
                                        {"c", dictionary_coder::TextLanguage::c_language}};

// The census, entropy and sort that huffman_coder and shannon_fano start
// with; false when the program stops there.
bool sorted_census(std::string_view name, Trace& trace, coding_core::SymbolTable& table) {
  // The table belongs to the caller and still holds the rows of the previous text.
  coding_core::reset_symbol_table(table);
  const coding_core::CensusResult census = coding_core::count_symbols(name, table);
  if (!census.opened) {
    trace.stop = Stop::file_not_found;
    return false;
  }
  trace.total_count = census.total_count;
  if (census.total_count == 0) {
    trace.stop = Stop::no_characters;
    return false;
  }
  trace.entropy = coding_core::source_entropy(table, census.total_count);
  coding_core::sort_by_probability(table);
  const int n = coding_core::count_used_symbols(table);
  // Relies on the sort having brought the used rows to 1..n. The table counts from 1 but
  // trace.sorted from 0, so row r becomes sorted[r - 1].
  for (int r = 1; r <= n; ++r) {
    const coding_core::SymbolStat& row = table.rows[r];
    trace.sorted.push_back({static_cast<unsigned char>(static_cast<long double>(row.code)),
                            static_cast<std::int64_t>(static_cast<long double>(row.count)), row.probability});
  }
  // Checked after the rows are stored: a text of one symbol still shows its count, probability and
  // entropy, but gets no words.
  if (n < 2) {
    trace.stop = Stop::one_symbol;
    return false;
  }
  return true;
}

void keep_words(Trace& trace, const coding_core::CodeWords& words) {
  const int n = static_cast<int>(trace.sorted.size());
  // An empty word takes place 0, so that words[r] belongs to table row r, which is sorted[r - 1].
  trace.words.assign(1, "");
  for (int r = 1; r <= n; ++r) trace.words.emplace_back(words.word(r));
  trace.sums = coding_core::code_table_sums(words, n);
}

void trace_huffman(std::string_view name, Trace& trace) {
  static coding_core::SymbolTable table;
  static coding_core::CodeBook book;
  static coding_core::CodeWords words;
  // The book is static; without the refill, digits of a longer word from an earlier run could stay
  // behind a shorter one.
  coding_core::fill_code_book(book, kFill);
  if (!sorted_census(name, trace, table)) return;
  const int n = static_cast<int>(trace.sorted.size());
  coding_core::huffman_code(table, book, n, &trace.huffman);
  coding_core::read_code_book(book, kFill, n, words);
  keep_words(trace, words);
  // Built from the recorded rows and merges, so it needs both sorted_census and huffman_code to
  // have run.
  trace.forest = huffman_forest(trace.sorted, trace.huffman);
}

void trace_shannon_fano(std::string_view name, Trace& trace) {
  static coding_core::SymbolTable table;
  static shannon_fano::CumulativeColumn cumulative;
  static shannon_fano::CodeWords words;
  if (!sorted_census(name, trace, table)) return;
  const int n = static_cast<int>(trace.sorted.size());
  // Clears every row and not just 1..n, since the words of an earlier text may have used more
  // rows.
  for (int row = 0; row <= coding_core::kAlphabetSize; ++row) words.clear(row);
  if (trace.method == Method::shannon) {
    shannon_fano::shannon_code(table, cumulative, words, n, &trace.shannon);
  } else {
    shannon_fano::fano_code(table, words, 1, n, &trace.fano);
  }
  keep_words(trace, words);
}

void trace_entropy(std::string_view name, Trace& trace) {
  static entropy_meter::TextCounts counts;
  if (!entropy_meter::count_text(name, counts)) {
    trace.stop = Stop::file_not_found;
    return;
  }
  trace.total_count = counts.symbol_total;
  // The text is read once, and both entropies are taken from the same counts.
  trace.single_entropy = entropy_meter::text_entropy(counts, entropy_meter::EntropyMode::single_symbols, &trace.single);
  trace.pair_entropy = entropy_meter::text_entropy(counts, entropy_meter::EntropyMode::symbol_pairs, &trace.pairs);
}

// dictionary_coder's run of one language, its checks in its order, coding
// into a file that is discarded.
void trace_dictionary(std::string_view name, Trace& trace) {
  static dictionary_coder::Dictionary dictionary;
  static dictionary_coder::AlphabetSet alphabet;
  runtime::TextReader input;
  // The file is opened before the size is looked at, so a missing file is reported even when the
  // size is wrong too.
  if (!input.open(runtime::text_file_path(name))) {
    trace.stop = Stop::file_not_found;
    return;
  }
  // Set ahead of the size checks, so a trace stopped by them still tells the alphabet size.
  trace.alphabet_size = dictionary_coder::alphabet_size(trace.run.language);
  if (trace.run.size > dictionary_coder::kDictionaryCapacity) {
    trace.stop = Stop::size_too_large;
    return;
  }
  // A size equal to the alphabet is refused as well: there must be room for at least one entry
  // more.
  if (trace.run.size <= trace.alphabet_size) {
    trace.stop = Stop::size_too_small;
    return;
  }
  const int size = static_cast<int>(trace.run.size);
  dictionary_coder::prepare_dictionary(dictionary, alphabet, trace.run.language, size);
  runtime::TextWriter output;
  output.create(std::string(name) + ".trace_steps");
  trace.phrases.keep = trace.run.phrases;
  trace.totals = dictionary_coder::code_text_recorded(input, output, dictionary, alphabet, trace.alphabet_size, size,
                                                      trace.phrases);
  output.discard();
  input.close();
  trace.total_count = trace.totals.characters_read;
  // Known only after the coding, which is why an empty text still passes through the whole run.
  if (trace.totals.characters_read == 0) trace.stop = Stop::no_characters;
}

// window_coder's run, its checks in its order, coding into a file that is
// discarded.
void trace_window(std::string_view name, Trace& trace) {
  static window_coder::WindowState state;
  // Here the length is checked before the file is opened, the other way round from
  // trace_dictionary: a wrong length hides a missing file.
  if (trace.run.size > window_coder::kMaxWindowLength) {
    trace.stop = Stop::window_too_long;
    return;
  }
  if (trace.run.size < 1) {
    trace.stop = Stop::window_too_short;
    return;
  }
  state.window_length = static_cast<int>(trace.run.size);
  // The state outlives the call, so the window is set back to the start of its room, and the
  // counters below are zeroed by hand.
  state.window = state.window_room;
  if (!state.input.open(runtime::text_file_path(name))) {
    trace.stop = Stop::file_not_found;
    return;
  }
  state.chars_read = 0;
  state.bits_written = 0;
  state.words_on_line = 0;
  state.output_file.create(std::string(name) + ".trace_steps");
  const window_coder::FillOutcome fill = window_coder::first_fill(state);
  // Also true for a text without characters, which gets its stop below besides.
  trace.short_text = fill != window_coder::FillOutcome::full;
  if (fill == window_coder::FillOutcome::no_characters) {
    trace.stop = Stop::no_characters;
  } else {
    trace.window.first = trace.run.first_step;
    trace.window.count = trace.run.steps;
    trace.window.steps.clear();
    window_coder::code_window_text_recorded(state, trace.window);
  }
  state.input.close();
  // The output is committed while its file is still there to take it; only then is the file
  // dropped.
  state.output.commit();
  state.output_file.discard();
  trace.totals = {state.chars_read, state.bits_written};
  trace.total_count = state.chars_read;
}

}  // namespace

// The name must match exactly, in lower case; any other gives nullopt.
std::optional<dictionary_coder::TextLanguage> language_named(std::string_view name) {
  for (const NamedLanguage& named : kLanguages) {
    if (named.name == name) return named.language;
  }
  return std::nullopt;
}

std::string_view language_name(dictionary_coder::TextLanguage language) {
  for (const NamedLanguage& named : kLanguages) {
    if (named.language == language) return named.name;
  }
  return {};
}

std::optional<Method> method_named(std::string_view name) {
  for (const Named& named : kMethods) {
    if (named.name == name) return named.method;
  }
  return std::nullopt;
}

// A value without a row in the table gives an empty name.
std::string_view method_name(Method method) {
  for (const Named& named : kMethods) {
    if (named.method == method) return named.name;
  }
  return {};
}

// Replays the merges on a list of node indices. The leaves come first in nodes, in sorted order,
// and each merge appends one node, so children always have lower indices than their parent.
// lists[k] is the list after k merges, with lists[0] the leaves alone.
HuffmanForest huffman_forest(const std::vector<SortedRow>& sorted, const coding_core::HuffmanSteps& steps) {
  HuffmanForest forest;
  std::vector<int> list;
  for (const SortedRow& row : sorted) {
    list.push_back(static_cast<int>(forest.nodes.size()));
    forest.nodes.push_back({std::string(1, static_cast<char>(row.symbol)), row.probability});
  }
  forest.lists.push_back(list);
  for (const coding_core::HuffmanSteps::Merge& merge : steps.merges) {
    // Entries level - 1 and level (1-based) leave the list; the sum goes in
    // at `position`, the entries from there on moving down by one.
    const int zero = list[static_cast<std::size_t>(merge.level - 2)];
    // Take A 0.6, B 0.3, C 0.1 and the list 0, 1, 2. A merge at level 3 joins nodes 1 and 2 into
    // node 3, symbols BC, sum 0.4; at position 2 the list becomes 0, 3. The merge at level 2 then
    // joins 0 and 3 into node 4.
    const int one = list[static_cast<std::size_t>(merge.level - 1)];
    const int node = static_cast<int>(forest.nodes.size());
    forest.nodes.push_back({forest.nodes[static_cast<std::size_t>(zero)].symbols +
                                forest.nodes[static_cast<std::size_t>(one)].symbols,
                            merge.sum, zero, one});
    // Cuts off the merged pair, which must be the last two entries. This comes before the
    // insertion because position counts in the shortened list.
    list.resize(static_cast<std::size_t>(merge.level - 2));
    list.insert(list.begin() + (merge.position - 1), node);
    forest.lists.push_back(list);
  }
  return forest;
}

Trace trace_construction(Method method, std::string_view name, const DictionaryRun& run) {
  Trace trace{};
  trace.method = method;
  trace.run = run;
  // There is no default case: a method not handled here would come back with only method and run
  // filled in.
  switch (method) {
    case Method::huffman:
      trace_huffman(name, trace);
      break;
    case Method::shannon:
    case Method::fano:
      trace_shannon_fano(name, trace);
      break;
    case Method::entropy:
      trace_entropy(name, trace);
      break;
    case Method::dictionary:
      trace_dictionary(name, trace);
      break;
    case Method::window:
      trace_window(name, trace);
      break;
  }
  return trace;
}

}  // namespace trace_steps
