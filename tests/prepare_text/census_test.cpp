// A long line broken by prepare_text loses nothing the programs count: the
// census that huffman_coder, shannon_fano and entropy_meter take of the
// prepared text (by their own line reader, which keeps 255 characters of a
// line) equals the census of every character of the source, since a break
// adds only line ends and a line end is no symbol of theirs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "coding_core/alphabet.h"
#include "coding_core/symbol_census.h"
#include "prepare.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/utf8.h"
#include "support/file_bytes.h"

namespace {

using Census = std::array<std::int64_t, coding_core::kAlphabetSize + 1>;

// Every character of a UTF-8 source but its line ends, by symbol.
Census census_of_source(const std::string& utf8) {
  Census census{};
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t point = 0;
    at += runtime::utf8_character(utf8, at, point);
    if (point == '\r' || point == '\n') continue;
    ++census[static_cast<std::size_t>(coding_core::classify_symbol(static_cast<unsigned char>(runtime::cp866_byte(point))))];
  }
  return census;
}

// The census the programs take of a CP866 file, through their line reader.
Census census_as_read(const std::string& cp866) {
  const std::string name = "census_of_prepared.txt";
  test_support::write_file(name, cp866);
  runtime::TextReader file;
  EXPECT_TRUE(file.open(name));
  std::int64_t bytes[256] = {};
  coding_core::count_line_bytes(file, bytes);
  file.close();
  std::remove(name.c_str());
  Census census{};
  for (int byte = 0; byte < 256; ++byte) {
    census[static_cast<std::size_t>(coding_core::classify_symbol(static_cast<unsigned char>(byte)))] += bytes[byte];
  }
  return census;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(LongLines, ThePreparedTextsCensusIsTheWholeSources) {
  const std::string sources[] = {
      repeated("Слово за словом, 12 words. ", 40) + "\n",                    // a paragraph a line, LF
      "short\r\n" + repeated("я", 600) + "\r\n" + repeated("a b ", 100),    // no blank; the last line without its end
      "old Mac\r" + repeated("x ", 200) + "\rmixed\n" + repeated("word ", 70),  // bare CR and mixed ends
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    std::string prepared;
    const prepare_text::Report report = prepare_text::prepare(source, {}, prepared);
    ASSERT_EQ(report.outcome, prepare_text::Outcome::converted);
    EXPECT_TRUE(report.lines_broken);
    EXPECT_EQ(census_as_read(prepared), census_of_source(source));

    std::string kept;
    prepare_text::Options keep;
    keep.keep_lines = true;
    prepare_text::prepare(source, keep, kept);
    EXPECT_NE(census_as_read(kept), census_of_source(source)) << "kept whole, a long line is read only in part";
  }
}

}  // namespace
