// A text of all 256 byte values gives exactly the outcome of the plain text
// that the program sees in it: the same console output and the same coded
// files. The bytes run from 0 to 255 with byte 26 moved to the end, followed
// by bytes no program may read; so the carriage return (13) splits the text
// into a line of 13 characters (the line feed among them) and one of 241.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/text_model.h"

namespace {

using test_support::byte_range;

std::string every_byte_text() {
  std::string text;
  for (int c = 0; c < 256; ++c) {
    if (c != 26) text += static_cast<char>(c);
  }
  return text + "\x1A" + "ZZ\r\n";
}

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), '.'); }

const std::string kCapitals = byte_range('A', 'Z');

// Bytes 14..25 and 27..31 are control characters, 32 the blank; the rest of
// the second line in the order of the bytes.
std::string plain_text(const std::string& from_33_to_47, const std::string& from_58_to_64,
                       const std::string& from_91_to_96, const std::string& latin, const std::string& from_123) {
  return dots(13) + "\r\n" + dots(17) + " " + from_33_to_47 + byte_range('0', '9') + from_58_to_64 + latin +
         from_91_to_96 + latin + from_123 + "\r\n";
}

// Alphabet38 and the English alphabet: letters, digits and the blank.
const std::string kAlphabet38Text = plain_text(dots(15), dots(7), dots(6), kCapitals, dots(133));
// The Russian alphabet: small Cyrillic letters as capitals, Latin letters as ".".
const std::string kRussianText =
    plain_text(dots(15), dots(7), dots(6), dots(26),
               dots(5) + byte_range(128, 159) + byte_range(128, 143) + dots(48) + byte_range(144, 159) + dots(16));
// The C alphabet: the English one and 27 marks, without '"', '$', '@' and '`'.
const std::string kCText = plain_text("!.#.%&'()*+,-./", ":;<=>?.", "[\\]^_.", kCapitals, "{|}~" + dots(129));

struct Row {
  const char* program;
  std::string answers;  // naming the text "t"
  std::map<std::string, std::string> plain_files;
  std::string plain_answers;
  bool writes_files;
};

TEST(EveryByte, CodesAsThePlainTextTheProgramSees) {
  const std::map<std::string, std::string> plain = {{"p.txt", kAlphabet38Text}};
  const std::vector<Row> rows = {
      {"entropy_meter", "t\n\n", plain, "p\n\n", false},
      {"huffman_coder", "t\nout\n\n", plain, "p\nout\n\n", true},
      {"shannon_fano", "t\n\n", plain, "p\n\n", false},
      {"window_coder", "t\nout\n50\n\n", plain, "p\nout\n50\n\n", true},
      {"window_coder", "t\nout\n1\n\n", plain, "p\nout\n1\n\n", true},
      {"dictionary_coder", "t\n64\nt\n100\nt\n256\n\n",
       {{"pe.txt", kAlphabet38Text}, {"pr.txt", kRussianText}, {"pc.txt", kCText}}, "pe\n64\npr\n100\npc\n256\n\n",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + " " + row.answers);
    const std::string binary = test_support::program_path(row.program);
    test_support::RunOptions hostile_run;
    hostile_run.files["t.txt"] = every_byte_text();
    hostile_run.input = row.answers;
    test_support::RunOptions plain_run;
    plain_run.files = row.plain_files;
    plain_run.input = row.plain_answers;

    test_support::ProgramRun seen = test_support::run_program(binary, hostile_run);
    test_support::ProgramRun expected = test_support::run_program(binary, plain_run);
    EXPECT_EQ(seen.exit_status, 0);
    EXPECT_EQ(test_support::printable(seen.out), test_support::printable(expected.out));
    EXPECT_EQ(seen.files.at("t.txt"), every_byte_text());
    seen.files.erase("t.txt");
    for (const auto& input : row.plain_files) expected.files.erase(input.first);
    EXPECT_EQ(seen.files.empty(), !row.writes_files);
    EXPECT_EQ(seen.files, expected.files);
  }
}

}  // namespace
