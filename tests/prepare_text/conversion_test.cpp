// The kit's own way into CP866 (the stand-in table), its detector of the
// single-byte code pages and the default target's name: the same code on
// every build, checked here on each.
#include <gtest/gtest.h>

#include <set>

#include "detector.h"
#include "prepare.h"
#include "runtime/cp866.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8.h"
#include "stand_ins.h"
#include "support/text_encoding.h"
#include "target_name.h"

namespace {

std::string utf8_of_point(char32_t point) {
  std::string out;
  runtime::append_utf8(point, out);
  return out;
}

// Every character CP866 has comes through as its own byte, never replaced,
// and the kit's CP866 table is the platform decoder's.
TEST(CodePage866, EveryCharacterItHoldsIsKept) {
  std::string bytes;
  std::string utf8;
  for (int byte = 0x20; byte < 0x100; ++byte) {
    bytes += static_cast<char>(byte);
    utf8 += utf8_of_point(runtime::cp866_character(static_cast<unsigned char>(byte)));
    EXPECT_EQ(runtime::cp866_byte(runtime::cp866_character(static_cast<unsigned char>(byte))), byte);
  }
  std::string decoded;
  std::size_t stop = 0;
  ASSERT_TRUE(runtime::single_byte_to_utf8(runtime::SingleByteCode::cp866, bytes, decoded, stop));
  EXPECT_EQ(decoded, utf8);

  std::string out;
  const prepare_text::Report report = prepare_text::prepare(utf8, {}, out);
  ASSERT_EQ(report.outcome, prepare_text::Outcome::converted);
  EXPECT_EQ(out, bytes);
  EXPECT_EQ(report.unfit_count, 0u);
}

// The table replaces only characters CP866 lacks, each once, by characters
// CP866 has.
TEST(StandIns, TheTableReplacesOnlyWhatCp866LacksByWhatItHas) {
  std::size_t count = 0;
  const prepare_text::StandInRow* rows = prepare_text::stand_in_rows(count);
  std::set<char32_t> seen;
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(std::string(rows[i].characters));
    const std::string stand_in = runtime::to_cp866(rows[i].becomes);
    EXPECT_EQ(stand_in.find('?'), std::string::npos);
    for (std::size_t at = 0; at < rows[i].characters.size();) {
      char32_t point = 0;
      const std::size_t length = runtime::utf8_character(rows[i].characters, at, point);
      ASSERT_GT(length, 0u);
      // After a letter, so that U+FEFF is not taken for a byte order mark.
      std::string text = "x";
      text += rows[i].characters.substr(at, length);
      std::string out;
      const prepare_text::Report report = prepare_text::prepare(text, {}, out);
      EXPECT_EQ(out.substr(0, 1), "x");
      EXPECT_EQ(out.substr(1), stand_in);
      ASSERT_EQ(report.unfit_kinds, 1);
      EXPECT_TRUE(report.unfit[0].in_table);
      EXPECT_EQ(report.unfit[0].code_point, point);
      EXPECT_TRUE(seen.insert(point).second) << "twice in the table";
      at += length;
    }
  }
}

TEST(StandIns, TheCountsOfSourceAndResultDifferOnlyWhereAStandInIsNotOneForOne) {
  struct Case {
    const char* utf8;
    const char* cp866_as_utf8;
    std::uint64_t source;
  };
  const Case cases[] = {
      {"«Да» — да", "\"Да\" - да", 9},
      {"и так…", "и так...", 6},
      {"уда\xCC\x81р", "удар", 5},
      {"😀 ½", "? ?", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out;
    const prepare_text::Report report = prepare_text::prepare(c.utf8, {}, out);
    EXPECT_EQ(out, runtime::to_cp866(c.cp866_as_utf8));
    EXPECT_EQ(report.source_characters, c.source);
    EXPECT_EQ(report.characters, out.size());
  }
}

// --from ASCII on bytes beyond ASCII: each is no character, and becomes "?"
// (never the byte some broken sequence would spell, such as a line end).
TEST(StandIns, ABytePastAsciiUnderFromAsciiBecomesAQuestionMark) {
  prepare_text::Options options;
  options.from_given = true;
  options.from = prepare_text::Encoding::ascii;
  std::string out;
  const prepare_text::Report report = prepare_text::prepare("\x87\rB\xED", options, out);
  ASSERT_EQ(report.outcome, prepare_text::Outcome::converted);
  EXPECT_EQ(out, "?\r\nB?");
  EXPECT_EQ(report.unfit_count, 2u);
}

// The detector's answer for short texts of each code page: a few words are
// enough, one word is not, and a text mixing two code pages is left to --from.
TEST(Detector, TellsTheCodePagesApartOrSaysItCannot) {
  struct Case {
    const char* utf8;
    bool decided;
  };
  const Case cases[] = {
      {"Мир", false},
      {"Кот", false},
      {"солнце", true},
      {"Мороз и солнце", true},
      {"Открой сомкнуты негой взоры", true},
  };
  const std::pair<const char*, prepare_text::Encoding> pages[] = {
      {"cp1251", prepare_text::Encoding::cp1251},
      {"koi8-r", prepare_text::Encoding::koi8r},
      {"cp866", prepare_text::Encoding::cp866}};
  for (const Case& c : cases) {
    for (const auto& [page, encoding] : pages) {
      SCOPED_TRACE(std::string(c.utf8) + " in " + page);
      prepare_text::Encoding found = prepare_text::Encoding::ascii;
      EXPECT_EQ(prepare_text::detect_code_page(test_support::encode_text(c.utf8, page), found), c.decided);
      if (c.decided) {
        EXPECT_EQ(found, encoding);
      }
    }
  }
  const std::string mixed = test_support::encode_text("Мороз и солнце", "cp1251") +
                            test_support::encode_text("Мороз и солнце", "koi8-r");
  prepare_text::Encoding found = prepare_text::Encoding::ascii;
  EXPECT_FALSE(prepare_text::detect_code_page(mixed, found));
}

TEST(TargetName, CharactersCp866LacksAreReplacedInTheFilesOwnName) {
  struct Case {
    const char* source;
    const char* target;
    bool changed;
    bool made_safe;
  };
  const Case cases[] = {
      {"rasskaz.txt", "rasskaz_866.txt", false, false},
      {"Конспект – тема 1.txt", "Конспект - тема 1_866.txt", true, false},
      {"café.md", "cafe_866.txt", true, false},
      {"«Лекция».txt", "_Лекция__866.txt", true, true},
      {"итоги 😀.txt", "итоги __866.txt", true, true},
      {"Ёж, № 5.txt", "Ёж, № 5_866.txt", false, false},
      {"папка – 2/очерк.txt", "папка – 2/очерк_866.txt", false, false},
      {"a.b\\x – y", "a.b\\x - y_866.txt", true, false},
      {"raw\xE0\xE1.txt", "raw\xE0\xE1_866.txt", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const prepare_text::TargetName target = prepare_text::default_target_name(c.source);
    EXPECT_EQ(target.name, c.target);
    EXPECT_EQ(target.changed, c.changed);
    EXPECT_EQ(target.made_safe, c.made_safe);
  }
}

}  // namespace
