// prepare_text SOURCE [TARGET]: turns a user's own text into the form the
// five programs read. The work on the bytes is in prepare.cpp; here are the
// arguments, the files and the messages.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form_check.h"
#include "prepare.h"
#include "report_text.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/error_reason.h"
#include "runtime/program_start.h"
#include "runtime/shell_quote.h"
#include "runtime/whole_file.h"
#include "target_name.h"

#ifndef PREPARE_TEXT_VERSION
// Used when the build defines no version. It must be a string literal, because run joins it to the
// program's name by literal concatenation.
#define PREPARE_TEXT_VERSION "0"
#endif

namespace {

using runtime::to_cp866;

// Covers both a failed run and a --check verdict of "not in form"; a wrong command line has its
// own code, so a calling script can tell them apart.
constexpr int kFailure = 1;
constexpr int kBadUsage = 2;

// What parse found. `names` counts the file names given, and run goes by it rather than by empty
// strings, so an empty TARGET typed as "" still counts as given.
struct Arguments {
  bool help = false;
  bool version = false;
  bool force = false;
  bool check = false;
  prepare_text::Options options;
  std::string source;
  std::string target;
  int names = 0;
};

// Names and every other word here are in the command line's form
// (command_line.h: UTF-8 on Windows, the system's bytes elsewhere); they turn
// into CP866 only on their way into a message.
std::string shown(std::string_view name) { return runtime::argument_name_for(runtime::Stream::error, name); }
// The counterpart of shown for messages on standard output; the two streams may go to different
// places, so each name is prepared for the stream it is printed on.
std::string shown_on_output(std::string_view name) {
  return runtime::argument_name_for(runtime::Stream::output, name);
}

// Flushes the console before writing the error, so that earlier output is not left behind it.
// Returns `status` unchanged, which lets callers end with "return fail(...)".
int fail(int status, const std::string& cp866_line) {
  runtime::console_flush();
  runtime::console_write_error(cp866_line + "\n");
  return status;
}

// The reason is a phrase without a full stop or line end, since the pointer to --help is joined to
// it with a semicolon.
int bad_usage(const std::string& cp866_why) {
  return fail(kBadUsage, to_cp866("Ошибка: ") + cp866_why + to_cp866("; справка: prepare_text --help"));
}

// Reads the arguments; an empty string back means they are fine, else it is
// the reason they are not.
std::string parse(const std::vector<std::string>& words, Arguments& arguments) {
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view argument = words[i];
    // A lone "-" or an empty word is not an option and goes on to be taken as a file name.
    if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        options_ended = true;
      } else if (argument == "--help" || argument == "-h") {
        arguments.help = true;
      } else if (argument == "--version") {
        arguments.version = true;
      } else if (argument == "--force" || argument == "-f") {
        arguments.force = true;
        // One switch sets two permissions: replacing an existing target, and reading by --from
        // against the evidence of the text. It may stand before or after --from, as both only fill
        // in fields here.
        arguments.options.trust_from = true;
      } else if (argument == "--keep-lines") {
        arguments.options.keep_lines = true;
      } else if (argument == "--check") {
        arguments.check = true;
      } else if (argument == "--from" || argument.substr(0, 7) == "--from=") {
        std::string_view value;
        if (argument == "--from") {
          if (i + 1 == words.size()) return to_cp866("после --from нужна кодировка");
          // The next word is taken whatever it looks like, so "--from --check" looks up "--check"
          // as an encoding and is refused as unknown.
          value = words[++i];
        } else {
          // Seven is the length of "--from=": "--from=KOI8-R" leaves "KOI8-R".
          value = argument.substr(7);
        }
        const auto encoding = prepare_text::encoding_named(value);
        if (!encoding) {
          return to_cp866("неизвестная кодировка ") + shown(value) +
                 to_cp866(" (известны UTF-8, UTF-16LE, UTF-16BE, CP1251, KOI8-R, CP866)");
        }
        // A repeated --from replaces the earlier one.
        arguments.options.from_given = true;
        arguments.options.from = *encoding;
      } else {
        return to_cp866("неизвестный параметр ") + shown(argument);
      }
      // Options may stand before, between or after the names, until "--" ends them.
      continue;
    }
    // The count rises only after both tests, so the first name meets 0 and the second 1; a third
    // brings it to 3 and is refused.
    if (arguments.names == 0) arguments.source = argument;
    if (arguments.names == 1) arguments.target = argument;
    if (++arguments.names > 2) return to_cp866("лишнее имя ") + shown(argument);
  }
  // Help and version need no file, but a bad option beside them has already been refused in the
  // loop.
  if (!arguments.help && !arguments.version && arguments.names == 0) return to_cp866("не указан исходный файл");
  if (arguments.check && arguments.names > 1) return to_cp866("после --check нужно одно имя");
  return {};
}

// The encodings, the limit of 255, the _866.txt ending and the exit codes are written out here by
// hand, so a change to any of them in the code needs the same change in this text.
void print_help() {
  runtime::console_write(to_cp866(
      "prepare_text - готовит свой текст для программ набора: кодировка CP866, концы строк CR LF\n"
      "\n"
      "Запуск: prepare_text [--from КОДИРОВКА] [--keep-lines] [--force] ИСХОДНЫЙ [ЦЕЛЕВОЙ]\n"
      "        prepare_text --check ФАЙЛ\n"
      "\n"
      "  ИСХОДНЫЙ    текст в UTF-8 (с меткой BOM или без), UTF-16 (\"Юникод\" Блокнота\n"
      "              и Word, с меткой или без), CP1251, KOI8-R или CP866,\n"
      "              с концами строк LF, CR LF или CR\n"
      "  ЦЕЛЕВОЙ     куда записать результат; по умолчанию имя исходного с окончанием\n"
      "              _866.txt (rasskaz.txt -> rasskaz_866.txt)\n"
      "  --from КОДИРОВКА\n"
      "              кодировка исходного: UTF-8, UTF-16LE, UTF-16BE, CP1251, KOI8-R\n"
      "              или CP866; UTF-8 и UTF-16 распознаются сами, однобайтовую\n"
      "              кодировку без --from определяет детектор по частым буквам, а\n"
      "              если текст для него слишком короткий или смешанный, программа\n"
      "              просит --from; --from, которому текст противоречит (UTF-8 с\n"
      "              --from CP1251), отвергается, если нет --force\n"
      "  --keep-lines\n"
      "              не разбивать строки длиннее 255 символов; без него такая строка\n"
      "              (абзац из Word или с веб-страницы) разбивается после пробела на\n"
      "              строки до 255 символов, все символы сохраняются\n"
      "  --force     заменить существующий ЦЕЛЕВОЙ файл (исходный не заменяется никогда)\n"
      "              и читать текст в кодировке --from, даже если он ей противоречит\n"
      "  --check ФАЙЛ\n"
      "              только проверить, в форме ли программ ФАЙЛ (CP866, концы строк\n"
      "              CR LF, строки до 255 символов, нет байта 26 до конца), ничего не\n"
      "              меняя; если нет - что не так, где впервые и команда исправления\n"
      "  --help      эта справка\n"
      "  --version   версия\n"
      "\n"
      "Символы, которых нет в CP866, заменяются по таблице набора, одной везде:\n"
      "кавычки - знаком \", тире - знаком -, многоточие - тремя точками, буквы со\n"
      "знаками - простыми, остальное - знаком \"?\"; программа сообщает, сколько их\n"
      "и где они впервые встретились. Так же они заменяются в имени результата по\n"
      "умолчанию (вместо \"?\" и знаков, которых не допускает Windows, - \"_\").\n"
      "Программы набора дописывают к введённому имени .txt: для rasskaz_866.txt\n"
      "вводите rasskaz_866.\n"
      "\n"
      "Код выхода: 0 - файл записан (с --check: файл в форме программ), 1 - ошибка\n"
      "(с --check: файл не в форме программ), 2 - неверный запуск.\n"));
}

// --check: the verdict on standard output, whatever it is, since it is the
// answer asked for; 0 when the text is in the programs' form, else 1.
int check(const std::string& source) {
  std::string text;
  int error = 0;
  // An unreadable file is reported on the error stream and gives no verdict, though the exit code
  // is the same 1.
  if (!runtime::read_whole_file(source, text, error)) {
    return fail(kFailure, to_cp866("Ошибка: не удаётся прочитать файл ") + shown(source) + ": " +
                              runtime::error_reason(error));
  }
  const prepare_text::FormCheck verdict = prepare_text::check_form(text);
  // The name goes in twice: plain for the sentences, and quoted for the command that the user may
  // copy into a shell.
  runtime::console_write(
      prepare_text::check_report(verdict, shown_on_output(source), runtime::shell_quoted(shown_on_output(source))));
  return prepare_text::in_form(verdict) ? 0 : kFailure;
}

bool ends_with_txt(const std::string& name) {
  // The length test comes first because size() - 4 would wrap around for a shorter name. run
  // relies on it too when it cuts four characters off.
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
}

// A path as Explorer's "Копировать как путь" gives it, or as dropping a
// file into the window types it: in quotes, perhaps with blanks around.
std::string unquoted(std::string_view typed) {
  const auto first = typed.find_first_not_of(" \t");
  // Nothing but blanks counts as no name at all.
  if (first == std::string_view::npos) return {};
  typed = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  // Blanks go first, then one pair of quotes: blanks around "C:\my text.txt" in quotes are dropped
  // and the space inside stays. Requiring two characters keeps a lone quote from being taken for
  // both ends of a pair.
  if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') typed = typed.substr(1, typed.size() - 2);
  return std::string(typed);
}

// Started by a double click there is no command line to give the file in,
// so the name is asked for; elsewhere a missing name stays a usage error.
std::vector<std::string> asked_for_if_missing(std::vector<std::string> words) {
  // Any word on the command line, even just an option, means that nothing is asked.
  if (!words.empty() || !runtime::console_of_its_own()) return words;
  runtime::console_write_line(to_cp866("Введите имя файла с текстом (можно перетащить файл в это окно) и нажмите Enter"));
  std::string name = unquoted(runtime::read_typed_argument());
  // A typed name is a name, even one that begins with "-".
  if (!name.empty()) words = {"--", std::move(name)};
  return words;
}

// Carries out one run and returns the exit code. The checks that can refuse all come before the
// write, so a refused run creates and changes no file.
int run(std::vector<std::string> words) {
  words = asked_for_if_missing(std::move(words));
  Arguments arguments;
  if (const std::string why = parse(words, arguments); !why.empty()) return bad_usage(why);
  // Help wins over version when both are given, and either one wins over any file names.
  if (arguments.help) {
    print_help();
    return 0;
  }
  if (arguments.version) {
    runtime::console_write_line("prepare_text " PREPARE_TEXT_VERSION);
    return 0;
  }
  const std::string& source = arguments.source;
  // Leaves before a target name is worked out, since a check writes nothing.
  if (arguments.check) return check(source);
  // A target given by the user is taken as typed; the default name is derived from the source only
  // when there is none.
  const prepare_text::TargetName default_target =
      arguments.names == 2 ? prepare_text::TargetName{} : prepare_text::default_target_name(source);
  const std::string target = arguments.names == 2 ? arguments.target : default_target.name;

  std::string text;
  int error = 0;
  if (!runtime::read_whole_file(source, text, error)) {
    return fail(kFailure, to_cp866("Ошибка: не удаётся прочитать файл ") + shown(source) + ": " +
                              runtime::error_reason(error));
  }
  // Equal spelling is caught by the comparison, and different spellings of one existing file, such
  // as a.txt and ./a.txt, are left to the second test. It stands before the --force test, so
  // --force cannot lift it.
  if (target == source || runtime::same_existing_named_file(source, target)) {
    return fail(kFailure, to_cp866("Ошибка: ") + shown(target) +
                              to_cp866(" - это исходный файл, он не заменяется; укажите другое имя"));
  }
  const runtime::PathKind kind = runtime::path_kind(target);
  // Only an existing regular file needs --force. A device passes, and a target that cannot be
  // written is reported by the write below.
  if (kind == runtime::PathKind::regular_file && !arguments.force) {
    return fail(kFailure, to_cp866("Ошибка: файл ") + shown(target) +
                              to_cp866(" уже есть; чтобы заменить его, добавьте --force"));
  }

  std::string cp866;
  // The whole result is built in memory first, so a text that fails to convert leaves no
  // half-written target.
  const prepare_text::Report report = prepare_text::prepare(text, arguments.options, cp866);
  if (report.outcome != prepare_text::Outcome::converted) {
    return fail(kFailure, prepare_text::failure_line(report, shown(source)));
  }
  // The rule is handed to the write as well, because a file may appear under that name after
  // path_kind looked.
  const auto overwrite = arguments.force ? runtime::Overwrite::allowed : runtime::Overwrite::never;
  if (!runtime::write_whole_file(target, cp866, overwrite, error)) {
    return fail(kFailure, to_cp866("Ошибка: не удаётся записать файл ") + shown(target) + ": " +
                              runtime::error_reason(error, runtime::FileAction::writing));
  }

  // Reached only after a successful write, so these messages never speak of a file that was not
  // written.
  runtime::console_write(to_cp866("Файл ") + shown_on_output(source) + "\n");
  // Each part has a CP866 piece and a Unicode piece, which go out by different calls; writing them
  // in turn keeps the sentence in order.
  for (const prepare_text::ReportPart& part : prepare_text::report_parts(report)) {
    runtime::console_write(part.cp866);
    runtime::console_write_unicode(part.unicode_only);
  }
  // A device has no file name to type into the programs later, so the advice about names is left
  // out.
  if (kind == runtime::PathKind::device) {
    runtime::console_write(to_cp866("Записано в ") + shown_on_output(target) + to_cp866(" (CP866, концы строк CR LF)\n"));
  } else {
    runtime::console_write(to_cp866("Записан файл ") + shown_on_output(target) + to_cp866(" (CP866, концы строк CR LF)\n"));
    if (default_target.changed) {
      // The second half of the sentence depends on made_safe: only then were some characters
      // replaced by "_" as well.
      runtime::console_write(to_cp866("Имя изменено: символы, которых нет в CP866, заменены, как в тексте") +
                             to_cp866(default_target.made_safe ? ", или на \"_\"\n" : "\n"));
    }
    if (ends_with_txt(target)) {
      // rasskaz_866.txt loses its last four characters and is shown as rasskaz_866. The cut is
      // made on the name as typed, before it is turned into its displayed form.
      runtime::console_write(to_cp866("В программах вводите имя ") +
                             shown_on_output(target.substr(0, target.size() - 4)) + "\n");
    } else {
      // Only a warning: the file has been written, so the exit code is still 0.
      runtime::console_write(
          to_cp866("Внимание: программы дописывают к введённому имени .txt, поэтому этот файл они не откроют\n"));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Kept ahead of everything else, before the arguments are read and before any output.
  runtime::start_program();
  return run(runtime::command_line_arguments(argc, argv));
}
