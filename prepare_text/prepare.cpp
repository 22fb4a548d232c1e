#include "prepare.h"

#include <cstring>

#include "detector.h"
#include "runtime/cp866.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8.h"
#include "stand_ins.h"

namespace prepare_text {

namespace {

// Control bytes that a text does not hold: everything below 32 but tab, line
// feed, vertical tab, form feed, carriage return and the DOS end mark 26.
bool is_binary_byte(unsigned char c) { return c < 32 && !(c >= 9 && c <= 13) && c != 26; }

// The line (counted from 1) that the byte at `offset` lies on, for line ends
// of any kind.
std::uint64_t line_of(std::string_view text, std::size_t offset) {
  std::uint64_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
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

// Appends the CP866 form of one line (UTF-8, without its line end): each
// character CP866 has is its byte, each one it lacks the table's stand-in.
void convert_line(std::string_view line, std::uint64_t number, Report& report, std::string& cp866) {
  const std::size_t start = cp866.size();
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
      cp866 += static_cast<char>(byte);
      continue;
    }
    bool found = false;
    const std::string_view stand_in = cp866_stand_in(point, found);
    cp866 += stand_in;
    note_unfit(report, point, stand_in, found, number);
  }
  const std::uint64_t characters = cp866.size() - start;
  report.characters += characters;
  if (characters > kProgramLineLength && report.long_lines++ == 0) report.first_long_line = number;
  const void* mark = std::memchr(cp866.data() + start, 26, characters);
  if (mark != nullptr) {
    for (const char* c = static_cast<const char*>(mark); c < cp866.data() + cp866.size(); ++c) {
      if (*c == 26 && report.byte26_count++ == 0) report.first_byte26_line = number;
    }
  }
}

}  // namespace

Report prepare(std::string_view source, const Options& options, std::string& cp866) {
  Report report;
  cp866.clear();
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (is_binary_byte(static_cast<unsigned char>(source[i]))) {
      report.outcome = Outcome::binary;
      report.problem_line = line_of(source, i);
      report.problem_byte = static_cast<unsigned char>(source[i]);
      return report;
    }
  }
  if (!choose_encoding(source, options, report)) return report;

  std::string converted;
  std::string_view text = source;
  if (report.byte_order_mark) text.remove_prefix(3);
  if (report.encoding != Encoding::utf8 && report.encoding != Encoding::ascii) {
    std::size_t stop = 0;
    if (!runtime::single_byte_to_utf8(code_of(report.encoding), text, converted, stop)) {
      report.outcome = Outcome::not_in_code_page;
      report.problem_line = line_of(text, stop);
      report.problem_byte = stop < text.size() ? static_cast<unsigned char>(text[stop]) : 0;
      return report;
    }
    text = converted;
  }

  cp866.reserve(text.size() + text.size() / 32);
  std::uint64_t number = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    convert_line(text.substr(start, end - start), number, report, cp866);
    if (end == text.size()) {  // a last line without a line end keeps none
      ++report.lines;
      break;
    }
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++report.crlf_ends;
      end += 2;
    } else {
      ++(text[end] == '\r' ? report.cr_ends : report.lf_ends);
      ++end;
    }
    cp866 += "\r\n";
    ++report.lines;
    ++number;
    start = end;
  }
  return report;
}

}  // namespace prepare_text
