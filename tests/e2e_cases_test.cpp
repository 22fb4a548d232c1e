// Runs every case of tests/e2e/*.cases against the program the file is named
// after and compares standard output, standard error, the exit status and
// every file left in the folder, byte for byte.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "support/case_file.h"
#include "support/program_run.h"

#ifndef E2E_CASES_DIR
#error "E2E_CASES_DIR must name the folder of the cases files"
#endif

namespace {

using test_support::ExpectedRun;
using test_support::printable;

class CaseTest : public testing::Test {
 public:
  explicit CaseTest(ExpectedRun expected) : expected_(std::move(expected)) {}

  void TestBody() override {
    SCOPED_TRACE(expected_.source);
    test_support::RunOptions options;
    options.files = expected_.input_files;
    options.input = expected_.input;
    const ExpectedRun& expected = expected_;
    options.prepare = [&expected](const std::string& folder) {
      for (const std::string& name : expected.folders) ASSERT_EQ(::mkdir((folder + "/" + name).c_str(), 0755), 0);
      for (const auto& [name, target] : expected.symlinks) {
        ASSERT_EQ(::symlink(target.c_str(), (folder + "/" + name).c_str()), 0);
      }
      for (const auto& [name, target] : expected.hardlinks) {
        ASSERT_EQ(::link((folder + "/" + target).c_str(), (folder + "/" + name).c_str()), 0);
      }
    };
    const std::string binary = test_support::program_path(expected_.program);
    ASSERT_EQ(::access(binary.c_str(), X_OK), 0) << "not built: " << binary;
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
        ADD_FAILURE() << "unexpected file left: " << name << "\n" << printable(got->second);
      } else if (got == run.files.end()) {
        ADD_FAILURE() << "missing file: " << name;
      } else {
        EXPECT_EQ(printable(got->second), printable(want->second)) << "file " << name;
      }
    }
  }

 private:
  ExpectedRun expected_;
};

std::string test_name(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void register_cases() {
  const std::string folder = E2E_CASES_DIR;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> files;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".cases") == 0) files.push_back(name);
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    const std::string program = file.substr(0, file.size() - 6);
    for (ExpectedRun& run : test_support::parse_case_file(folder + "/" + file, program)) {
      const std::string suite = "e2e_" + program;
      const std::string name = test_name(run.name);
      const std::string source = run.source;
      testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [run]() -> testing::Test* { return new CaseTest(run); });
    }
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
