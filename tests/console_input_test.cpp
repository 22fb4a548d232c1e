/*
 * Feeds fixed bytes to ConsoleInput in place of a keyboard and checks what its number and line
 * readers make of them. Both readers consume one shared stream, so several tests read on after the
 * first reply to see where it left off. The limits matter most: numbers beyond 64 bits, lines
 * beyond 255 characters, and input that ends without a line end.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "runtime/console.h"

namespace {

using runtime::ConsoleInput;
using Status = ConsoleInput::NumberStatus;

// The value is compared only when the status is ok; the 0 in the other rows is a filler.
struct NumberCase {
  const char* typed;
  Status status;
  std::int64_t value;
};

TEST(ConsoleNumber, Grammar) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Blanks and line ends before a number are skipped, and the number must be followed by white
  // space or the end of input: " 12 x" is 12, but "12abc" is invalid. A $ after the sign starts
  // hexadecimal digits. Values out of range stop at the nearest limit instead of wrapping or
  // failing. Input with nothing but blanks is the end of input, not an invalid number.
  const NumberCase cases[] = {
      {"12\n", Status::ok, 12},
      {" 12 x\n", Status::ok, 12},
      {"\t\n\r\n  +7\n", Status::ok, 7},
      {"-3\n", Status::ok, -3},
      {"$1F\n", Status::ok, 31},
      {"$1f\n", Status::ok, 31},
      {"-$7FFF\n", Status::ok, -32767},
      {"$FFFFFFFF\n", Status::ok, 4294967295},
      {"100000\n", Status::ok, 100000},
      {"99999999999999999999\n", Status::ok, kMax},
      {"-99999999999999999999\n", Status::ok, kMin},
      {"-9223372036854775808\n", Status::ok, kMin},
      {"50", Status::ok, 50},  // the end of input right after the number
      {"12abc\n", Status::invalid, 0},
      {"abc\n", Status::invalid, 0},
      {"+\n", Status::invalid, 0},
      {"-\n", Status::invalid, 0},
      {"$\n", Status::invalid, 0},
      {"$G\n", Status::invalid, 0},
      {"1$2\n", Status::invalid, 0},
      {"\x01" "5\n", Status::invalid, 0},  // a control character before the number
      {"", Status::end_of_input, 0},
      {"  \n\n", Status::end_of_input, 0},
  };
  for (const NumberCase& c : cases) {
    ConsoleInput input = ConsoleInput::from_bytes(c.typed);
    const ConsoleInput::NumberReply reply = input.read_number();
    EXPECT_EQ(reply.status, c.status) << '"' << c.typed << '"';
    if (c.status == Status::ok) {
      EXPECT_EQ(reply.value, c.value) << '"' << c.typed << '"';
    }
  }
}

TEST(ConsoleNumber, DiscardsTheRestOfItsLine) {
  // The rest of the number's line, its line end included, must be gone; otherwise read_line would
  // return " and more" or an empty line.
  ConsoleInput input = ConsoleInput::from_bytes("12 and more\nnext\n");
  EXPECT_EQ(input.read_number().value, 12);
  std::string line;
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, "next");
}

TEST(ConsoleLine, LineEndsAndLimits) {
  // Of the 300 characters, 255 are kept and the other 45 dropped, so the next read gives "last"
  // and not the remainder. That line has no line end and still counts; only the read after it
  // fails, and it empties the string.
  ConsoleInput input = ConsoleInput::from_bytes("abc\r\nx\ry\n\n" + std::string(300, 'q') + "\nlast");
  std::string line;
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, "abc");
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, "x\ry");  // a carriage return inside a line stays
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, std::string(255, 'q'));
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(input.read_line(line));
  EXPECT_EQ(line, "");
}

TEST(ConsoleLine, CarriageReturnRightAfterTheLimitBelongsToTheLineEnd) {
  // The carriage return is the 256th character here, just past the limit. The second line, one
  // character shorter, shows that nothing of the first line end is left over.
  ConsoleInput input = ConsoleInput::from_bytes(std::string(255, 'a') + "\r\n" + std::string(254, 'b') + "\r\n");
  std::string line;
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, std::string(255, 'a'));
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, std::string(254, 'b'));
}

TEST(ConsoleLine, KeepsEveryByteAsTyped) {
  // The length is given because the first byte is zero, where a plain literal would end. Unlike in
  // a counted file, 1A does not end the input here.
  ConsoleInput input = ConsoleInput::from_bytes(std::string("\x00\x1A\xFF\x80", 4) + "\n");
  std::string line;
  ASSERT_TRUE(input.read_line(line));
  EXPECT_EQ(line, std::string("\x00\x1A\xFF\x80", 4));
}

}  // namespace
