// prepare_text's work on arbitrary bytes, with the options taken from the
// first byte. Whatever the text, it ends with an outcome and never crashes;
// a converted text has CR LF line ends only and as many as the report
// counts (the source's, and one for each break of a long line); and a text
// taken as CP866 whose lines were not broken comes back as it was, its line
// ends made CR LF (every CP866 byte is a character, so nothing is lost on the way
// through the converter and back).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "prepare.h"

namespace {

// The text with every line end (CR LF, LF or CR) made CR LF.
std::string with_dos_line_ends(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  prepare_text::Options options;
  options.from_given = (choice & 1) != 0;
  options.from = static_cast<prepare_text::Encoding>((choice >> 1) % 5);
  options.use_detector = (choice & 0x10) != 0;
  options.keep_lines = (choice & 0x20) != 0;

  std::string cp866;
  const prepare_text::Report report = prepare_text::prepare(text, options, cp866);
  if (report.outcome != prepare_text::Outcome::converted) {
    check(cp866.empty());
    return 0;
  }
  std::uint64_t line_ends = 0;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (cp866[i] == '\n') check(i > 0 && cp866[i - 1] == '\r');
    if (cp866[i] == '\r') {
      check(i + 1 < cp866.size() && cp866[i + 1] == '\n');
      ++line_ends;
    }
  }
  // A line over 255 characters is broken (unless kept), each break adding a
  // line and its CR LF.
  const std::uint64_t added_lines = report.result_lines - report.lines;
  check(report.result_lines >= report.lines);
  check(report.lines_broken || added_lines == 0);
  check(!options.keep_lines || added_lines == 0);
  check(line_ends == report.lf_ends + report.crlf_ends + report.cr_ends + added_lines);
  check(cp866.size() == report.characters + 2 * line_ends);
  check(report.unfit_count == report.unlisted_unfit + [&report] {
          std::uint64_t listed = 0;
          for (int i = 0; i < report.unfit_kinds; ++i) listed += report.unfit[i].count;
          return listed;
        }());
  if (options.from_given && options.from == prepare_text::Encoding::cp866 && !report.lines_broken) {
    check(report.unfit_count == 0);
    check(cp866 == with_dos_line_ends(text));
  }
  return 0;
}
