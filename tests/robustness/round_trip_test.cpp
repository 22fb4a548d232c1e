// The coded files of the three coders on many generated texts (bare carriage
// returns and line feeds, empty and long lines, byte 26, every byte value),
// decoded by the decoders of decoders.h from what the programs wrote and
// printed: the decoded symbols must be the text as the coder saw it.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decoders.h"
#include "support/program_run.h"
#include "support/text_model.h"

namespace {

using test_support::byte_range;

// ----------------------------------------------------------------------------
// Generated texts

// Characters drawn for the lines; a line feed among them stays inside a line.
const std::vector<std::string> kPalettes = {
    "ab",
    "aAbBcC .,\n",
    "ETAOIN SHRDLU etaoin shrdlu 0123456789",
    byte_range(0, 12) + byte_range(14, 25) + byte_range(27, 255),       // every byte but CR and 26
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
  if (percent(random) < 15) {  // text after byte 26, which no coder may see
    text += '\x1A';
    text += palette.substr(0, 3);
    text += "\r\n";
  }
  return text;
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

// Texts of 60 lines of up to 400 characters, each drawn from one alphabet
// with steep or flat weights: long lines of many symbols, where the generated
// texts above are mostly short.
std::string alphabet_text(std::size_t a) {
  const std::vector<std::string> alphabets = {"ab", "aAbBcC .,", "ETAOIN SHRDLU etaoin shrdlu 0123456789",
                                              byte_range(0, 12) + byte_range(14, 25) + byte_range(27, 255)};
  const std::string& alphabet = alphabets[a];
  std::mt19937 random(static_cast<unsigned>(a + 1));
  std::vector<double> weights;
  for (std::size_t i = 0; i < alphabet.size(); ++i) weights.push_back(a % 2 == 0 ? 1.0 / double(i + 1) : 1.0);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> length(0, 400);
  std::string text;
  for (int k = 0; k < 60; ++k) {
    const int size = length(random);
    for (int i = 0; i < size; ++i) text += alphabet[pick(random)];
    text += "\r\n";
  }
  return text;
}

TEST(RoundTrip, HuffmanCoder) {
  std::vector<std::pair<std::string, std::string>> texts;  // what, text
  for (unsigned seed = 1; seed <= 36; ++seed) {
    texts.emplace_back("seed " + std::to_string(seed), generated_text(seed, shape_of(seed)));
  }
  for (std::size_t a = 0; a < 4; ++a) texts.emplace_back("alphabet " + std::to_string(a), alphabet_text(a));
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what + ": " + test_support::printable(text.substr(0, 200)));
    const test_support::ProgramRun coded = run("huffman_coder", text, "t\nout\n\n");
    ASSERT_EQ(coded.exit_status, 0) << coded.err;
    if (coded.files.count("out.txt") == 0) continue;  // fewer than two symbols: nothing to code
    EXPECT_EQ(robustness::huffman_mismatch(text, coded.out, coded.files.at("out.txt")), "");
  }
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
    EXPECT_EQ(robustness::window_mismatch(text, n, coded.files.at("out.txt")), "");
    // The codes kept from the earlier files change nothing, nor on a file
    // that does not decode: the same item cut short is found wrong alike.
    static window_codes::CensusCodeCache kept_codes;
    std::string damaged = coded.files.at("out.txt");
    damaged.erase(damaged.find(' ') - 1, 1);
    EXPECT_EQ(robustness::window_mismatch(text, n, coded.files.at("out.txt"), &kept_codes), "");
    EXPECT_EQ(robustness::window_mismatch(text, n, damaged, &kept_codes), robustness::window_mismatch(text, n, damaged));
  }
}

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
  using robustness::Language;
  for (unsigned seed = 1; seed <= kGeneratedDictionaryTexts + 2; ++seed) {
    const std::string text = dictionary_text(seed);
    std::mt19937 random(seed);
    std::string answers;
    std::vector<int> sizes;
    for (Language language : {Language::english, Language::russian, Language::c_language}) {
      const int smallest = static_cast<int>(robustness::alphabet_of(language).size()) + 1;
      const int size = seed > kGeneratedDictionaryTexts ? 256 : std::uniform_int_distribution<int>(smallest, 256)(random);
      sizes.push_back(seed % 4 == 0 ? smallest : size);  // a single free entry now and then
      answers += "t\n" + std::to_string(sizes.back()) + "\n";
    }
    const test_support::ProgramRun coded = run("dictionary_coder", text, answers + "\n");
    ASSERT_EQ(coded.exit_status, 0) << coded.err;
    for (Language language : {Language::english, Language::russian, Language::c_language}) {
      const int size = sizes[static_cast<std::size_t>(language)];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + robustness::output_of(language) + " of size " +
                   std::to_string(size) + ": " + test_support::printable(text.substr(0, 200)));
      EXPECT_EQ(robustness::dictionary_mismatch(text, language, size, coded.files.at(robustness::output_of(language))),
                "");
    }
  }
}

}  // namespace
