#include "prepare.h"

#include <cstring>

#include "detector.h"
#include "runtime/cp866.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8.h"
#include "stand_ins.h"
#include "utf16.h"

namespace prepare_text {

namespace {

// Control bytes that a text does not hold: everything below 32 but tab, line
// feed, vertical tab, form feed, carriage return and the DOS end mark 26.
bool is_binary_byte(unsigned char c) { return c < 32 && !(c >= 9 && c <= 13) && c != 26; }

// The document formats by the bytes they begin with: a .docx or .odt is a
// zip archive, a PDF and an RTF file say what they are.
Document document_of(std::string_view source) {
  if (source.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return Document::word;
  if (source.substr(0, 5) == "%PDF-") return Document::pdf;
  if (source.substr(0, 5) == "{\\rtf") return Document::rtf;
  return Document::none;
}

// The first character beyond ASCII in a valid UTF-8 text, which tells a
// contradicting --from.
std::size_t first_non_ascii(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
  }
  return text.size();
}

struct Utf8Census {
  std::size_t multi_byte_sequences = 0;
  std::size_t broken_bytes = 0;
  std::size_t first_broken = 0;
};

Utf8Census utf8_census(std::string_view text) {
  Utf8Census census;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t ignored = 0;
    const std::size_t length = runtime::utf8_character(text, i, ignored);
    if (length == 0) {
      if (census.broken_bytes++ == 0) census.first_broken = i;
      ++i;
    } else {
      ++census.multi_byte_sequences;
      i += length;
    }
  }
  return census;
}

runtime::SingleByteCode code_of(Encoding encoding) {
  switch (encoding) {
    case Encoding::cp1251: return runtime::SingleByteCode::cp1251;
    case Encoding::koi8r: return runtime::SingleByteCode::koi8r;
    default: return runtime::SingleByteCode::cp866;
  }
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Picks the encoding of the text, or says why none can be picked.
bool choose_encoding(std::string_view source, const Options& options, Report& report) {
  const bool has_mark = source.substr(0, 3) == kByteOrderMark;
  const Utf8Census census = utf8_census(source);
  const bool single_byte_given = options.from_given && options.from != Encoding::utf8 &&
                                 options.from != Encoding::ascii;
  if (single_byte_given && !options.trust_from && census.multi_byte_sequences > 0 && census.broken_bytes == 0) {
    report.outcome = Outcome::contradicted;
    report.given = options.from;
    report.encoding = Encoding::utf8;
    report.problem_line = line_of(source, first_non_ascii(source));
    return false;
  }
  if (options.from_given) {
    report.encoding = options.from;
    report.encoding_given = true;
  } else if (has_mark || (census.multi_byte_sequences > 0 && census.multi_byte_sequences >= census.broken_bytes)) {
    // Mostly well-formed multi-byte sequences: UTF-8, broken where it is not.
    report.encoding = Encoding::utf8;
  } else if (census.broken_bytes == 0) {
    report.encoding = Encoding::ascii;
  } else if (options.use_detector && detect_code_page(source, report.encoding)) {
    report.encoding_detected = true;
  } else {
    report.outcome = Outcome::undetermined;
    for (Encoding candidate : {Encoding::cp1251, Encoding::koi8r, Encoding::cp866}) {
      std::string ignored;
      std::size_t stop = 0;
      report.candidates[static_cast<int>(candidate)] =
          runtime::single_byte_to_utf8(code_of(candidate), source, ignored, stop);
    }
    return false;
  }
  if (report.encoding == Encoding::utf8) {
    report.byte_order_mark = has_mark;
    if (census.broken_bytes > 0) {
      report.outcome = Outcome::invalid_utf8;
      report.problem_line = line_of(source, census.first_broken);
      report.problem_byte = static_cast<unsigned char>(source[census.first_broken]);
      return false;
    }
  }
  return true;
}

void note_unfit(Report& report, char32_t point, std::string_view stand_in, bool in_table,
                std::uint64_t line) {
  ++report.unfit_count;
  for (int i = 0; i < report.unfit_kinds; ++i) {
    if (report.unfit[i].code_point == point) {
      ++report.unfit[i].count;
      return;
    }
  }
  if (report.unfit_kinds == Report::kListedKinds) {
    ++report.unlisted_unfit;
    return;
  }
  UnfitCharacter& kind = report.unfit[report.unfit_kinds++];
  kind.code_point = point;
  kind.stand_in_length = static_cast<int>(std::min(stand_in.size(), sizeof kind.stand_in));
  std::memcpy(kind.stand_in, stand_in.data(), static_cast<std::size_t>(kind.stand_in_length));
  kind.in_table = in_table;
  kind.count = 1;
  kind.first_line = line;
}

// Where a line of `length` characters longer than kProgramLineLength is
// broken: after the last blank that leaves at most kProgramLineLength
// characters before the break, or at that length when there is none.
std::size_t break_point(std::string_view line) {
  const std::size_t blank = line.substr(0, kProgramLineLength).rfind(' ');
  return blank == std::string_view::npos ? kProgramLineLength : blank + 1;
}

// Appends the CP866 form of one line (UTF-8, without its line end): each
// character CP866 has is its byte, each one it lacks the table's stand-in.
// A line too long for the table-building programs is broken, unless kept.
void convert_line(std::string_view line, std::uint64_t number, const Options& options, Report& report,
                  std::string& cp866) {
  std::string converted;
  for (std::size_t at = 0; at < line.size();) {
    char32_t point = 0;
    std::size_t length = runtime::utf8_character(line, at, point);
    if (length == 0) {  // a byte that is no UTF-8 (--from ASCII on other bytes) stands for U+FFFD
      length = 1;
      point = 0xFFFD;
    }
    at += length;
    ++report.source_characters;
    const int byte = runtime::cp866_byte(point);
    if (byte >= 0) {
      converted += static_cast<char>(byte);
      continue;
    }
    bool found = false;
    const std::string_view stand_in = cp866_stand_in(point, found);
    converted += stand_in;
    note_unfit(report, point, stand_in, found, number);
  }
  report.characters += converted.size();
  if (converted.size() > kProgramLineLength && report.long_lines++ == 0) report.first_long_line = number;
  if (converted.find('\x1A') != std::string::npos) {
    for (char c : converted) {
      if (c == 26 && report.byte26_count++ == 0) report.first_byte26_line = number;
    }
  }
  std::string_view rest = converted;
  if (!options.keep_lines) {
    while (rest.size() > kProgramLineLength) {
      const std::size_t at = break_point(rest);
      cp866 += rest.substr(0, at);
      cp866 += "\r\n";
      ++report.result_lines;
      report.lines_broken = true;
      rest.remove_prefix(at);
    }
  }
  cp866 += rest;
}

// The text as UTF-8, or a single-byte code page's bytes as they are: a
// UTF-16 text decoded (after its mark), a UTF-8 one without its mark.
bool text_of(std::string_view source, const Options& options, Report& report, std::string& decoded,
             std::string_view& text) {
  text = source;
  bool mark = false;
  ByteOrder order = utf16_byte_order(source, mark);
  if (options.from_given) {
    order = options.from == Encoding::utf16le   ? ByteOrder::little_endian
            : options.from == Encoding::utf16be ? ByteOrder::big_endian
            : mark && !options.trust_from       ? order
                                                : ByteOrder::none;
    if (order != ByteOrder::none && options.from != Encoding::utf16le && options.from != Encoding::utf16be) {
      report.outcome = Outcome::contradicted;
      report.given = options.from;
      report.encoding = order == ByteOrder::big_endian ? Encoding::utf16be : Encoding::utf16le;
      report.byte_order_mark = true;
      report.problem_line = 1;
      return false;
    }
  }
  if (order == ByteOrder::none) return true;
  report.encoding = order == ByteOrder::big_endian ? Encoding::utf16be : Encoding::utf16le;
  report.encoding_given = options.from_given;
  report.byte_order_mark = mark;
  report.zero_bytes = !mark && !options.from_given;
  std::size_t stop = 0;
  const std::string_view units = mark ? source.substr(2) : source;
  if (!utf16_to_utf8(units, order, decoded, stop)) {
    report.outcome = Outcome::invalid_utf16;
    report.problem_line = line_of(decoded, decoded.size());
    return false;
  }
  text = decoded;
  return true;
}

}  // namespace

std::uint64_t line_of(std::string_view text, std::size_t offset) {
  std::uint64_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

Report prepare(std::string_view source, const Options& options, std::string& cp866) {
  Report report;
  cp866.clear();
  report.document = document_of(source);
  if (report.document != Document::none) {
    report.outcome = Outcome::document;
    return report;
  }
  std::string decoded;
  std::string_view text;
  if (!text_of(source, options, report, decoded, text)) return report;
  const bool utf16 = !decoded.empty() || report.encoding == Encoding::utf16le || report.encoding == Encoding::utf16be;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_binary_byte(static_cast<unsigned char>(text[i]))) {
      report.outcome = Outcome::binary;
      report.problem_line = line_of(text, i);
      report.problem_byte = static_cast<unsigned char>(text[i]);
      return report;
    }
  }
  if (!utf16 && !choose_encoding(text, options, report)) return report;

  std::string converted;
  if (report.encoding == Encoding::utf8 && report.byte_order_mark) text.remove_prefix(3);
  if (report.encoding == Encoding::cp1251 || report.encoding == Encoding::koi8r || report.encoding == Encoding::cp866) {
    std::size_t stop = 0;
    if (!runtime::single_byte_to_utf8(code_of(report.encoding), text, converted, stop)) {
      report.outcome = Outcome::not_in_code_page;
      report.problem_line = line_of(text, stop);
      report.problem_byte = stop < text.size() ? static_cast<unsigned char>(text[stop]) : 0;
      return report;
    }
    text = converted;
  }
  if (const std::size_t at = first_non_ascii(text); at < text.size()) report.first_non_ascii_line = line_of(text, at);

  cp866.reserve(text.size() + text.size() / 32);
  std::uint64_t number = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    convert_line(text.substr(start, end - start), number, options, report, cp866);
    ++report.lines;
    ++report.result_lines;
    if (end == text.size()) break;  // a last line without a line end keeps none
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++report.crlf_ends;
      end += 2;
    } else {
      ++(text[end] == '\r' ? report.cr_ends : report.lf_ends);
      if (report.first_other_end_line == 0) report.first_other_end_line = number;
      ++end;
    }
    cp866 += "\r\n";
    ++number;
    start = end;
  }
  return report;
}

}  // namespace prepare_text
