/*
 * Turns a finished trace into one line of JSON text by walking its fields in a fixed order. A
 * small writer appends the text and settles the commas, while a function for each construction
 * opens its own members inside the object that the entry point at the end has begun. Every
 * function appends to the same writer, so the order of the calls is the order of the output, and
 * each bracket opened must be closed by the code that opened it. A run that stopped early still
 * gives a valid object, with the reason and only those members that can be computed.
 */
#include "trace_json.h"

#include <cstdio>
#include <string_view>

#include "coding_core/alphabet.h"
#include "runtime/field_output.h"

namespace trace_steps {

namespace {

// Appends JSON text piece by piece; the commas between the members of an
// object or array are written by `next`.
class Json {
 public:
  std::string text;

  // An object or array is itself a member of what holds it, so the comma due before it is settled
  // first; then the flag is set so that its own first member gets none.
  void open(char bracket) {
    next();
    text += bracket;
    first_ = true;
  }
  // Once a bracket closes, the enclosing level has at least one member, so clearing the flag is
  // right there whatever it was inside. This is why one flag serves any depth of nesting without a
  // stack, and why an empty list still comes out as [].
  void close(char bracket) {
    text += bracket;
    first_ = false;
  }
  // Setting the flag again after the colon keeps the value's own call from putting a comma between
  // name and value. Exactly one value must follow each key.
  void key(std::string_view name) {
    next();
    string_value(name);
    text += ':';
    first_ = true;
  }
  void string(std::string_view value) {
    next();
    string_value(value);
  }
  void integer(long long value) {
    next();
    text += std::to_string(value);
  }
  void null() {
    next();
    text += "null";
  }
  // The pair counts as one member: next runs once and the inner brackets and comma are written by
  // hand. A value of 0.25 becomes ["0.2500",0.250000000000]; the first is quoted because a JSON
  // number would lose its trailing zeros when read.
  void real(long double value) {
    next();
    text += '[';
    string_value(runtime::fixed_notation(value, 4));
    text += ',';
    text += runtime::fixed_notation(value, 12);
    text += ']';
  }
  void symbol(unsigned char c) { string(std::string(1, static_cast<char>(c))); }

  // A member of an object: its name, then its value.
  void string(std::string_view name, std::string_view value) {
    key(name);
    string(value);
  }
  void integer(std::string_view name, long long value) {
    key(name);
    integer(value);
  }
  void real(std::string_view name, long double value) {
    key(name);
    real(value);
  }
  void symbol(std::string_view name, unsigned char c) {
    key(name);
    symbol(c);
  }

 private:
  // True when the next piece written needs no comma before it: at the start, after an opening
  // bracket and after a key.
  bool first_ = true;

  void next() {
    if (!first_) text += ',';
    first_ = false;
  }
  // Writes the quoted text without a comma, so that key and real can use it inside a member they
  // have already begun.
  void string_value(std::string_view value) {
    text += '"';
    for (const char c : value) {
      // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
      // for values below 0x20 and be formatted with the wrong digits.
      const unsigned char u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += c;
      } else if (u < 0x20 || u >= 0x7f) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
        text += escaped;
      } else {
        text += c;
      }
    }
    text += '"';
  }
};

// Gives an empty name for Stop::none; trace_json writes null in that case and does not call this.
std::string_view stop_name(Stop stop) {
  switch (stop) {
    case Stop::file_not_found:
      return "file_not_found";
    case Stop::no_characters:
      return "no_characters";
    case Stop::one_symbol:
      return "one_symbol";
    case Stop::size_too_large:
      return "size_too_large";
    case Stop::size_too_small:
      return "size_too_small";
    case Stop::window_too_long:
      return "window_too_long";
    case Stop::window_too_short:
      return "window_too_short";
    case Stop::none:
      break;
  }
  return {};
}

// `from` is 1 for lists whose index 0 is unused and 0 for lists that begin at once. A list with
// nothing from there on is written as [].
void string_list(Json& json, std::string_view name, const std::vector<std::string>& items, std::size_t from) {
  json.key(name);
  json.open('[');
  for (std::size_t i = from; i < items.size(); ++i) json.string(items[i]);
  json.close(']');
}

void integer_list(Json& json, std::string_view name, const std::vector<int>& items) {
  json.key(name);
  json.open('[');
  for (const int item : items) json.integer(item);
  json.close(']');
}

// Why a word cannot be decoded: "empty" (a prefix of every other word),
// "prefix" (the beginning of another row's word), "same" (another row has
// it too), or nothing.
std::string_view word_fault(const std::vector<std::string>& words, std::size_t row) {
  std::string_view fault;
  for (std::size_t other = 1; other < words.size(); ++other) {
    if (other == row) continue;
    // An equal word decides at once, while a prefix found earlier is only remembered, because a
    // later row may still be equal. For the words 0, 01, 0 the first row meets a prefix at row 2
    // and ends as "same" at row 3; row 2 has no fault, since no other word begins with 01.
    if (words[other] == words[row]) return "same";
    if (words[other].starts_with(words[row])) fault = words[row].empty() ? "empty" : "prefix";
  }
  return fault;
}

void write_table(Json& json, const Trace& trace) {
  json.real("entropy", trace.entropy);
  json.key("sorted");
  json.open('[');
  // The caller must have ruled out a text without characters, as the total divides each count
  // below.
  const long double total = static_cast<long double>(trace.total_count);
  for (const SortedRow& row : trace.sorted) {
    json.open('{');
    json.symbol("symbol", row.symbol);
    json.integer("count", row.count);
    json.real("p", row.probability);
    // The table prints the quotient itself, not the stored probability.
    json.string("frequency", runtime::fixed_notation(static_cast<long double>(row.count) / total, 4));
    json.close('}');
  }
  json.close(']');
  // A source of one symbol gets this far: its entropy and sorted row are written, but there are no
  // words to show.
  if (trace.stop != Stop::none) return;
  string_list(json, "words", trace.words, 1);
  json.key("faults");
  json.open('[');
  for (std::size_t row = 1; row < trace.words.size(); ++row) {
    const std::string_view fault = word_fault(trace.words, row);
    // Rows without a fault get null instead of being left out, so that entry i of this list
    // belongs to entry i of the words.
    if (fault.empty()) {
      json.null();
    } else {
      json.string(fault);
    }
  }
  json.close(']');
  json.real("mean", trace.sums.mean_code_length);
  json.real("kraft", trace.sums.kraft_sum);
}

void write_huffman(Json& json, const Trace& trace) {
  const HuffmanForest& forest = trace.forest;
  json.key("nodes");
  json.open('[');
  for (const HuffmanNode& node : forest.nodes) {
    json.open('{');
    json.string("symbols", node.symbols);
    json.real("p", node.probability);
    json.integer("zero", node.zero);
    json.integer("one", node.one);
    json.close('}');
  }
  json.close(']');
  integer_list(json, "start", forest.lists.front());
  json.key("merges");
  json.open('[');
  const std::size_t n = trace.sorted.size();
  // The working list before the first merge: the sorted probabilities.
  std::vector<Real> before(1);
  // Index 0 is a placeholder: rows count from 1 here, as in the lists the merges carry.
  for (const SortedRow& row : trace.sorted) before.push_back(row.probability);
  for (std::size_t m = 0; m < trace.huffman.merges.size(); ++m) {
    const coding_core::HuffmanSteps::Merge& merge = trace.huffman.merges[m];
    // The sorted rows are nodes 0 to n - 1, so merge m, counted from 0, made node n + m.
    const int node = static_cast<int>(n + m);
    // The ties the program's order settled: entries above the two taken that
    // equal the upper of them (the lowest of equals are taken), and entries
    // equal to the sum that it went above.
    const std::size_t level = static_cast<std::size_t>(merge.level);
    int equal_left = 0;
    // With level 5 and the list 0.3, 0.2, 0.2, 0.2, 0.1, the two taken are rows 4 and 5, and rows
    // 2 and 3 equal row 4, giving 2.
    for (std::size_t r = 1; r + 1 < level; ++r) equal_left += before[r] == before[level - 1];
    int equal_passed = 0;
    // The merged list has level - 1 entries. From 0.4, 0.2, 0.2, 0.2 the sum 0.4 goes to position
    // 1 above the old 0.4, giving 1.
    for (std::size_t r = static_cast<std::size_t>(merge.position) + 1; r < level; ++r) {
      equal_passed += merge.list[r] == merge.sum;
    }
    // Only now may the list be replaced: the count of equal entries left needed the one before
    // this merge, and the next merge starts from this one.
    before = merge.list;
    json.open('{');
    json.integer("level", merge.level);
    json.integer("position", merge.position);
    json.real("sum", merge.sum);
    json.integer("node", node);
    json.integer("equal_left", equal_left);
    json.integer("equal_passed", equal_passed);
    // List 0 is the one before any merge, so the list after merge m is at m + 1.
    integer_list(json, "list", forest.lists[m + 1]);
    json.key("probabilities");
    json.open('[');
    for (std::size_t r = 1; r < merge.list.size(); ++r) json.real(merge.list[r]);
    json.close(']');
    json.close('}');
  }
  json.close(']');
  json.key("splits");
  json.open('[');
  for (const coding_core::HuffmanSteps::Split& split : trace.huffman.splits) {
    // The list of level - 1 entries whose entry at `position` this split
    // divides: the one after the merge of its level; at level 2 the last
    // list, of two entries.
    const std::size_t level = static_cast<std::size_t>(split.level);
    // List k has n - k entries, so level - 1 entries are found at k = n - level + 1. With n = 5,
    // level 3 reads list 3; level 2 would ask for list 4, past the end, and its two entries are
    // those of list 3 as well.
    const std::vector<int>& list = level == 2 ? forest.lists.back() : forest.lists[n - level + 1];
    json.open('{');
    json.integer("level", split.level);
    json.integer("position", split.position);
    // Positions count from 1 but the node lists from 0. Position 0 marks the split of the whole
    // source, which has no node of its own, so its two parts are the two entries of the list.
    const int node = split.position == 0 ? -1 : list[static_cast<std::size_t>(split.position - 1)];
    json.integer("node", node);
    json.integer("zero", node < 0 ? list[0] : forest.nodes[static_cast<std::size_t>(node)].zero);
    json.integer("one", node < 0 ? list[1] : forest.nodes[static_cast<std::size_t>(node)].one);
    string_list(json, "words", split.words, 1);
    json.close('}');
  }
  json.close(']');
}

void write_shannon(Json& json, const Trace& trace) {
  json.key("rows");
  json.open('[');
  for (const shannon_fano::ShannonSteps::Row& row : trace.shannon.rows) {
    json.open('{');
    json.integer("row", row.row);
    json.real("cumulative", row.cumulative);
    json.real("bits", row.bits);
    json.integer("length", row.length);
    json.string("word", row.word);
    json.close('}');
  }
  json.close(']');
}

// Adds its members to the object the caller has open, so the chosen division and each point of the
// walk share the same three names.
void division_sums(Json& json, const shannon_fano::FanoDivision& division) {
  json.integer("last_upper", division.last_upper);
  json.real("upper", division.upper);
  json.real("lower", division.lower);
}

void write_fano(Json& json, const Trace& trace) {
  json.key("divisions");
  json.open('[');
  for (const shannon_fano::FanoSteps::Division& division : trace.fano.divisions) {
    json.open('{');
    json.integer("first", division.first_row);
    json.integer("last", division.last_row);
    division_sums(json, division.chosen);
    json.key("walk");
    json.open('[');
    for (const shannon_fano::FanoDivision& point : division.walk) {
      json.open('{');
      division_sums(json, point);
      json.close('}');
    }
    json.close(']');
    string_list(json, "words", division.words, 0);
    json.close('}');
  }
  json.close(']');
}

void write_entropy_sum(Json& json, std::string_view name, entropy_meter::EntropyMode mode,
                       const entropy_meter::EntropySteps& steps, Real entropy) {
  json.key(name);
  json.open('{');
  json.real("maximum", entropy_meter::maximum_entropy(mode));
  json.real("entropy", entropy);
  json.key("terms");
  json.open('[');
  for (const entropy_meter::EntropySteps::Term& term : steps.terms) {
    json.open('{');
    json.symbol("symbol", coding_core::alphabet38_char(term.row));
    // Only pairs have a second character; for single symbols the column is not read.
    if (mode == entropy_meter::EntropyMode::symbol_pairs) {
      json.symbol("second", coding_core::alphabet38_char(term.column));
    }
    json.integer("count", term.count);
    json.real("p", term.probability);
    json.real("term", term.term);
    json.real("sum", term.sum);
    json.close('}');
  }
  json.close(']');
  json.close('}');
}

// The bits an adaptive coder wrote and its compression ratio, printed
// straight from the quotient, as the programs print it.
void write_coded_totals(Json& json, const Trace& trace) {
  json.integer("bits", trace.totals.bits_written);
  json.key("ratio");
  // Bits per character over the 8 bits of a plain one, in percent: 400 bits for 100 characters
  // give 50.00. Callers return on a stop before this, since the number of characters is a divisor.
  json.string(runtime::fixed_notation(static_cast<long double>(trace.totals.bits_written) /
                                          static_cast<long double>(trace.totals.characters_read) / 8 * 100,
                                      2));
}

// The phrases of a dictionary run kept (the first 5000 of a long text), with
// the totals of the whole.

void write_dictionary(Json& json, const Trace& trace) {
  // The settings of the run are written even when it stopped, so that the reason can be shown
  // beside them.
  json.string("language", language_name(trace.run.language));
  json.integer("size", trace.run.size);
  json.integer("alphabet_size", trace.alphabet_size);
  if (trace.stop != Stop::none) return;
  write_coded_totals(json, trace);
  // Kept apart from the length of the list below, which may hold fewer phrases than were coded.
  json.integer("phrase_count", trace.phrases.count);
  json.key("phrases");
  json.open('[');
  for (const dictionary_coder::PhraseSteps::Phrase& phrase : trace.phrases.phrases) {
    json.open('{');
    json.integer("entry", phrase.entry);
    json.string("phrase", phrase.phrase);
    json.string("word", phrase.word);
    json.integer("slot", phrase.slot);
    json.string("stored", phrase.stored);
    json.string("replaced", phrase.replaced);
    json.close('}');
  }
  json.close(']');
}

void write_window(Json& json, const Trace& trace) {
  json.integer("length", trace.run.size);
  if (trace.stop != Stop::none) return;
  // The writer has no booleans, so the flag goes out as 1 or 0.
  json.integer("short_text", trace.short_text ? 1 : 0);
  write_coded_totals(json, trace);
  json.integer("first", trace.window.first);
  json.key("steps");
  json.open('[');
  for (const window_coder::WindowSteps::Step& step : trace.window.steps) {
    json.open('{');
    json.integer("position", step.position);
    json.string("window", step.window);
    json.symbol("next", step.next);
    json.integer("row", step.row);
    json.key("rows");
    json.open('[');
    for (std::size_t row = 1; row < step.rows.size(); ++row) {
      json.open('{');
      json.key("symbol");
      if (step.rows[row].symbol == 0) {
        json.null();
      } else {
        json.symbol(step.rows[row].symbol);
      }
      json.integer("count", step.rows[row].count);
      json.string("word", step.rows[row].word);
      json.close('}');
    }
    json.close(']');
    json.string("written", step.written);
    json.close('}');
  }
  json.close(']');
}

}  // namespace

std::string trace_json(const Trace& trace) {
  Json json;
  json.open('{');
  json.string("method", method_name(trace.method));
  json.key("stop");
  if (trace.stop == Stop::none) {
    json.null();
  } else {
    json.string(stop_name(trace.stop));
  }
  json.integer("total", trace.total_count);
  if (trace.method == Method::window) {
    write_window(json, trace);
  } else if (trace.method == Method::dictionary) {
    write_dictionary(json, trace);
  } else if (trace.method == Method::entropy) {
    if (trace.stop == Stop::none) {
      write_entropy_sum(json, "single", entropy_meter::EntropyMode::single_symbols, trace.single, trace.single_entropy);
      write_entropy_sum(json, "pairs", entropy_meter::EntropyMode::symbol_pairs, trace.pairs, trace.pair_entropy);
    }
  } else if (trace.stop != Stop::file_not_found && trace.stop != Stop::no_characters) {
    // The two stops excluded above leave nothing to tabulate, and the table divides by the total.
    // One symbol passes, but then the steps of the construction below are skipped.
    write_table(json, trace);
    if (trace.stop == Stop::none) {
      if (trace.method == Method::huffman) write_huffman(json, trace);
      if (trace.method == Method::shannon) write_shannon(json, trace);
      if (trace.method == Method::fano) write_fano(json, trace);
    }
  }
  json.close('}');
  // The line end comes after the closing bracket, outside the JSON value.
  json.text += '\n';
  return json.text;
}

}  // namespace trace_steps
