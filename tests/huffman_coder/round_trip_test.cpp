// Generated texts coded by the program and decoded again with the code table
// it printed: every coded line must give back the symbols of the first 255
// characters of its input line, whatever the bytes of the text.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coding_core/alphabet.h"
#include "support/program_run.h"

namespace {

using test_support::split;

// The words of the printed table rows, e.g. |  "A"   |    0.5000 |    1 |  ...
std::map<std::string, char> printed_code(const std::string& out) {
  std::map<std::string, char> symbol_of;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|  \"", 0) != 0) continue;
    const std::size_t word_start = line.find_first_not_of(' ', line.find('|', line.find('|', 1) + 1) + 1);
    const std::string word = line.substr(word_start, line.find(' ', word_start) - word_start);
    EXPECT_TRUE(symbol_of.emplace(word, line[4]).second) << "word twice: " << word;
  }
  return symbol_of;
}

TEST(HuffmanCoderRoundTrip, CodedLinesDecodeToTheSymbolsOfTheirLines) {
  // Each alphabet draws its characters with steep or flat weights; the last
  // holds every byte but the carriage return and byte 26.
  std::string every_byte;
  for (int c = 0; c < 256; ++c) {
    if (c != '\r' && c != 26) every_byte += static_cast<char>(c);
  }
  const std::vector<std::string> alphabets = {"ab", "aAbBcC .,", "ETAOIN SHRDLU etaoin shrdlu 0123456789", every_byte};
  for (std::size_t a = 0; a < alphabets.size(); ++a) {
    const std::string& alphabet = alphabets[a];
    std::mt19937 random(static_cast<unsigned>(a + 1));
    std::vector<double> weights;
    for (std::size_t i = 0; i < alphabet.size(); ++i) weights.push_back(a % 2 == 0 ? 1.0 / (i + 1) : 1.0);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> length(0, 400);

    std::vector<std::string> lines(60);
    std::string text;
    for (std::string& line : lines) {
      const int size = length(random);
      for (int i = 0; i < size; ++i) line += alphabet[pick(random)];
      text += line + "\r\n";
    }
    test_support::RunOptions options;
    options.files["t.txt"] = text;
    options.input = "t\nout\n\n";
    const test_support::ProgramRun run = test_support::run_program(test_support::program_path("huffman_coder"), options);
    ASSERT_EQ(run.exit_status, 0) << run.err;

    // The ratio printed (the one "%" of the output) is that of the digits in
    // the coded file.
    const std::string& coded_file = run.files.at("out.txt");
    const auto digits = static_cast<double>(std::count(coded_file.begin(), coded_file.end(), '0') +
                                            std::count(coded_file.begin(), coded_file.end(), '1'));
    double characters = 0;
    for (const std::string& line : lines) characters += static_cast<double>(std::min<std::size_t>(line.size(), 255));
    const std::size_t percent = run.out.find('%');
    ASSERT_NE(percent, std::string::npos);
    const double printed_ratio = std::stod(run.out.substr(run.out.rfind('=', percent) + 1));
    EXPECT_NEAR(printed_ratio, digits / characters / 8 * 100, 0.0051) << "alphabet " << a;

    const std::map<std::string, char> symbol_of = printed_code(run.out);
    const std::vector<std::string> coded = split(run.files.at("out.txt"), "\r\n");
    ASSERT_EQ(coded.size(), lines.size() + 1) << "alphabet " << a;  // after the last line end, nothing
    EXPECT_EQ(coded.back(), "");
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::string expected;
      for (std::size_t i = 0; i < lines[k].size() && i < 255; ++i) {
        expected += static_cast<char>(coding_core::alphabet38_char(coding_core::classify_symbol(lines[k][i])));
      }
      std::string decoded;
      std::vector<std::string> words = split(coded[k], " ");
      EXPECT_EQ(words.back(), "") << "line " << k << " must end with a blank";
      words.pop_back();
      for (const std::string& word : words) {
        const auto found = symbol_of.find(word);
        decoded += found == symbol_of.end() ? '?' : found->second;
      }
      EXPECT_EQ(decoded, expected) << "alphabet " << a << ", line " << k;
    }
  }
}

}  // namespace
