/*
 * Judges a text by converting it and discarding the result: check_form runs prepare and derives
 * its flags from the Report, adding its own search for an early byte 26. in_form then reads those
 * flags, and check_report words them in CP866, so the verdict and the message rest on one
 * FormCheck. A text that cannot be converted leaves check_form early with the other flags at their
 * defaults.
 */
#include "form_check.h"

#include "report_text.h"
#include "runtime/cp866.h"

namespace prepare_text {

namespace {

using runtime::to_cp866;

std::string number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

FormCheck check_form(std::string_view source) {
  FormCheck check;
  Options options;
  // Long lines are counted whether or not they are broken, so this only spares breaking a result
  // that is thrown away.
  options.keep_lines = true;
  std::string ignored;
  check.report = prepare(source, options, ignored);
  if (check.report.outcome == Outcome::undetermined) {
    // Too few letters to tell the code page: the programs read any bytes, so
    // the text is taken for what they expect, and its other faults still count.
    check.single_byte_unknown = true;
    // This second pass cannot end as contradicted: undetermined arises only when the text has
    // bytes that break UTF-8, and the contradiction test needs none.
    options.from_given = true;
    options.from = Encoding::cp866;
    check.report = prepare(source, options, ignored);
  }
  const Report& report = check.report;
  if (report.outcome != Outcome::converted) {
    // fixable stays false here, so check_report gives the reason and offers no command.
    check.readable = false;
    return check;
  }
  // ASCII passes as well, since its bytes mean the same in CP866.
  check.encoding_wrong = report.encoding != Encoding::ascii && report.encoding != Encoding::cp866;
  check.line_ends_wrong = report.lf_ends > 0 || report.cr_ends > 0;
  // In UTF-16 a byte 26 may be half of a letter (К is U+041A), so the raw bytes are searched only
  // when they already are CP866 or ASCII.
  if (!check.encoding_wrong) {
    // A byte 26 ends the text for the programs; with nothing but line ends
    // (and end marks) after it, it is the DOS end mark and ends nothing early.
    const std::size_t mark = source.find('\x1A');
    if (mark != std::string_view::npos &&
        source.find_first_not_of(std::string_view("\r\n\x1A", 3), mark) != std::string_view::npos) {
      check.early_byte26_line = line_of(source, mark);
    }
  }
  // Conversion mends the encoding, line ends and long lines, but has no step that removes a byte
  // 26 from the middle.
  check.fixable = check.early_byte26_line == 0;
  return check;
}

// Both names are appended unconverted, so the caller must pass them in CP866.
std::string check_report(const FormCheck& check, std::string_view name, std::string_view typed) {
  const Report& report = check.report;
  if (in_form(check)) {
    return to_cp866("Файл ") + std::string(name) +
           to_cp866(" - в форме программ: CP866, концы строк CR LF, строки до 255 символов\n");
  }
  std::string text = to_cp866("Файл ") + std::string(name) + to_cp866(" - не в форме программ:\n");
  if (!check.readable) {
    std::string why = failure_line(report, name);
    const std::string prefix = to_cp866("Ошибка: ");
    // The heading already says that something is wrong, so the reason goes under it without its
    // own error prefix.
    if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
    return text + "  " + why + "\n";
  }
  if (check.encoding_wrong) {
    text += to_cp866("  кодировка ") + std::string(encoding_name(report.encoding));
    if (report.encoding_detected) text += to_cp866(" (по оценке детектора)");
    text += to_cp866(", а нужна CP866");
    // Zero when all characters are ASCII, as in a UTF-16 text of English words; there is then no
    // line to name.
    if (report.first_non_ascii_line > 0) {
      text += to_cp866("; первый символ не из ASCII - в строке ") + number(report.first_non_ascii_line);
    }
    text += "\n";
  }
  if (check.line_ends_wrong) {
    text += to_cp866("  концы строк: ");
    // Each count brings its own trailing comma, so any mix reads on into the closing words, which
    // name the needed ends.
    if (report.crlf_ends > 0) text += "CR LF - " + number(report.crlf_ends) + ", ";
    if (report.lf_ends > 0) text += "LF - " + number(report.lf_ends) + ", ";
    if (report.cr_ends > 0) text += "CR - " + number(report.cr_ends) + ", ";
    text += to_cp866("а нужны CR LF; первый другой - в конце строки ") + number(report.first_other_end_line) + "\n";
  }
  // Length is measured after conversion: 253 letters and one "…", which becomes three dots, make
  // 256 and count as long.
  if (report.long_lines > 0) {
    text += to_cp866("  строк длиннее 255 символов: ") + number(report.long_lines) + to_cp866(", первая - строка ") +
            number(report.first_long_line) +
            to_cp866("; huffman_coder, shannon_fano и entropy_meter читают из строки только первые 255 символов\n");
  }
  if (check.early_byte26_line > 0) {
    text += to_cp866("  байт 26 (конец текста в DOS) в строке ") + number(check.early_byte26_line) +
            to_cp866(": программы читают текст только до него; уберите его в редакторе\n");
  }
  if (check.fixable) {
    text += to_cp866("Исправить: prepare_text ");
    // Without it the suggested command would stop as undetermined, just as the first pass of
    // check_form did.
    if (check.single_byte_unknown) text += "--from CP866 ";
    text += std::string(typed) + "\n";
  }
  return text;
}

}  // namespace prepare_text
