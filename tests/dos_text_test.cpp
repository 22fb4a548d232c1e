#include "runtime/dos_text.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/text_model.h"

namespace {

using runtime::LineBuffer;
using runtime::TextReader;

class DosTextTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::make_temp_folder(); }
  void TearDown() override { test_support::remove_tree(folder_); }

  std::string write(const std::string& bytes) {
    const std::string path = folder_ + "/text.txt";
    test_support::write_file(path, bytes);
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

// The lines of a text as the convention defines them, each cut to the 255
// characters that the reader keeps.
Lines plain_lines(const std::string& bytes) {
  Lines lines = test_support::dos_lines(bytes);
  for (std::string& line : lines) line.resize(std::min<std::size_t>(line.size(), 255));
  return lines;
}

// Texts of several buffers, with line ends, long lines and byte 26 falling
// anywhere relative to the reader's refills.
TEST_F(DosTextTest, LineViewsAndBufferedTextAcrossRefills) {
  const std::size_t lengths[] = {0, 1, 254, 255, 256, 300, 65535, 65536, 70000};
  std::string many;
  unsigned seed = 1;
  for (int k = 0; k < 4000; ++k) {
    seed = seed * 1103515245 + 12345;
    const std::size_t length = k % 97 == 0 ? lengths[(seed >> 8) % std::size(lengths)] : (seed >> 16) % 300;
    many += std::string(length, static_cast<char>('a' + k % 26));
    many += (k % 7 == 0) ? "\r" : "\r\n";
  }
  const std::string texts[] = {
      many,
      many.substr(0, 65535) + "\r\nend",        // a carriage return at the end of the first buffer
      std::string(65790, 'x') + "\r\n" + "y",   // the kept part of a long line near a refill
      many.substr(0, 200001) + "\x1A" + many,    // byte 26 in a later buffer
  };
  for (const std::string& bytes : texts) {
    const Lines expected = plain_lines(bytes);
    EXPECT_EQ(lines_of(bytes), expected);

    TextReader reader;
    ASSERT_TRUE(reader.open(write(bytes)));
    Lines viewed;
    while (!reader.at_end()) {
      const auto view = reader.read_line_view();
      viewed.emplace_back(reinterpret_cast<const char*>(view.data()), view.size());
    }
    EXPECT_EQ(viewed, expected);

    ASSERT_TRUE(reader.open(write(bytes)));
    std::string buffered;
    for (auto part = reader.read_buffered_text(); !part.empty(); part = reader.read_buffered_text()) {
      buffered.append(reinterpret_cast<const char*>(part.data()), part.size());
    }
    EXPECT_EQ(buffered, bytes.substr(0, bytes.find('\x1A')));
    EXPECT_EQ(reader.ended_at_mark(), bytes.find('\x1A') != std::string::npos);
  }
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
  EXPECT_FALSE(reader.open(""));
}

// Until it closes, a writer leaves the file of its name as it was and adds
// nothing under that name; one that is discarded leaves no trace at all.
TEST_F(DosTextTest, AWriterPutsItsFileInPlaceOnlyWhenItCloses) {
  const std::string path = folder_ + "/out.txt";
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    return found;
  };
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "an earlier file of the name" : "no file of the name");
    if (earlier) test_support::write_file(path, "old\r\n");
    runtime::TextWriter writer;
    writer.create(path);
    writer.write(std::string(200000, '1'));
    writer.discard();
    EXPECT_EQ(names(), earlier ? std::vector<std::string>{"out.txt"} : std::vector<std::string>{});
    if (earlier) {
      EXPECT_EQ(test_support::read_file(path), "old\r\n");
    }

    writer.create(path);
    writer.write(std::string(200000, '0'));
    EXPECT_EQ(test_support::read_file(path), earlier ? "old\r\n" : "");
    writer.close();
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(test_support::read_file(path), std::string(200000, '0'));
    std::filesystem::remove(path);
  }
}

TEST_F(DosTextTest, WriterEndsLinesWithCrLf) {
  const std::string path = folder_ + "/out.txt";
  {
    runtime::TextWriter writer;
    writer.create(path);
    writer.write("01 ");
    writer.end_line();
    writer.write(std::string(100000, '1'));
    // Output built in place, in pieces that straddle the writer's blocks,
    // past the size from which the file's blocks are reserved ahead.
    for (int k = 0; k < 1000; ++k) {
      char* room = writer.reserve();
      std::memset(room, '0' + k % 2, 10000);
      writer.commit(10000);
    }
    writer.close();
  }
  const std::string bytes = test_support::read_file(path);
  std::string in_place;
  for (int k = 0; k < 1000; ++k) in_place += std::string(10000, static_cast<char>('0' + k % 2));
  EXPECT_EQ(bytes, "01 \r\n" + std::string(100000, '1') + in_place);
  // The blocks reserved past the end are given back.
  EXPECT_LE(test_support::allocated_size(path), bytes.size() + (1 << 16));
}

TEST_F(DosTextTest, AFileOfAnotherLengthThanExpectedIsWrittenAtItsOwn) {
  const std::string path = folder_ + "/out.txt";
  struct Case {
    std::uint64_t expected;
    std::size_t written;
  };
  const Case cases[] = {{3000000, 3000000}, {3000000, 1000}, {1000, 3000000}, {0, 5}, {20 << 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.written) + " bytes written, " + std::to_string(c.expected) + " expected");
    runtime::TextWriter writer;
    writer.create(path);
    writer.expect_size(c.expected);
    std::string bytes;
    for (std::size_t k = 0; k < c.written; ++k) bytes += static_cast<char>('0' + k % 7 % 2);
    writer.write(bytes);
    writer.close();
    EXPECT_EQ(test_support::read_file(path), bytes);
    EXPECT_LE(test_support::allocated_size(path), bytes.size() + (1 << 16));
  }
}

TEST(DosTextDeathTest, AWriteThatFailsIsFatal) {
  const std::string full = test_support::always_full_device();
  if (full.empty()) GTEST_SKIP() << "this system has no device that is always full";
  EXPECT_EXIT(
      {
        runtime::TextWriter writer;
        writer.create(full);
        writer.write("0");
        writer.close();
      },
      testing::ExitedWithCode(1), "");
}

TEST(DosTextDeathTest, AnOutputThatCannotBeCreatedIsFatal) {
  EXPECT_EXIT(
      {
        runtime::TextWriter writer;
        writer.create("/nonexistent-folder/out.txt");
      },
      testing::ExitedWithCode(1), "");
}

TEST(DosTextName, SuffixIsAppendedWhole) {
  EXPECT_EQ(runtime::text_file_path(""), "");
  EXPECT_EQ(runtime::text_file_path("a"), "a.txt");
  EXPECT_EQ(runtime::text_file_path("a.txt"), "a.txt.txt");
  EXPECT_EQ(runtime::text_file_path(std::string(255, 'n')), std::string(255, 'n') + ".txt");
}

}  // namespace
