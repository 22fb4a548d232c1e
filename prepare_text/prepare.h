#pragma once
// The work of prepare_text on bytes alone: a text in UTF-8, UTF-16, CP1251,
// KOI8-R or CP866 with any line ends goes in, its CP866 form with CR LF line ends and a
// report of what was found come out. Files and the console stay in main.cpp,
// so that this part can be tested on bytes (and fuzzed) by itself; the
// browser page converts an uploaded text by running the whole prepare_text
// module over a folder of its own.
#include <cstdint>
#include <string>
#include <string_view>

namespace prepare_text {

enum class Encoding { ascii, utf8, cp1251, koi8r, cp866, utf16le, utf16be };
inline constexpr int kEncodings = 7;

// The document formats a user may hand over instead of a text.
enum class Document { none, word, pdf, rtf };

enum class Outcome {
  converted,
  binary,             // a control byte that no text holds (problem_line, problem_byte)
  invalid_utf8,       // given or recognised as UTF-8, but broken at problem_line
  undetermined,       // single-byte Cyrillic, but which one is not known (candidates)
  not_in_code_page,   // a byte the given code page has no character for (problem_line, problem_byte)
  invalid_utf16,      // UTF-16 with a lone surrogate or an odd last byte, on problem_line
  document,           // a .docx, .odt, PDF or RTF file (document)
  contradicted,       // --from names a single-byte code page, but the text is UTF-8 or UTF-16
                      // (encoding: what it is; problem_line: its first character beyond ASCII)
};

// A character that CP866 cannot hold, and what took its place.
struct UnfitCharacter {
  char32_t code_point = 0;
  char stand_in[8] = {};  // CP866 bytes (none: the character was dropped)
  int stand_in_length = 0;
  bool in_table = false;  // false: "?", the table has no stand-in for it
  std::uint64_t count = 0;
  std::uint64_t first_line = 0;
};

struct Report {
  Outcome outcome = Outcome::converted;
  Encoding encoding = Encoding::ascii;
  bool encoding_given = false;     // by --from
  bool encoding_detected = false;  // by the detector, not recognised exactly
  bool byte_order_mark = false;
  bool zero_bytes = false;  // UTF-16 told by its zero bytes, without a mark
  Encoding given = Encoding::utf8;  // what --from named, for Outcome::contradicted
  Document document = Document::none;
  std::uint64_t lf_ends = 0;
  std::uint64_t crlf_ends = 0;
  std::uint64_t cr_ends = 0;
  std::uint64_t lines = 0;
  std::uint64_t first_other_end_line = 0;  // the first line ending in LF or CR alone
  std::uint64_t characters = 0;         // of the result, line ends not counted
  std::uint64_t source_characters = 0;  // of the source, the same way
  std::uint64_t first_non_ascii_line = 0;
  // Lines longer than the 255 characters the table-building programs keep:
  // broken into lines of at most 255, unless kept (Options::keep_lines).
  std::uint64_t long_lines = 0;
  std::uint64_t first_long_line = 0;
  bool lines_broken = false;
  std::uint64_t result_lines = 0;  // lines of the result, after the breaks
  std::uint64_t byte26_count = 0;
  std::uint64_t first_byte26_line = 0;
  std::uint64_t unfit_count = 0;
  static constexpr int kListedKinds = 24;
  UnfitCharacter unfit[kListedKinds];
  int unfit_kinds = 0;
  std::uint64_t unlisted_unfit = 0;  // characters of kinds beyond the listed ones
  std::uint64_t problem_line = 0;
  unsigned problem_byte = 0;
  bool candidates[kEncodings] = {};  // by Encoding, for Outcome::undetermined
};

struct Options {
  bool from_given = false;
  Encoding from = Encoding::utf8;
  bool use_detector = true;
  bool keep_lines = false;  // --keep-lines: long lines stay whole
  bool trust_from = false;  // --force: --from holds even when the text says otherwise
};

// The longest line the table-building programs read whole.
inline constexpr std::uint64_t kProgramLineLength = 255;

// Converts `source` into `cp866` (emptied first; left empty unless the
// outcome is converted). A line longer than kProgramLineLength is broken
// after its last blank that leaves the line at most that long (the blank
// ends the line), or cut at that length where it has no such blank: every
// character is kept, and only line ends are added.
// The line (counted from 1) that the byte at `offset` lies on, for line ends
// of any kind.
std::uint64_t line_of(std::string_view text, std::size_t offset);

Report prepare(std::string_view source, const Options& options, std::string& cp866);

}  // namespace prepare_text
