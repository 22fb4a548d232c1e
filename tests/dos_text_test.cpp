#include "runtime/dos_text.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

using runtime::LineBuffer;
using runtime::TextReader;

class DosTextTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::make_temp_folder(); }
  void TearDown() override { test_support::remove_tree(folder_); }

  std::string write(const std::string& bytes) {
    const std::string path = folder_ + "/text.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::vector<std::string> lines_of(const std::string& bytes) {
    TextReader reader;
    EXPECT_TRUE(reader.open(write(bytes)));
    std::vector<std::string> lines;
    LineBuffer line;
    while (!reader.at_end()) {
      reader.read_text_line(line);
      lines.emplace_back(reinterpret_cast<const char*>(line.chars), static_cast<std::size_t>(line.length));
    }
    return lines;
  }

  std::string folder_;
};

using Lines = std::vector<std::string>;

TEST_F(DosTextTest, LineConvention) {
  EXPECT_EQ(lines_of(""), Lines{});
  EXPECT_EQ(lines_of("A\r\nB\r\n"), (Lines{"A", "B"}));
  EXPECT_EQ(lines_of("A\r\nB"), (Lines{"A", "B"}));          // a last line without a line end
  EXPECT_EQ(lines_of("A\nB\n"), (Lines{"A\nB\n"}));          // bare line feeds are characters
  EXPECT_EQ(lines_of("A\rB\r"), (Lines{"A", "B"}));          // a carriage return alone ends a line
  EXPECT_EQ(lines_of("\r\n\r\n\r\n"), (Lines{"", "", ""}));  // empty lines
  EXPECT_EQ(lines_of("A\r\n\nB"), (Lines{"A", "\nB"}));      // only one line feed belongs to the end
  EXPECT_EQ(lines_of("AB\x1A" "CD\r\n"), (Lines{"AB"}));      // byte 26 ends the text
  EXPECT_EQ(lines_of("\x1A" "AB"), Lines{});
  EXPECT_EQ(lines_of(std::string("A\0B", 3)), (Lines{std::string("A\0B", 3)}));
}

TEST_F(DosTextTest, LongLinesKeepTheirFirst255Characters) {
  const std::string long_line = std::string(255, 'x') + std::string(45, 'y');
  EXPECT_EQ(lines_of(long_line + "\r\nZ\r\n"), (Lines{std::string(255, 'x'), "Z"}));
  // Longer than the reader's buffer: the skipped rest crosses refills.
  const std::string huge = std::string(200000, 'h');
  EXPECT_EQ(lines_of("a\r\n" + huge + "\r\nb"), (Lines{"a", std::string(255, 'h'), "b"}));
}

TEST_F(DosTextTest, CharacterReading) {
  TextReader reader;
  ASSERT_TRUE(reader.open(write("ab\r\n\r\nc\n\x1A" "d")));
  std::string seen;
  while (!reader.at_end()) {
    if (reader.at_line_end()) {
      reader.skip_line_end();
      seen += '|';
    } else {
      seen += static_cast<char>(reader.next_char());
    }
  }
  EXPECT_EQ(seen, "ab||c\n");
}

TEST_F(DosTextTest, FoldersAndMissingFilesDoNotOpen) {
  TextReader reader;
  EXPECT_FALSE(reader.open(folder_));
  EXPECT_FALSE(reader.open(folder_ + "/missing.txt"));
  EXPECT_FALSE(reader.open(std::string("text\0.txt", 9)));
}

TEST_F(DosTextTest, WriterEndsLinesWithCrLf) {
  const std::string path = folder_ + "/out.txt";
  {
    runtime::TextWriter writer;
    writer.create(path);
    writer.write("01 ");
    writer.end_line();
    writer.write(std::string(100000, '1'));
    writer.close();
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "01 \r\n" + std::string(100000, '1'));
}

TEST(DosTextDeathTest, WriteFailuresAreFatal) {
  EXPECT_EXIT(
      {
        runtime::TextWriter writer;
        writer.create("/dev/full");
        writer.write("0");
        writer.close();
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        runtime::TextWriter writer;
        writer.create("/nonexistent-folder/out.txt");
      },
      testing::ExitedWithCode(1), "");
}

TEST(DosTextName, SuffixIsAppendedWhole) {
  EXPECT_EQ(runtime::text_file_path("a"), "a.txt");
  EXPECT_EQ(runtime::text_file_path("a.txt"), "a.txt.txt");
  EXPECT_EQ(runtime::text_file_path(std::string(255, 'n')), std::string(255, 'n') + ".txt");
}

}  // namespace
