#include <string>

#include <gtest/gtest.h>

#include "coder_harness.h"
#include "reference_coder.h"
#include "window_coder.h"

namespace {

struct StepCase {
  const char* what;
  std::string window;
  char next;
  char step_mode;
  std::int64_t words_on_line;  // at the start of the step
  std::string items;           // what the step writes
  std::int64_t bits;
};

const StepCase kStepCases[] = {
    {"four A then A, first step", "AAAA", 'A', 'y', 1, "0 0 0 0 0 ", 5},
    {"four A then A, later step", "AAAA", 'A', 'n', 1, "0 ", 1},
    {"four A then B, first step", "AAAA", 'B', 'y', 1, "0 0 0 0 1 ", 5},
    {"four A then B, later step", "AAAA", 'B', 'n', 1, "1 ", 1},
    {"A B C D then a blank", "ABCD", ' ', 'y', 1, "01 10 11 000 001 ", 12},
    {"A B then a blank", "AB", ' ', 'y', 1, "1 00 01 ", 5},
    {"lower a, capital B", "aB", ' ', 'y', 1, "1 00 01 ", 5},
    {"capital A, lower b", "Ab", ' ', 'y', 1, "1 00 01 ", 5},
    {"a lower-case next symbol finds its capital's row", "AAAB", 'b', 'n', 1, "1 ", 1},
    {"'.' found among the window's rows", "A.B.", '.', 'n', 1, "1 ", 1},
    {"'.' escaped", "ABAB", '.', 'n', 1, "01 ", 2},
    {"the escape row comes before the symbol's own row", "AAAB", 'Z', 'n', 1, "11 ", 2},
    {"the longest word a window of 50 can give", std::string(13, 'A') + std::string(8, 'B') + "CCCCCDDDEEFG", 'Z', 'n', 1,
     "0000001 ", 7},
    {"the 21st item of the run starts a line", "AAAA", 'A', 'n', 21, "\r\n0 ", 1},
    {"the line fills up in the middle of a first step", "AB", ' ', 'y', 20, "1 \r\n00 01 ", 5},
};

class StepCoders : public testing::TestWithParam<window_harness::StepCoder> {};

TEST_P(StepCoders, WriteTheItemsOfTheStep) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.what);
    const window_harness::Coded coded = window_harness::code_step(c.window, c.next, c.step_mode, c.words_on_line, GetParam());
    EXPECT_EQ(coded.output, c.items);
    EXPECT_EQ(coded.bits_written, c.bits);
  }
}

INSTANTIATE_TEST_SUITE_P(ReferenceAndProgram, StepCoders,
                         testing::Values(&window_reference::reference_code_window_step, &window_coder::code_window_step),
                         [](const testing::TestParamInfo<window_harness::StepCoder>& info) {
                           return info.index == 0 ? std::string("reference") : std::string("program");
                         });

}  // namespace
