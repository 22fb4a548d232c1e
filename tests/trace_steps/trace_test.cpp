// Each traced construction ends where its program ends: the same sorted
// symbols, words and lengths, and the same printed figures, on the samples
// and on generated texts full of equal counts (where the order of the ties
// decides the words). The steps hold together on the way: the Huffman
// forest's nodes carry the program's working list, each Fano division's
// sums are those of its two groups.
#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "construction_trace.h"
#include "runtime/cp866.h"
#include "runtime/field_output.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

using runtime::fixed_notation;
using runtime::to_cp866;
using trace_steps::Method;
using trace_steps::Stop;
using trace_steps::Trace;

// The frequency stays as printed text, so it is compared digit for digit; only the length is
// turned into a number.
struct PrintedRow {
  char symbol;
  std::string frequency;
  std::string word;
  int length;
};

// One carriage return is taken off each line's end, so that whole-line comparisons with a title or
// message hold for CR LF and LF output alike.
std::vector<std::string> lines_of(const std::string& output) {
  std::vector<std::string> lines = test_support::split(output, "\n");
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// The rows of the table printed after the line `title`.
std::vector<PrintedRow> printed_table(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<PrintedRow> rows;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != title) ++at;
  // A missing title leaves `at` at the end of the lines: the failure is recorded, the loop below
  // never starts, and an empty table goes back to the caller.
  EXPECT_LT(at, lines.size()) << "no table titled " << test_support::printable(title);
  // Four lines on from the title the rows begin; the first line that does not open with a bar, two
  // spaces and a quote ends the table.
  for (at += 4; at < lines.size() && lines[at].starts_with("|  \""); ++at) {
    const std::string& line = lines[at];
    // |  "A"   |    0.5000 |               1 |    1  |
    const std::vector<std::string> cells = test_support::split(line, "|");
    // A cell of spaces alone comes out empty: the first erase takes everything, and npos + 1 wraps
    // to 0 for the second. std::stoi throws on such a cell, so the length column has to hold a
    // number.
    auto trimmed = [](std::string cell) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      return cell;
    };
    // The symbol is the character right after the opening quote, at index 4 of the line. Cell 0 is
    // the empty piece before the first bar and cell 1 the quoted symbol, so frequency, word and
    // length are cells 2, 3 and 4.
    rows.push_back({line[4], trimmed(cells[2]), trimmed(cells[3]), std::stoi(trimmed(cells[4]))});
  }
  return rows;
}

// The figure after `prefix` on the first line starting with it after line
// `from` (the line starting with `after`, or the first line).
std::string printed_figure(const std::vector<std::string>& lines, const std::string& prefix,
                           const std::string& after = {}) {
  std::size_t at = 0;
  // The same prefix can stand under several titles, and starting from `after` picks the figure of
  // the wanted table. If `after` is not found, the search below has no lines left and ends in the
  // failure that names the prefix.
  if (!after.empty()) {
    while (at < lines.size() && lines[at] != after) ++at;
  }
  for (; at < lines.size(); ++at) {
    if (lines[at].starts_with(prefix)) {
      // Leading spaces go first, then the figure is cut at the next space or "<": a remainder of "
      // 1.000 <= 1" gives "1.000". With neither character present, the rest of the line is the
      // figure.
      std::string figure = lines[at].substr(prefix.size());
      figure.erase(0, figure.find_first_not_of(' '));
      return figure.substr(0, figure.find_first_of(" <"));
    }
  }
  // The failure is recorded without stopping the test, since an ASSERT cannot be used in a
  // function that returns a value. The empty figure then goes into the caller's comparison.
  ADD_FAILURE() << "no line " << test_support::printable(prefix);
  return {};
}

// The trace's table: the sorted symbols with the frequencies as printed and
// the words that `words` of the steps give each row (index 1..n).
void expect_table(const Trace& trace, const std::vector<std::string>& words, const std::vector<PrintedRow>& printed,
                  const std::string& what) {
  // These two checks guard the indexing below. They leave this function only, so the caller goes
  // on with its other comparisons. Entry 0 of `words` belongs to no row, hence the one entry more.
  ASSERT_EQ(printed.size(), trace.sorted.size()) << what;
  ASSERT_EQ(words.size(), printed.size() + 1) << what;
  for (std::size_t r = 0; r < printed.size(); ++r) {
    // The trace's rows count from 0 and the words from 1, so printed row r goes with sorted[r] and
    // words[r + 1].
    const trace_steps::SortedRow& row = trace.sorted[r];
    // The cast keeps a symbol byte above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(printed[r].symbol), row.symbol) << what << " row " << r + 1;
    // The expected text is made from the counts, not from a stored probability: a count of 1 in a
    // total of 2 has to be printed as 0.5000.
    EXPECT_EQ(printed[r].frequency, fixed_notation(static_cast<long double>(row.count) /
                                                       static_cast<long double>(trace.total_count), 4))
        << what << " row " << r + 1;
    EXPECT_EQ(printed[r].word, words[r + 1]) << what << " row " << r + 1;
    EXPECT_EQ(printed[r].length, static_cast<int>(words[r + 1].size())) << what << " row " << r + 1;
  }
}

// The words of rows 1..n where the last Huffman split left them.
std::vector<std::string> huffman_words(const Trace& trace) {
  // With no splits the failure is recorded here, and the empty vector also fails the size check in
  // expect_table, which wants at least entry 0. The test before back() is needed because EXPECT
  // does not leave the function.
  EXPECT_FALSE(trace.huffman.splits.empty());
  return trace.huffman.splits.empty() ? std::vector<std::string>{} : trace.huffman.splits.back().words;
}

// The vector starts with one empty entry, so that the first row's word lands at index 1, as
// expect_table reads it.
std::vector<std::string> shannon_words(const Trace& trace) {
  std::vector<std::string> words(1);
  for (const auto& row : trace.shannon.rows) words.push_back(row.word);
  return words;
}

// A row's Fano word is what the last division that held it appended to.
std::vector<std::string> fano_words(const Trace& trace) {
  // Later divisions overwrite earlier ones, so this relies on the trace listing a group's division
  // after the division that formed the group. A row that no division holds keeps an empty word.
  std::vector<std::string> words(trace.sorted.size() + 1);
  for (const auto& division : trace.fano.divisions) {
    for (int r = division.first_row; r <= division.last_row; ++r) {
      // A division's words count from its own first row: in a division of rows 3 to 5, row 4 takes
      // words[1].
      words[static_cast<std::size_t>(r)] = division.words[static_cast<std::size_t>(r - division.first_row)];
    }
  }
  return words;
}

// Compares the forest's list of nodes with the list the program's construction works on, merge by
// merge. The forest has one list more than there are merges; lists[0] takes no part in the
// comparison, and lists[m + 1] is held against merge m.
void expect_huffman_forest(const Trace& trace, const std::string& what) {
  const auto& merges = trace.huffman.merges;
  ASSERT_EQ(trace.forest.lists.size(), merges.size() + 1) << what;
  for (std::size_t m = 0; m < merges.size(); ++m) {
    const std::vector<int>& list = trace.forest.lists[m + 1];
    // The merge's own list has one entry more than the forest's, because its entry 0 is passed
    // over: forest entry e is compared with merge entry e + 1. The check also keeps that index in
    // range.
    ASSERT_EQ(list.size() + 1, merges[m].list.size()) << what << " merge " << m;
    for (std::size_t e = 0; e < list.size(); ++e) {
      // The probabilities must be equal exactly, with no tolerance: the forest has to carry the
      // very values of the working list, not sums that come out close.
      EXPECT_EQ(static_cast<long double>(trace.forest.nodes[static_cast<std::size_t>(list[e])].probability),
                static_cast<long double>(merges[m].list[e + 1]))
          << what << " merge " << m << " entry " << e + 1;
    }
  }
}

// Adds up each division's two groups again from the sorted rows: rows up to last_upper go to the
// upper sum, the others to the lower. With probabilities 0.5, 0.25, 0.25 and last_upper 1, both
// sums are 0.5. Rows count from 1, hence sorted[r - 1].
void expect_fano_sums(const Trace& trace, const std::string& what) {
  for (const auto& division : trace.fano.divisions) {
    long double upper = 0;
    long double lower = 0;
    for (int r = division.first_row; r <= division.last_row; ++r) {
      (r <= division.chosen.last_upper ? upper : lower) += trace.sorted[static_cast<std::size_t>(r - 1)].probability;
    }
    // A small tolerance is allowed here because floating-point sums depend on the order and
    // precision of the additions.
    EXPECT_NEAR(upper, division.chosen.upper, 1e-9L) << what << " rows " << division.first_row;
    EXPECT_NEAR(lower, division.chosen.lower, 1e-9L) << what << " rows " << division.first_row;
    EXPECT_FALSE(division.walk.empty()) << what;
  }
}

// What the three programs printed for one text, cut into lines. The Shannon and Fano tables come
// from a single run, so both stand in shannon_fano and are told apart by their titles.
struct ProgramOutput {
  std::vector<std::string> huffman;
  std::vector<std::string> shannon_fano;
  std::vector<std::string> entropy;
};

// Runs the three programs on the same file with one options object, of which only the typed input
// changes. The file is named without its .txt, as it is for the traces.
ProgramOutput run_programs(const std::string& text) {
  test_support::RunOptions options;
  options.files = {{"text.txt", text}};
  ProgramOutput output;
  options.input = "text\ncoded\n\n";
  output.huffman = lines_of(test_support::run_program(test_support::program_path("huffman_coder"), options).out);
  // Both shannon_fano and entropy_meter run with this input; huffman_coder above is also given a
  // name for its coded file.
  options.input = "text\n\n";
  output.shannon_fano = lines_of(test_support::run_program(test_support::program_path("shannon_fano"), options).out);
  output.entropy = lines_of(test_support::run_program(test_support::program_path("entropy_meter"), options).out);
  return output;
}

// Traces every method on `text` and holds each trace to the programs' output.
void expect_traces_end_as_programs(const std::string& text, const std::string& what) {
  // The traces read their own copy of the text from this folder, while the programs get theirs
  // through RunOptions.
  const std::string folder = test_support::make_temp_folder();
  test_support::write_file(folder + "/text.txt", text);
  const std::string name = folder + "/text";
  const ProgramOutput output = run_programs(text);
  const std::string mean = to_cp866("Средняя длина кодового слова=");
  const std::string source_entropy = to_cp866("Энтропия исходного файла=");
  const std::string shannon_title = to_cp866("Кодовая таблица по методу ШЕННОНА:");
  const std::string fano_title = to_cp866("Кодовая таблица по методу ФАНО:");

  const Trace huffman = trace_steps::trace_construction(Method::huffman, name);
  const Trace shannon = trace_steps::trace_construction(Method::shannon, name);
  const Trace fano = trace_steps::trace_construction(Method::fano, name);
  // The Huffman trace alone chooses the branch; the other branch then requires Shannon and Fano to
  // have stopped for the same reason.
  if (huffman.stop == Stop::none) {
    expect_table(huffman, huffman_words(huffman), printed_table(output.huffman, to_cp866("Кодовая таблица:")),
                 what + " huffman");
    expect_huffman_forest(huffman, what);
    EXPECT_EQ(printed_figure(output.huffman, source_entropy), fixed_notation(huffman.entropy, 4)) << what;
    EXPECT_EQ(printed_figure(output.huffman, mean), fixed_notation(huffman.sums.mean_code_length, 4)) << what;
    EXPECT_EQ(printed_figure(output.huffman, to_cp866("Неравенство Крафта-МакМиллана:")),
              fixed_notation(huffman.sums.kraft_sum, 3))
        << what;

    // Both methods are checked against one output. Each table is found by its own title, and each
    // mean length is searched for from that title on, since the line's wording is the same for
    // both.
    expect_table(shannon, shannon_words(shannon), printed_table(output.shannon_fano, shannon_title), what + " shannon");
    EXPECT_EQ(printed_figure(output.shannon_fano, source_entropy), fixed_notation(shannon.entropy, 4)) << what;
    EXPECT_EQ(printed_figure(output.shannon_fano, mean, shannon_title), fixed_notation(shannon.sums.mean_code_length, 4))
        << what;
    expect_table(fano, fano_words(fano), printed_table(output.shannon_fano, fano_title), what + " fano");
    expect_fano_sums(fano, what);
    EXPECT_EQ(printed_figure(output.shannon_fano, mean, fano_title), fixed_notation(fano.sums.mean_code_length, 4))
        << what;
  } else {
    // Both programs stop with their one message, and so do the traces.
    EXPECT_EQ(shannon.stop, huffman.stop) << what;
    EXPECT_EQ(fano.stop, huffman.stop) << what;
    // Two messages are told apart here: a stop other than no_characters is held to the one-symbol
    // message.
    const bool empty = huffman.stop == Stop::no_characters;
    // The message has to fill a whole line; being part of a longer line is not enough.
    const auto has_line = [](const std::vector<std::string>& lines, const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has_line(output.huffman, to_cp866(empty ? "Символов в файле нет"
                                                        : "В файле встречается только один символ - Кодирование не имеет смысла")))
        << what;
    EXPECT_TRUE(has_line(output.shannon_fano,
                         to_cp866(empty ? "Символов в файле нет"
                                        : "В файле встречается только 1 символ!!! - Кодирование не имеет смысла")))
        << what;
  }

  // Entropy is traced for every text, also where the coding methods stop: an empty file or one
  // with a single symbol still has to give Stop::none here.
  const Trace entropy = trace_steps::trace_construction(Method::entropy, name);
  ASSERT_EQ(entropy.stop, Stop::none) << what;
  const std::string single_title = to_cp866("Значения энтропии для одного символа:");
  const std::string pairs_title = to_cp866("Значения энтропии для пар символов:");
  const std::string file_entropy = to_cp866("Энтропия файла=");
  // The tuples carry pointers to the steps, so the lists of terms are not copied. Both parts print
  // their result with the same prefix, and the title makes printed_figure read the right one.
  for (const auto& [title, steps, sum] : {std::tuple{single_title, &entropy.single, entropy.single_entropy},
                                          std::tuple{pairs_title, &entropy.pairs, entropy.pair_entropy}}) {
    // The last term's running sum is the whole entropy; with no terms, as in an empty text, it is
    // 0. The trace's total must equal it exactly, and the program must print it to four places.
    const long double last = steps->terms.empty() ? 0.0L : static_cast<long double>(steps->terms.back().sum);
    EXPECT_EQ(static_cast<long double>(sum), last) << what;
    EXPECT_EQ(printed_figure(output.entropy, file_entropy, title), fixed_notation(last, 4)) << what;
  }
  test_support::remove_tree(folder);
}

// A text of the given counts of the first symbols of `symbols`, in lines of
// at most 60 characters, shuffled.
std::string generated_text(const std::string& symbols, const std::vector<int>& counts, std::mt19937& random) {
  // Symbol s is repeated counts[s] times before the shuffle, so the counts hold exactly whatever
  // the order. `symbols` must be at least as long as `counts`.
  std::string characters;
  for (std::size_t s = 0; s < counts.size(); ++s) characters.append(static_cast<std::size_t>(counts[s]), symbols[s]);
  std::shuffle(characters.begin(), characters.end(), random);
  std::string text;
  // Each piece gets a CR LF, the last one too: 130 characters make lines of 60, 60 and 10. Empty
  // counts give an empty text.
  for (std::size_t at = 0; at < characters.size(); at += 60) text += characters.substr(at, 60) + "\r\n";
  return text;
}

TEST(Trace, EndsAsTheProgramsEndOnTheSamples) {
  for (const char* sample : {"english", "russian", "program"}) {
    expect_traces_end_as_programs(test_support::read_file(std::string(SAMPLES_DIR) + "/" + sample + ".txt"),
                                  sample);
  }
}

TEST(Trace, EndsAsTheProgramsEndOnTextsOfEqualCounts) {
  // Lower-case letters count as capitals; "," and Cyrillic count as ".".
  const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .";
  // The fixed seed repeats the same texts from run to run with one standard library; std::shuffle
  // and the distribution may differ in another. All shapes draw from this one generator, so
  // changing a shape changes the texts of those after it.
  std::mt19937 random(2026);
  // A text uses the first `symbols` of the 38 characters above, each with a count from smallest to
  // largest, both included. The shapes keep to at least 2 symbols and counts of at least 1, so
  // that no text stops as empty or as a single symbol.
  struct Shape {
    int symbols;
    int smallest;
    int largest;
  };
  // Few values among many symbols make ties at every merge and division.
  const Shape shapes[] = {{2, 1, 1}, {3, 1, 2}, {5, 1, 1}, {8, 2, 3}, {13, 1, 3}, {21, 1, 2}, {38, 1, 1},
                          {38, 1, 4}, {38, 5, 9}, {30, 1, 40}, {38, 1, 300}};
  for (const Shape& shape : shapes) {
    // Where smallest equals largest, the three rounds have the same counts and differ only in the
    // order of the characters.
    for (int round = 0; round < 3; ++round) {
      std::uniform_int_distribution<int> count(shape.smallest, shape.largest);
      std::vector<int> counts(static_cast<std::size_t>(shape.symbols));
      for (int& c : counts) c = count(random);
      expect_traces_end_as_programs(generated_text(symbols, counts, random),
                                    "symbols " + std::to_string(shape.symbols) + " counts " +
                                        std::to_string(shape.smallest) + ".." + std::to_string(shape.largest));
    }
  }
}

TEST(Trace, StopsWhereTheProgramsStop) {
  // Line ends do not count as characters, so a file of two empty lines stops like an empty one.
  // Small and capital letters count as one symbol, so "aaaA" has only one.
  const struct {
    std::string text;
    Stop stop;
  } cases[] = {{"", Stop::no_characters}, {"\r\n\r\n", Stop::no_characters}, {"aaaA\r\n", Stop::one_symbol}};
  for (const auto& c : cases) {
    // This call holds the traces to each other and to the programs' messages; the checks after it
    // pin down which stop it is.
    expect_traces_end_as_programs(c.text, "stop " + std::to_string(static_cast<int>(c.stop)));
    const std::string folder = test_support::make_temp_folder();
    test_support::write_file(folder + "/text.txt", c.text);
    EXPECT_EQ(trace_steps::trace_construction(Method::huffman, folder + "/text").stop, c.stop);
    // A missing file is tried on the trace alone, with no program run beside it.
    EXPECT_EQ(trace_steps::trace_construction(Method::fano, folder + "/missing").stop, Stop::file_not_found);
    test_support::remove_tree(folder);
  }
}

}  // namespace

namespace {

// The dictionary coder's trace ends where the program ends: the words of its
// phrases, in order, are the coded file's, and its ratio the printed one.
TEST(Trace, DictionaryPhrasesAreTheCodedFile) {
  using dictionary_coder::TextLanguage;
  // Each language has its own output file, and the program asks for a text three times in one run,
  // once for each language in this order.
  const struct {
    TextLanguage language;
    const char* answer_order;  // which of the three runs codes the text
    const char* output;
    const char* sample;
  } languages[] = {{TextLanguage::english, "xoo", "angl.txt", "english"},
                   {TextLanguage::russian, "oxo", "russ.txt", "russian"},
                   {TextLanguage::c_language, "oox", "yazikC.txt", "program"}};
  for (const auto& language : languages) {
    const std::string text = test_support::read_file(std::string(SAMPLES_DIR) + "/" + language.sample + ".txt");
    const int alphabet = dictionary_coder::alphabet_size(language.language);
    // The smallest dictionaries fill at once and put the replacement walk to work.
    for (const int size : {alphabet + 1, alphabet + 2, 100, 256}) {
      // An 'x' answers with the file's name and the dictionary size, an 'o' with a name that is
      // not among the files. For "oxo" and size 100 the input is "none", "text", "100", "none",
      // and an empty line at the end.
      std::string input;
      for (const char* run = language.answer_order; *run; ++run) {
        input += *run == 'x' ? "text\n" + std::to_string(size) + "\n" : std::string("none\n");
      }
      test_support::RunOptions options;
      options.files = {{"text.txt", text}};
      options.input = input + "\n";
      const test_support::ProgramRun run = test_support::run_program(test_support::program_path("dictionary_coder"), options);
      const std::string what = std::string(language.sample) + " size " + std::to_string(size);
      const std::string folder = test_support::make_temp_folder();
      test_support::write_file(folder + "/text.txt", text);
      trace_steps::DictionaryRun dictionary_run{language.language, size};
      // The largest std::size_t as the limit keeps every phrase, which the comparison with the
      // whole coded file needs.
      dictionary_run.phrases = static_cast<std::size_t>(-1);
      const Trace trace = trace_steps::trace_construction(Method::dictionary, folder + "/text", dictionary_run);
      ASSERT_EQ(trace.stop, Stop::none) << what;
      std::string words;
      for (const auto& phrase : trace.phrases.phrases) words += phrase.word;
      // The coded file is broken into lines and the phrases' words are not, so its lines are
      // joined without their ends before the two are compared.
      std::string coded;
      for (const std::string& line : test_support::split(run.files.at(language.output), "\r\n")) coded += line;
      EXPECT_EQ(words, coded) << what;
      // The ratio is the bits written as a percentage of 8 bits for each character read: 500 bits
      // for 100 characters give 62.50.
      const std::string ratio = fixed_notation(static_cast<long double>(trace.totals.bits_written) /
                                                   static_cast<long double>(trace.totals.characters_read) / 8 * 100,
                                               2);
      // Label, figure and percent sign are looked for as one string, so the layout of the field is
      // checked along with its digits.
      EXPECT_NE(run.out.find(to_cp866("Коэффициент сжатия данных=") + runtime::string_field(ratio, 10) + "%"),
                std::string::npos)
          << what;
      // Every phrase but the last is stored, and once the free entries are
      // taken every store replaces a phrase.
      const std::size_t learnt = static_cast<std::size_t>(size - alphabet);
      // The loop stops before the last phrase, which has slot 0 because it is not stored. With
      // size alphabet + 2, learnt is 2: phrases 0 and 1 take free entries and each one from phrase
      // 2 on names the phrase it replaced. Sizes must exceed the alphabet, or learnt would wrap.
      for (std::size_t k = 0; k + 1 < trace.phrases.phrases.size(); ++k) {
        const auto& phrase = trace.phrases.phrases[k];
        EXPECT_GT(phrase.slot, alphabet) << what << " phrase " << k;
        EXPECT_EQ(phrase.replaced.empty(), k < learnt) << what << " phrase " << k;
      }
      EXPECT_EQ(trace.phrases.phrases.back().slot, 0) << what;
      EXPECT_EQ(trace.phrases.count, static_cast<std::int64_t>(trace.phrases.phrases.size())) << what;
      // A trace keeps its first phrases only, and counts them all.
      dictionary_run.phrases = 10;
      // The second trace differs only in its limit. Its count must still be that of the full
      // trace, and its tenth phrase must be the full trace's phrase 9, so the limit may not change
      // the coding itself. The text has to give at least 10 phrases.
      const Trace first = trace_steps::trace_construction(Method::dictionary, folder + "/text", dictionary_run);
      EXPECT_EQ(first.phrases.phrases.size(), 10u) << what;
      EXPECT_EQ(first.phrases.count, trace.phrases.count) << what;
      EXPECT_EQ(first.phrases.phrases.back().word, trace.phrases.phrases[9].word) << what;
      test_support::remove_tree(folder);
    }
  }
}

}  // namespace

namespace {

// The window coder's trace ends where the program ends: the words of its
// steps, in order, are the coded file's, and its ratio the printed one.
TEST(Trace, WindowStepsAreTheCodedFile) {
  const std::string sample = test_support::read_file(std::string(SAMPLES_DIR) + "/english.txt");
  // The lengths run from a window of one character to one longer than its whole text, as "ab" with
  // 10 shows.
  const struct {
    std::string text;
    int length;
  } cases[] = {{sample, 1}, {sample, 2}, {sample, 10}, {sample, 50}, {"ab\r\n", 10}, {"aaaa aaaa\r\nbb\r\n", 3}};
  for (const auto& c : cases) {
    test_support::RunOptions options;
    options.files = {{"text.txt", c.text}};
    options.input = "text\ncoded\n" + std::to_string(c.length) + "\n\n";
    const test_support::ProgramRun run = test_support::run_program(test_support::program_path("window_coder"), options);
    const std::string what = "length " + std::to_string(c.length) + " text of " + std::to_string(c.text.size());
    const std::string folder = test_support::make_temp_folder();
    test_support::write_file(folder + "/text.txt", c.text);
    trace_steps::DictionaryRun window_run;
    // The window method takes its settings through DictionaryRun too: size carries the window's
    // length, and steps limits how many steps are kept. 1 << 30 is far above what these texts
    // need, so the words cover the whole coded file.
    window_run.size = c.length;
    window_run.steps = 1 << 30;
    const Trace trace = trace_steps::trace_construction(Method::window, folder + "/text", window_run);
    // The folder can go before the checks, since they use only the trace and the program's results
    // already held in memory.
    test_support::remove_tree(folder);
    ASSERT_EQ(trace.stop, Stop::none) << what;
    std::string words;
    for (const auto& step : trace.window.steps) {
      // A step's output ends with a space after the word, and ends_with allows for something
      // written before that word: "10 011 " fits a row whose word is "011".
      words += step.written;
      // The word of the coded character is its row's.
      EXPECT_TRUE(step.written.ends_with(step.rows[static_cast<std::size_t>(step.row)].word + " ")) << what;
    }
    // Only the line ends are dropped; the spaces after the words stay and must match those in the
    // steps.
    std::string coded;
    for (const std::string& line : test_support::split(run.files.at("coded.txt"), "\r\n")) coded += line;
    EXPECT_EQ(words, coded) << what;
    // The same percentage as for the dictionary coder: 4 bits for each character on average would
    // give 50.00.
    const std::string ratio = fixed_notation(static_cast<long double>(trace.totals.bits_written) /
                                                 static_cast<long double>(trace.totals.characters_read) / 8 * 100,
                                             2);
    EXPECT_NE(run.out.find(to_cp866("Коэффициент сжатия адаптивным кодом Хаффмана=") +
                           runtime::string_field(ratio, 10) + "%"),
              std::string::npos)
        << what;
  }
}

}  // namespace
