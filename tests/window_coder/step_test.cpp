/*
 * Checks single coding steps against items worked out beforehand. Each case gives a window, the
 * next symbol and the number of items already on the line; code_step sets up a state from them and
 * runs one step. The same table is run through the reference step and the program's step, so both
 * are held to fixed output and not merely to each other.
 */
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
  bool first_step;
  std::int64_t words_on_line;  // items on the line at the start of the step
  std::string items;           // what the step writes
  std::int64_t bits;
};

// In the case of the longest word the counts are 13, 8, 5, 3, 2, 1, 1 and 0 for the escape row.
// Each merge takes in the sum of the one before, so the escape word grows to 7 digits. In the last
// case the first item brings the line from 19 to 20, and the line break falls before the second.
const StepCase kStepCases[] = {
    {"four A then A, first step", "AAAA", 'A', true, 0, "0 0 0 0 0 ", 5},
    {"four A then A, later step", "AAAA", 'A', false, 0, "0 ", 1},
    {"four A then B, first step", "AAAA", 'B', true, 0, "0 0 0 0 1 ", 5},
    {"four A then B, later step", "AAAA", 'B', false, 0, "1 ", 1},
    {"A B C D then a blank", "ABCD", ' ', true, 0, "01 10 11 000 001 ", 12},
    {"A B then a blank", "AB", ' ', true, 0, "1 00 01 ", 5},
    {"lower a, capital B", "aB", ' ', true, 0, "1 00 01 ", 5},
    {"capital A, lower b", "Ab", ' ', true, 0, "1 00 01 ", 5},
    {"a lower-case next symbol finds its capital's row", "AAAB", 'b', false, 0, "1 ", 1},
    {"'.' found among the window's rows", "A.B.", '.', false, 0, "1 ", 1},
    {"'.' escaped", "ABAB", '.', false, 0, "01 ", 2},
    {"the escape row comes before the symbol's own row", "AAAB", 'Z', false, 0, "11 ", 2},
    {"the longest word a window of 50 can give", std::string(13, 'A') + std::string(8, 'B') + "CCCCCDDDEEFG", 'Z', false, 0,
     "0000001 ", 7},
    {"the 21st item of the run starts a line", "AAAA", 'A', false, 20, "\r\n0 ", 1},
    {"the line fills up in the middle of a first step", "AB", ' ', true, 19, "1 \r\n00 01 ", 5},
};

class StepCoders : public testing::TestWithParam<window_harness::StepCoder> {};

TEST_P(StepCoders, WriteTheItemsOfTheStep) {
  for (const StepCase& c : kStepCases) {
    // A failed EXPECT does not end the loop, so the trace tells which case it belongs to.
    SCOPED_TRACE(c.what);
    const window_harness::Coded coded = window_harness::code_step(c.window, c.next, c.first_step, c.words_on_line, GetParam());
    EXPECT_EQ(coded.output, c.items);
    EXPECT_EQ(coded.bits_written, c.bits);
  }
}

INSTANTIATE_TEST_SUITE_P(ReferenceAndProgram, StepCoders,
                         testing::Values(&window_reference::reference_code_window_step, &window_coder::code_window_step),
                         [](const testing::TestParamInfo<window_harness::StepCoder>& info) {
                           // The names go by position: the reference step must stay first in the
                           // Values above.
                           return info.index == 0 ? std::string("reference") : std::string("program");
                         });

}  // namespace
