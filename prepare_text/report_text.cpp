/*
 * Turns a finished Report into Russian CP866 wording and maps encoding names to and from the
 * Encoding type. A converted text is described by report_parts, a refused one by failure_line;
 * both build on the small helpers in the unnamed namespace and only read the Report. Wording with
 * Cyrillic letters passes through to_cp866 as it is appended, while plain ASCII pieces are added
 * directly because their bytes are the same in CP866. Nothing is written to a stream here: the
 * caller gets strings, and in report_parts the characters meant for Unicode output travel in a
 * separate field.
 */
#include "report_text.h"

#include <cstdio>

#include "runtime/cp866.h"
#include "runtime/shell_quote.h"
#include "runtime/utf8.h"

namespace prepare_text {

namespace {

using runtime::to_cp866;

std::string number(std::uint64_t value) { return std::to_string(value); }

// Pads to at least four hexadecimal digits, so 0x301 gives "U+0301" and 0x1F600 gives "U+1F600".
// Even eight digits with the prefix and the closing zero need 11 bytes, so the buffer cannot cut
// the text.
std::string code_point_name(char32_t point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(point));
  return text;
}

// Counts how many kinds of line end occur and lets that pick the wording: none, a single name, or
// a list with counts. With 10 CR LF and 2 LF the result is the word for "mixed" followed by "CR LF
// - 10, LF - 2".
std::string line_ends(const Report& report) {
  const int kinds = (report.lf_ends > 0) + (report.crlf_ends > 0) + (report.cr_ends > 0);
  if (kinds == 0) return to_cp866("нет (одна строка)");
  if (kinds == 1) return report.lf_ends > 0 ? "LF" : report.crlf_ends > 0 ? "CR LF" : "CR";
  std::string text = to_cp866("разные:");
  // The first listed kind follows the colon after a blank, later ones after a comma. The lambda
  // captures by reference, so the change of separator lasts from one call to the next, and a kind
  // with a zero count leaves it untouched.
  const char* separator = " ";
  auto add = [&](std::uint64_t count, const char* name) {
    if (count == 0) return;
    text += separator;
    text += name;
    text += " - " + number(count);
    separator = ", ";
  };
  add(report.crlf_ends, "CR LF");
  add(report.lf_ends, "LF");
  add(report.cr_ends, "CR");
  return text;
}

// The first flag that is set wins, so the order matters: an encoding given with --from is reported
// as such even when the text also has a byte-order mark. With no flag set nothing is added after
// the encoding's name.
std::string how_chosen(const Report& report) {
  if (report.encoding_given) return to_cp866(" (задана --from)");
  if (report.encoding_detected) return to_cp866(" (по оценке детектора; если это не так, задайте --from)");
  if (report.byte_order_mark) return to_cp866(" с меткой BOM");
  if (report.zero_bytes) return to_cp866(" (без метки BOM, по нулевым байтам)");
  return {};
}

std::string byte_text(unsigned value) { return number(value); }

// The character itself as a Unicode console shows it after its code point:
// a combining mark on a dotted circle, so that it does not sit on the blank
// before it; nothing for the controls and the marks that turn the direction
// of writing or end a line, which would disturb the terminal rather than show.
std::string shown_character(char32_t point) {
  // Everything below 0xA0 is held back, ASCII included, and an empty result leaves just the code
  // point in the report.
  const bool disturbs = point < 0xA0 || point == 0x2028 || point == 0x2029 || (point >= 0x200E && point <= 0x200F) ||
                        (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
  if (disturbs) return {};
  std::string text = " ";
  // Only U+0300 to U+036F get the circle: U+0301 becomes a blank, U+25CC and then the mark itself.
  if (point >= 0x0300 && point <= 0x036F) runtime::append_utf8(0x25CC, text);
  runtime::append_utf8(point, text);
  return text;
}

// "1 раз", "2 раза", "5 раз", "12 раз", "22 раза": Russian takes "раза" after a
// count ending in 2, 3 or 4, except 12, 13 and 14.
std::string times_word(std::uint64_t count) {
  const std::uint64_t last = count % 10;
  const std::uint64_t last_two = count % 100;
  // The last two digits are tested as well as the last one: 22 passes, while 112 ends in 2 but is
  // refused because its last two digits are 12.
  const bool few = last >= 2 && last <= 4 && (last_two < 12 || last_two > 14);
  return to_cp866(few ? " раза" : " раз");
}

}  // namespace

// The views point at string literals and so stay valid for the whole run. A new Encoding value
// needs its own case here, or it is reported as "?".
std::string_view encoding_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::ascii: return "ASCII";
    case Encoding::utf8: return "UTF-8";
    case Encoding::cp1251: return "CP1251";
    case Encoding::koi8r: return "KOI8-R";
    case Encoding::cp866: return "CP866";
    case Encoding::utf16le: return "UTF-16LE";
    case Encoding::utf16be: return "UTF-16BE";
  }
  return "?";
}

// Drops hyphens and underscores and lowers ASCII letters before comparing, so "Windows-1251" and
// "WINDOWS_1251" both become "windows1251". An unknown or empty name gives nullopt.
std::optional<Encoding> encoding_named(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  struct Known {
    const char* name;
    Encoding encoding;
  };
  // Names here must be in the folded form, lower case without hyphens or underscores, or they can
  // never match. A bare "utf16" is taken as little-endian.
  static constexpr Known kKnown[] = {
      {"utf8", Encoding::utf8},     {"cp1251", Encoding::cp1251}, {"windows1251", Encoding::cp1251},
      {"koi8r", Encoding::koi8r},   {"cp866", Encoding::cp866},   {"ibm866", Encoding::cp866},
      {"ascii", Encoding::ascii},   {"utf16le", Encoding::utf16le}, {"utf16be", Encoding::utf16be},
      {"utf16", Encoding::utf16le},
  };
  for (const Known& known : kKnown) {
    if (folded == known.name) return known.encoding;
  }
  return std::nullopt;
}

std::vector<ReportPart> report_parts(const Report& report) {
  std::vector<ReportPart> parts(1);
  // Points at the CP866 text of the last part, where all wording is appended. It has to be set
  // again whenever a part is added, since growing the vector may move the parts.
  std::string* text = &parts.back().cp866;
  *text += to_cp866("Кодировка: ") + std::string(encoding_name(report.encoding)) + how_chosen(report) + "\n";
  *text += to_cp866("Концы строк: ") + line_ends(report) + "\n";
  *text += to_cp866("Строк: ") + number(report.lines) + to_cp866(", символов (без концов строк): ");
  if (report.source_characters == report.characters) {
    *text += number(report.characters) + "\n";
  } else {
    *text += to_cp866("в исходном ") + number(report.source_characters) + to_cp866(", в результате ") +
             number(report.characters) + "\n";
  }
  if (report.unfit_count > 0) {
    *text += to_cp866("Символов, которых нет в CP866: ") + number(report.unfit_count) + "\n";
    for (int i = 0; i < report.unfit_kinds; ++i) {
      const UnfitCharacter& kind = report.unfit[i];
      *text += "  " + code_point_name(kind.code_point);
      // Must be set before emplace_back, while back() is still the part that ends in the code
      // point. The last part of the report therefore never has unicode_only text.
      parts.back().unicode_only = shown_character(kind.code_point);
      parts.emplace_back();
      text = &parts.back().cp866;
      // Length zero means that the character was dropped. Otherwise exactly stand_in_length bytes
      // are copied, without relying on a closing zero, and they are not converted, so they have to
      // be CP866 already.
      if (kind.stand_in_length == 0) {
        *text += to_cp866(" убран");
      } else {
        *text += to_cp866(" заменён на \"") + std::string(kind.stand_in, static_cast<std::size_t>(kind.stand_in_length)) +
                 "\"";
      }
      *text += ": " + number(kind.count) + times_word(kind.count) +
               to_cp866(kind.count == 1 ? ", в строке " : ", впервые в строке ") + number(kind.first_line) + "\n";
    }
    if (report.unlisted_unfit > 0) {
      *text += to_cp866("  и ещё символов других видов: ") + number(report.unlisted_unfit) + "\n";
    }
  }
  if (report.long_lines > 0 && report.lines_broken) {
    *text += to_cp866("Строк длиннее 255 символов: ") + number(report.long_lines) +
             to_cp866(", первая - строка ") + number(report.first_long_line) +
             to_cp866("; разбиты по пробелам на строки до 255 символов, все символы сохранены (строк в результате: ") +
             number(report.result_lines) + ")\n";
  } else if (report.long_lines > 0) {
    *text += to_cp866("Строк длиннее 255 символов: ") + number(report.long_lines) +
             to_cp866(", первая - строка ") + number(report.first_long_line) +
             to_cp866("; оставлены целыми (--keep-lines): huffman_coder, shannon_fano и entropy_meter читают из "
                      "строки только первые 255 символов") +
             "\n";
  }
  if (report.byte26_count > 0) {
    *text += to_cp866("Байт 26 (конец текста в DOS) в строке ") + number(report.first_byte26_line) +
             to_cp866(": программы читают текст только до него") + "\n";
  }
  return parts;
}

// The name is inserted unconverted, so the caller must pass it in CP866. Each outcome reads its
// own fields of the Report, and Outcome::converted adds nothing to the prefix.
std::string failure_line(const Report& report, std::string_view name) {
  std::string text = to_cp866("Ошибка: ");
  switch (report.outcome) {
    case Outcome::converted: break;
    case Outcome::binary:
      text += to_cp866("файл ") + std::string(name) + to_cp866(" не похож на текст: байт ") +
              byte_text(report.problem_byte) + to_cp866(" в строке ") + number(report.problem_line);
      break;
    case Outcome::invalid_utf8:
      text += to_cp866("в файле ") + std::string(name) + to_cp866(" неверная последовательность UTF-8 в строке ") +
              number(report.problem_line) + to_cp866(" (байт ") + byte_text(report.problem_byte) + ")";
      break;
    // Here problem_byte is printed in decimal, as in the other messages, so 0x98 appears as 152.
    case Outcome::not_in_code_page:
      text += to_cp866("в кодировке ") + std::string(encoding_name(report.encoding)) + to_cp866(" нет байта ") +
              byte_text(report.problem_byte) + to_cp866(" (строка ") + number(report.problem_line) + to_cp866(")");
      break;
    case Outcome::invalid_utf16:
      text += to_cp866("в файле ") + std::string(name) + to_cp866(" неверный текст ") +
              std::string(encoding_name(report.encoding)) + to_cp866(" в строке ") + number(report.problem_line);
      break;
    case Outcome::document:
      text += to_cp866("файл ") + std::string(name) + to_cp866(" не похож на текст: это документ ") +
              to_cp866(report.document == Document::word  ? "Word или OpenDocument (.docx, .odt)"
                       : report.document == Document::pdf ? "PDF"
                                                          : "RTF") +
              to_cp866(", сохраните его как текст");
      break;
    // Two encodings meet here: report.encoding is what the text is said to be in, report.given is
    // what --from asked for. The name appears plain in the sentence but passes through
    // shell_quoted inside the suggested command.
    case Outcome::contradicted:
      text += to_cp866("файл ") + std::string(name) + to_cp866(" - текст в ") +
              std::string(encoding_name(report.encoding)) + to_cp866(" (строка ") + number(report.problem_line) +
              to_cp866("), а не в ") + std::string(encoding_name(report.given)) +
              to_cp866("; запустите без --from: prepare_text ") + runtime::shell_quoted(name) +
              to_cp866(" (или добавьте --force, чтобы читать его как ") + std::string(encoding_name(report.given)) +
              ")";
      break;
    case Outcome::undetermined: {
      text += to_cp866("кодировка файла ") + std::string(name) + to_cp866(" не определена; это может быть");
      const char* separator = " ";
      // The candidates array is indexed by the numeric value of Encoding, so the two must stay in
      // step. With CP1251 and KOI8-R marked, the list reads "CP1251, KOI8-R".
      for (Encoding candidate : {Encoding::cp1251, Encoding::koi8r, Encoding::cp866}) {
        if (!report.candidates[static_cast<int>(candidate)]) continue;
        text += separator;
        text += encoding_name(candidate);
        separator = ", ";
      }
      text += to_cp866("; укажите её: --from CP1251, --from KOI8-R или --from CP866");
      break;
    }
  }
  return text;
}

}  // namespace prepare_text
