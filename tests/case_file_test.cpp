// The case runner's own faults: a table that loses a row, a name that reads
// its escapes differently from the content, and a folder or a name clash that
// would let the end-to-end tests pass without running.
#include "support/case_file.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

using test_support::ExpectedRun;

// GoogleTest builds a new fixture object for each test, so folder_ is set afresh by SetUp.
// TearDown removes the folder even when a failed ASSERT has ended the test early.
class CaseFolder : public testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::make_temp_folder(); }
  void TearDown() override { test_support::remove_tree(folder_); }

  // Returns the full path, which the parser takes. Tests that write the same name twice rely on
  // the second text replacing the first.
  std::string write(const std::string& file, const std::string& text) {
    const std::string path = folder_ + "/" + file;
    test_support::write_file(path, text);
    return path;
  }

  // The message read_case_folder refuses the folder with ("" when it takes it).
  std::string refusal() {
    // Only std::runtime_error counts as a refusal; another exception type escapes and fails the
    // test. The "" of an accepted folder contains none of the messages looked for, so a refusal
    // that does not come fails the check as well.
    try {
      test_support::read_case_folder(folder_);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "";
  }

  std::string folder_;
};

TEST_F(CaseFolder, ATableMakesOneRunForEachRowWithItsAnswerAndOutput) {
  // The doubled backslashes are single ones in the case file: it holds \{answer} and \xFF, not the
  // byte FF. The rows stand after the sections they fill in, so nothing can be completed before
  // the last @row is read.
  const std::string path = write("p.cases",
                                 "@case the length \"{answer}\"\n"
                                 "@stdin\n"
                                 "x\n"
                                 "\\{answer}\n"
                                 "@stdout\n"
                                 "длина=\\{output}\\\n"
                                 "@exit 1\n"
                                 "@row +\n"
                                 "@row \\xFF | Ошибка\\n\n"
                                 "@row 5 | \\{2:ab}\n"
                                 "@end\n");
  const std::vector<ExpectedRun> runs = test_support::parse_case_file(path, "p");
  ASSERT_EQ(runs.size(), 3u);
  // The name shows the answer as it is spelled in the row, while the input gets what the spelling
  // means. The second row shows the difference: its name keeps the four characters \xFF, its input
  // has the single byte.
  EXPECT_EQ(runs[0].name, "the length \"+\"");
  EXPECT_EQ(runs[0].input, "x\n+\n");
  // The first row has no " | " part, so its output is empty, and the backslash that ends the
  // @stdout line takes away the line end. What is left is the bare label.
  EXPECT_EQ(runs[0].out, runtime::to_cp866("длина="));
  EXPECT_EQ(runs[1].name, "the length \"\\xFF\"");
  EXPECT_EQ(runs[1].input, "x\n\xFF\n");
  EXPECT_EQ(runs[1].out, runtime::to_cp866("длина=Ошибка\n"));
  // \{2:ab} repeats ab twice, here inside the output part of a row.
  EXPECT_EQ(runs[2].out, runtime::to_cp866("длина=abab"));
  // @exit is written once, above the rows, and holds for the run of each row.
  for (const ExpectedRun& run : runs) EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(runs[0].source, runs[1].source) << "a failing row must say which row it is";
}

TEST_F(CaseFolder, NamesReadTheEscapesAndTheCodePageOfTheContent) {
  const std::string path = write("p.cases",
                                 "@case names\n"
                                 "@file файл.txt\n"
                                 "A\n"
                                 "@file \\xD0\\xBA\\x1A\\xFF.txt\n"
                                 "@expect a b\\x20\n"
                                 "@folder \\{3:x}\n"
                                 "@symlink l\\x20ink \\x8F.txt\n"
                                 "@end\n");
  const std::vector<ExpectedRun> runs = test_support::parse_case_file(path, "p");
  ASSERT_EQ(runs.size(), 1u);
  // Names are compared as bytes. Plain Cyrillic is converted to code page 866, but escaped bytes
  // must pass unchanged: D0 BA is one Cyrillic letter in UTF-8, and converting after unescaping
  // would merge the two bytes into one.
  EXPECT_EQ(runs[0].input_files.count(runtime::to_cp866("файл.txt")), 1u);
  EXPECT_EQ(runs[0].input_files.count("\xD0\xBA\x1A\xFF.txt"), 1u);
  // The escape \x20 lets a name end in a space that can be seen in the case file.
  EXPECT_EQ(runs[0].expected_files.count("a b "), 1u);
  EXPECT_EQ(runs[0].folders, std::vector<std::string>{"xxx"});
  ASSERT_EQ(runs[0].symlinks.size(), 1u);
  // The line is split at its plain space before the escapes are read; otherwise the \x20 inside
  // the first name would split it too early.
  EXPECT_EQ(runs[0].symlinks[0].first, "l ink");
  EXPECT_EQ(runs[0].symlinks[0].second, "\x8F.txt");
}

TEST_F(CaseFolder, SkipOnNamesPlatformsAndAReason) {
  const std::string path = write("p.cases",
                                 "@case links\n"
                                 "@skip-on windows wasm: symbolic links cannot be made there\n"
                                 "@end\n");
  const std::vector<ExpectedRun> runs = test_support::parse_case_file(path, "p");
  ASSERT_EQ(runs.size(), 1u);
  // The platforms are the words before the colon, in the order written, and the reason begins
  // after the space that follows it.
  EXPECT_EQ(runs[0].skip_on, (std::vector<std::string>{"windows", "wasm"}));
  EXPECT_EQ(runs[0].skip_reason, "symbolic links cannot be made there");
}

TEST_F(CaseFolder, MistakesInACaseFileNameTheirLine) {
  const struct {
    const char* what;
    const char* text;
    const char* message;  // a part of the refusal
  } rows[] = {
      {"an answer outside a table", "@case a\n@stdin\n\\{answer}\n@end\n", "p.cases:3: \\{answer} outside a table"},
      {"a table without {answer} in its name", "@case a\n@row 1\n@end\n", "p.cases:1: a table's name"},
      {"{answer} in a name without rows", "@case a {answer}\n@end\n", "p.cases:1: a case named with {answer}"},
      {"a platform nobody builds for", "@case a\n@skip-on dos: old\n@end\n", "p.cases:2: @skip-on knows"},
      {"a skip without its reason", "@case a\n@skip-on wasm\n@end\n", "p.cases:2: @skip-on PLATFORM"},
      {"a skip with an empty reason", "@case a\n@skip-on wasm:\n@end\n", "p.cases:2: @skip-on needs a reason"},
      {"a bad escape in a row", "@case a {answer}\n@row \\q\n@end\n", "p.cases:2: unknown escape"},
      {"a bad escape in a file name", "@case a\n@file \\x4\n@end\n", "p.cases:2: short \\x escape"},
      {"a missing @end", "@case a\n@stdin\nx\n", "p.cases:3: the last case has no @end"},
      {"a file-size limit where none can be set", "@case a\n@file-size-limit 100\n@skip-on windows: none\n@end\n",
       "p.cases:1: a case with @file-size-limit runs on Linux only"},
      {"a file-size limit of no bytes", "@case a\n@file-size-limit 0\n@end\n", "p.cases:2: @file-size-limit needs"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Reusing one file name keeps a single case file in the folder, so the refusal can only come
    // from the row under test.
    write("p.cases", row.text);
    EXPECT_NE(refusal().find(row.message), std::string::npos) << refusal();
  }
}

// The steps go from an empty folder to none at all, and each must give its own reason. A .txt file
// does not count as a case file even though it holds a complete case, and a .cases file with notes
// alone is refused for having no case.
TEST_F(CaseFolder, AMissingOrEmptyFolderIsRefused) {
  EXPECT_NE(refusal().find("no .cases file"), std::string::npos);
  write("notes.txt", "@case a\n@end\n");
  EXPECT_NE(refusal().find("no .cases file"), std::string::npos);
  write("p.cases", "only notes\n");
  EXPECT_NE(refusal().find("no case in"), std::string::npos);
  // TearDown calls remove_tree on this path again, so that function must bear a folder that is
  // already gone.
  test_support::remove_tree(folder_);
  EXPECT_NE(refusal().find("no cases folder"), std::string::npos);
}

TEST_F(CaseFolder, TwoCasesOfOneTestNameAreRefusedNamingBoth) {
  write("p.cases", "@case a, b\n@end\n\n@case a b\n@end\n");
  const std::string message = refusal();
  EXPECT_NE(message.find("e2e_p.a_b"), std::string::npos) << message;
  EXPECT_NE(message.find("\"a, b\" (" + folder_ + "/p.cases:1)"), std::string::npos) << message;
  EXPECT_NE(message.find("\"a b\" (" + folder_ + "/p.cases:4)"), std::string::npos) << message;
}

TEST_F(CaseFolder, CasesOfEachFileAreTestsOfTheirProgram) {
  // b.cases is written first but expected second: the tests come in the order of the file names.
  // The two cases called "one" do not clash, because the file name is part of the suite.
  write("b.cases", "@case one\n@end\n@case two\n@end\n");
  write("a.cases", "@case one\n@end\n");
  const std::vector<test_support::CaseTest> tests = test_support::read_case_folder(folder_);
  ASSERT_EQ(tests.size(), 3u);
  EXPECT_EQ(tests[0].suite + "." + tests[0].name, "e2e_a.one");
  EXPECT_EQ(tests[1].suite + "." + tests[1].name, "e2e_b.one");
  EXPECT_EQ(tests[2].suite + "." + tests[2].name, "e2e_b.two");
  EXPECT_EQ(tests[2].run.program, "b");
}

TEST_F(CaseFolder, AFileOfSeveralProgramsGivesEachItsOwnSections) {
  // What stands before the first @for belongs to both programs, and what follows an @for to that
  // program until the next one. A case with no @for goes to every listed program; one with only
  // @for q gives p no test, so three cases make five tests rather than six.
  write("shared.cases",
        "@programs p q\n"
        "@case both\n"
        "@file x.txt\n"
        "A\n"
        "@for p\n"
        "a note of p's\n"
        "@stdin\n"
        "x\n"
        "@for q\n"
        "@stdin\n"
        "y\n"
        "@exit 1\n"
        "@end\n"
        "@case q alone\n"
        "@for q\n"
        "@stdout\n"
        "z\n"
        "@end\n"
        "@case neither section\n"
        "@end\n");
  const std::vector<test_support::CaseTest> tests = test_support::read_case_folder(folder_);
  ASSERT_EQ(tests.size(), 5u);
  // Tests are grouped by program in the order of @programs, and within a program they keep the
  // order of the cases.
  EXPECT_EQ(tests[0].suite + "." + tests[0].name, "e2e_p.both");
  EXPECT_EQ(tests[0].run.input, "x\n");
  // The @exit 1 stands under @for q, so p keeps the default status 0.
  EXPECT_EQ(tests[0].run.exit_status, 0);
  // Lines of an @file section end in CR LF, while those of @stdin keep the bare line feed.
  EXPECT_EQ(tests[0].run.input_files.at("x.txt"), "A\r\n");
  EXPECT_EQ(tests[1].suite + "." + tests[1].name, "e2e_p.neither_section");
  EXPECT_EQ(tests[2].suite + "." + tests[2].name, "e2e_q.both");
  EXPECT_EQ(tests[2].run.program, "q");
  EXPECT_EQ(tests[2].run.input, "y\n");
  EXPECT_EQ(tests[2].run.exit_status, 1);
  EXPECT_EQ(tests[2].run.input_files.at("x.txt"), "A\r\n");
  EXPECT_EQ(tests[3].suite + "." + tests[3].name, "e2e_q.q_alone");
  EXPECT_EQ(tests[3].run.out, "z\n");
  EXPECT_EQ(tests[4].suite + "." + tests[4].name, "e2e_q.neither_section");
}

TEST_F(CaseFolder, ASectionNamesAProgramOfTheFile) {
  write("shared.cases", "@programs p\n@case a\n@for r\n@end\n");
  EXPECT_NE(refusal().find("shared.cases:3: @for names a program that @programs does not list: r"), std::string::npos)
      << refusal();
  write("shared.cases", "@case a\n@end\n@programs p\n");
  EXPECT_NE(refusal().find("shared.cases:3: @programs comes before the first case"), std::string::npos) << refusal();
}

// If the signs were dropped like other punctuation, the first three names would all become
// the_length and be refused as duplicates. In the last one the letter outside ASCII disappears and
// leaves no underscore behind.
TEST(CaseTestName, SignsOfNumbersStayApart) {
  EXPECT_EQ(test_support::case_test_name("the length \"+\""), "the_length_plus");
  EXPECT_EQ(test_support::case_test_name("the length \"-\""), "the_length_minus");
  EXPECT_EQ(test_support::case_test_name("the length \"$\""), "the_length_dollar");
  EXPECT_EQ(test_support::case_test_name("\"-$7FFF\" is Я"), "minus_dollar_7FFF_is");
}

}  // namespace
