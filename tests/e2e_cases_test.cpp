// Runs every case of tests/e2e/*.cases against the program the file is named
// after and compares standard output, standard error, the exit status and
// every file left in the folder, byte for byte. The runner cannot pass by
// accident: read_case_folder refuses a missing or empty folder and two cases
// of one test name, and a refusal ends the runner (and so the test discovery
// of the build) with the reason.
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/case_file.h"
#include "support/program_run.h"

#ifndef E2E_CASES_DIR
#error "E2E_CASES_DIR must name the folder of the cases files"
#endif
#ifndef CODING_CASE_PLATFORM
#error "CODING_CASE_PLATFORM must name the platform the cases run on (linux, windows, wasm)"
#endif

namespace {

using test_support::ExpectedRun;
using test_support::printable;

// The platform the cases run on: the environment's CODING_CASE_PLATFORM when
// it is set (a cross build running this runner on its own programs), else
// the one this runner was built for.
std::string case_platform() {
  const char* const given = std::getenv("CODING_CASE_PLATFORM");
  return given != nullptr && *given != '\0' ? given : CODING_CASE_PLATFORM;
}

class CaseRun : public testing::Test {
 public:
  explicit CaseRun(ExpectedRun expected) : expected_(std::move(expected)) {}

  void TestBody() override {
    SCOPED_TRACE(expected_.source);
    for (const std::string& platform : expected_.skip_on) {
      if (platform == case_platform()) GTEST_SKIP() << expected_.skip_reason;
    }
    test_support::RunOptions options;
    options.arguments = expected_.arguments;
    options.files = expected_.input_files;
    options.input = expected_.input;
    options.file_size_limit = expected_.file_size_limit;
    const ExpectedRun& expected = expected_;
    options.prepare = [&expected](const std::string& folder) {
      for (const std::string& name : expected.folders) ASSERT_TRUE(test_support::make_folder(folder + "/" + name));
      for (const auto& [name, target] : expected.symlinks) {
        ASSERT_TRUE(test_support::make_symbolic_link(target, folder + "/" + name));
      }
      for (const auto& [name, target] : expected.hardlinks) {
        ASSERT_TRUE(test_support::make_hard_link(folder + "/" + target, folder + "/" + name));
      }
    };
    const std::string binary = test_support::program_path(expected_.program);
    ASSERT_TRUE(test_support::file_exists(binary)) << "not built: " << binary;
    const test_support::ProgramRun run = test_support::run_program(binary, options);

    ASSERT_FALSE(run.timed_out) << "the program did not end";
    EXPECT_EQ(printable(run.out), printable(expected_.out)) << "standard output";
    EXPECT_EQ(printable(run.err), printable(expected_.err)) << "standard error";
    EXPECT_EQ(run.exit_status, expected_.exit_status);

    std::map<std::string, std::string> wanted = expected_.input_files;
    for (const std::string& name : expected_.folders) wanted[name] = "<folder>";
    for (const auto& [name, target] : expected_.symlinks) wanted[name] = "<link to " + target + ">";
    for (const auto& [name, target] : expected_.hardlinks) wanted[name] = wanted[target];
    for (const auto& [name, bytes] : expected_.expected_files) {
      wanted[name] = bytes;
      for (const auto& [link, target] : expected_.hardlinks) {
        if (target == name) wanted[link] = bytes;
      }
    }
    std::set<std::string> names;
    for (const auto& entry : wanted) names.insert(entry.first);
    for (const auto& entry : run.files) names.insert(entry.first);
    for (const std::string& name : names) {
      const auto want = wanted.find(name);
      const auto got = run.files.find(name);
      if (want == wanted.end()) {
        ADD_FAILURE() << "unexpected file left: " << printable(name) << "\n" << printable(got->second);
      } else if (got == run.files.end()) {
        ADD_FAILURE() << "missing file: " << printable(name);
      } else {
        EXPECT_EQ(printable(got->second), printable(want->second)) << "file " << printable(name);
      }
    }
  }

 private:
  ExpectedRun expected_;
};

void register_cases() {
  for (const test_support::CaseTest& test : test_support::read_case_folder(E2E_CASES_DIR)) {
    testing::RegisterTest(test.suite.c_str(), test.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [run = test.run]() -> testing::Test* { return new CaseRun(run); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  try {
    register_cases();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return RUN_ALL_TESTS();
}
