// Standard output that cannot be written: a full disk, and a reader that has
// gone away. The first prompt goes out when the program first reads, so every
// program fails there: one line on standard error, exit status 1, nothing
// created, and the input left as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/program_run.h"

namespace {

struct Row {
  const char* program;
  std::string answers;
};

const std::vector<Row> kRows = {
    {"entropy_meter", "in\n\n"},
    {"huffman_coder", "in\nout\n\n"},
    {"shannon_fano", "in\n\n"},
    {"window_coder", "in\nout\n3\n\n"},
    {"dictionary_coder", "in\n64\nin\n64\nin\n66\n\n"},
};

// Runs every program with its standard output sent where `sink` says.
void expect_every_program_fails(const test_support::RunOptions& sink) {
  const std::string text = "ABAB CDCD\r\n";
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.program);
    test_support::RunOptions options = sink;
    options.files = {{"in.txt", text}};
    options.input = row.answers;
    const test_support::ProgramRun run = test_support::run_program(test_support::program_path(row.program), options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, runtime::to_cp866("Ошибка вывода на консоль\n"));
    EXPECT_EQ(run.files, (std::map<std::string, std::string>{{"in.txt", text}}));
  }
}

TEST(ConsoleFaults, AFullDiskUnderStandardOutputEndsTheProgram) {
  test_support::RunOptions sink;
  sink.output_file = test_support::always_full_device();
  if (sink.output_file.empty()) GTEST_SKIP() << "this system has no device that is always full";
  expect_every_program_fails(sink);
}

TEST(ConsoleFaults, AReaderOfStandardOutputThatHasGoneAwayEndsTheProgram) {
  test_support::RunOptions sink;
  sink.output_reader_gone = true;
  expect_every_program_fails(sink);
}

}  // namespace
