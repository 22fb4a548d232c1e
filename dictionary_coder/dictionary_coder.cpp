#include "dictionary_coder.h"

#include <cstdint>
#include <string>

#include "coded_file.h"
#include "phrase_coding.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/field_output.h"
#include "runtime/file_identity.h"

namespace dictionary_coder {

namespace {

using runtime::console_write;
using runtime::console_write_line;
using runtime::to_cp866;

struct LanguageTexts {
  const char* name_prompt;
  const char* size_prompt;
  const char* output_file;
};

LanguageTexts texts_of(TextLanguage language) {
  switch (language) {
    case TextLanguage::russian:
      return {"Имя исходного русского файла=", "Размер адаптивного словаря для русского алфавита=", "russ.txt"};
    case TextLanguage::c_language:
      return {"Имя исходного файла языка С=", "Размер адаптивного словаря для алфавита языка С=", "yazikC.txt"};
    case TextLanguage::english:
      break;
  }
  return {"Имя исходного английского файла=", "Размер адаптивного словаря для английского алфавита=", "angl.txt"};
}

// The program's one dictionary and alphabet set; every run prepares them anew.
Dictionary dictionary;
AlphabetSet alphabet;

}  // namespace

void code_text_file(TextLanguage language) {
  const LanguageTexts texts = texts_of(language);
  console_write(to_cp866(texts.name_prompt));
  const std::string input_path = runtime::text_file_path(runtime::read_name());
  runtime::TextReader input;
  if (!input.open(input_path)) {
    console_write_line(to_cp866("Файл не найден"));
    return;
  }

  console_write(to_cp866(texts.size_prompt));
  const std::int64_t size = runtime::read_whole_number();
  if (size > kDictionaryCapacity) {
    console_write_line(to_cp866("Размер словаря не должен превышать 256"));
    return;
  }
  if (size <= alphabet_size(language)) {
    console_write_line(to_cp866("Размер словаря не превышает размера алфавита. Расчет не возможен."));
    return;
  }
  const int dictionary_size = static_cast<int>(size);

  // Creating the output would empty the very text about to be coded.
  if (runtime::same_existing_file(input_path, texts.output_file)) {
    console_write_line(to_cp866("Выходной файл совпадает с исходным"));
    return;
  }
  // A file of the output's name that is no coded file of an earlier run is
  // a text of the user's: the run leaves it as it is.
  if (runtime::is_plain_file(texts.output_file) && !holds_only_code_words(texts.output_file)) {
    console_write_line(to_cp866("Файл ") + texts.output_file +
                       to_cp866(" не является кодовым файлом и не будет заменён"));
    return;
  }

  prepare_dictionary(dictionary, alphabet, language, dictionary_size);
  runtime::TextWriter output;
  output.create(texts.output_file);
  const CodingTotals totals =
      code_text(input, output, dictionary, alphabet, alphabet_size(language), dictionary_size);
  // Written out before the report: a write that fails (a full disk) ends the
  // program before a ratio could claim a coded file.
  output.close();
  input.close();

  if (totals.characters_read == 0) {
    console_write_line(to_cp866("Символов в файле нет"));
  } else {
    // Printed straight from the quotient, never stored as a real.
    const long double ratio = static_cast<long double>(totals.bits_written) /
                              static_cast<long double>(totals.characters_read) / 8 * 100;
    console_write_line(to_cp866("Коэффициент сжатия данных=") + runtime::real_field(ratio, 10, 2) + "%");
  }
  console_write_line();
}

int run_dictionary_coder() {
  code_text_file(TextLanguage::english);
  code_text_file(TextLanguage::russian);
  code_text_file(TextLanguage::c_language);
  runtime::console_write_exit_prompt(to_cp866("Для выхода нажмите Enter"));
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace dictionary_coder
