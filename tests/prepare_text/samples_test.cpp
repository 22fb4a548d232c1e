// prepare_text on the shipped samples: each sample, written out in every
// encoding and line end a user's own copy may have, comes back byte for byte
// as shipped, and entropy_meter then prints the same figures for it.

#include <gtest/gtest.h>

#include "form_check.h"
#include "prepare.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/text_encoding.h"

#ifndef SAMPLES_DIR
#error "SAMPLES_DIR must name the folder of the shipped samples"
#endif

namespace {

std::string read_sample(const std::string& name) {
  return test_support::read_file(std::string(SAMPLES_DIR) + "/" + name + ".txt");
}

std::string with_line_ends(const std::string& text, const std::string& line_end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += line_end;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Form {
  const char* name;
  const char* encoding;
  const char* line_end;
  bool byte_order_mark;
  const char* from;  // --from, or nullptr to leave it to recognition
};

constexpr Form kForms[] = {
    {"utf8_lf", "utf-8", "\n", false, nullptr},
    {"utf8_bom_crlf", "utf-8", "\r\n", true, nullptr},
    {"cp1251_crlf", "cp1251", "\r\n", false, "cp1251"},
    {"koi8r_cr", "koi8-r", "\r", false, "koi8-r"},
    {"cp866_lf", "cp866", "\n", false, "cp866"},
    {"cp1251_detected", "cp1251", "\n", false, nullptr},
    {"koi8r_detected", "koi8-r", "\r\n", false, nullptr},
    {"cp866_detected", "cp866", "\r\n", false, nullptr},
};

class SampleForms : public testing::TestWithParam<const char*> {};

TEST_P(SampleForms, ComeBackAsShippedAndMeasureTheSame) {
  const std::string sample = read_sample(GetParam());
  ASSERT_FALSE(sample.empty());
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    std::string text = with_line_ends(sample, form.line_end);
    if (std::string(form.encoding) != "cp866") {
      text = test_support::encode_text(test_support::utf8_of(text, "cp866"), form.encoding);
    }
    if (form.byte_order_mark) text = "\xEF\xBB\xBF" + text;

    test_support::RunOptions options;
    options.files["own.txt"] = text;
    if (form.from != nullptr) options.arguments = {"--from", form.from};
    options.arguments.push_back("own.txt");
    const test_support::ProgramRun run = test_support::run_program(test_support::program_path("prepare_text"), options);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    ASSERT_EQ(run.files.count("own_866.txt"), 1u);
    EXPECT_EQ(run.files.at("own_866.txt"), sample);

    test_support::RunOptions measure;
    measure.files["own_866.txt"] = run.files.at("own_866.txt");
    measure.input = "own_866\n\n";
    test_support::RunOptions reference;
    reference.files["own_866.txt"] = sample;
    reference.input = measure.input;
    const std::string meter = test_support::program_path("entropy_meter");
    EXPECT_EQ(test_support::run_program(meter, measure).out, test_support::run_program(meter, reference).out);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleForms, testing::Values("english", "russian", "program"));

// Recognition alone: the two ASCII samples need no --from, and the Russian
// one, in CP866 already, is taken as it is by --from cp866.
TEST(PrepareCore, SamplesInTheProgramsFormPassUnchanged) {
  for (const char* name : {"english", "russian", "program"}) {
    SCOPED_TRACE(name);
    const std::string sample = read_sample(name);
    prepare_text::Options options;
    options.use_detector = false;
    if (std::string(name) == "russian") {
      options.from_given = true;
      options.from = prepare_text::Encoding::cp866;
    }
    std::string out;
    const prepare_text::Report report = prepare_text::prepare(sample, options, out);
    ASSERT_EQ(report.outcome, prepare_text::Outcome::converted);
    EXPECT_EQ(out, sample);
    EXPECT_EQ(report.lf_ends + report.cr_ends, 0u);
    EXPECT_EQ(report.unfit_count, 0u);
    EXPECT_TRUE(prepare_text::in_form(prepare_text::check_form(sample))) << "prepare_text --check refuses it";
  }
}

// More kinds of missing characters than the report lists: the rest are
// counted together, and every one of them is still replaced.
TEST(PrepareCore, KindsBeyondTheListedOnesAreCountedTogether) {
  std::string text;
  for (int i = 0; i < prepare_text::Report::kListedKinds + 3; ++i) {
    const char32_t point = 0x4E00 + i;  // CJK ideographs: no stand-in but "?"
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  std::string out;
  const prepare_text::Report report = prepare_text::prepare(text, {}, out);
  ASSERT_EQ(report.outcome, prepare_text::Outcome::converted);
  EXPECT_EQ(out, std::string(prepare_text::Report::kListedKinds + 3, '?'));
  EXPECT_EQ(report.unfit_count, prepare_text::Report::kListedKinds + 3u);
  EXPECT_EQ(report.unfit_kinds, prepare_text::Report::kListedKinds);
  EXPECT_EQ(report.unlisted_unfit, 3u);
}

}  // namespace
