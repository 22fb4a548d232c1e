// Typed names whose bytes no case file can give a file: Cyrillic letters in
// CP866, byte 26 and byte 255. A name is taken byte for byte as typed, so
// each names the file of exactly those bytes and ".txt", for reading and for
// writing alike.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/program_run.h"

namespace {

using runtime::to_cp866;
using Files = std::map<std::string, std::string>;

// One run of one program. The test loops over a list of these, so a new case needs only a new
// entry in rows().
struct Row {
  const char* what;
  const char* program;
  // Keys are the raw bytes of the name with ".txt" added, while the answers give the same name
  // without it.
  Files files;          // the folder before the run
  // One line for each prompt, in the order the program asks. The closing empty line answers the
  // ENTER prompt where the report ends with one.
  std::string answers;
  std::string out;      // the whole standard output
  // Empty for a program that only prints or finds no file. A name here must differ from those in
  // files, or the insert in the test would drop it.
  Files written;        // the files the run adds
};

const std::string kCyrillicName = to_cp866("Пример текста");  // 8F E0 A8 AC A5 E0 ...
// In a text, byte 26 ends what the programs read, and 255 held in a signed char equals -1, the
// usual EOF. In a name both must pass as ordinary bytes.
const std::string kOddName = "x\x1A\xFF";

// The report for the text AAB, shared by both huffman_coder rows since no name is echoed in it. A
// has 2/3 and B 1/3, which gives the entropy 0.9183; three digits written for three characters of
// 8 bits give 3/24 = 12.50%.
std::string huffman_report() {
  return to_cp866(
      "Введите название файла\n"
      "Кодовая таблица:\n"
      "|--------|-----------|-----------------|-------|\n"
      "| Символ |  Частота  |      Слово      | Длина |\n"
      "|--------|-----------|-----------------|-------|\n"
      "|  \"A\"   |    0.6667 |               0 |    1  |\n"
      "|  \"B\"   |    0.3333 |               1 |    1  |\n"
      "|--------|-----------|-----------------|-------|\n"
      "\n"
      "Энтропия исходного файла=    0.9183\n"
      "Средняя длина кодового слова=    1.0000\n"
      "Средняя длина кодового слова превышает энтропиию не больше, чем на 1\n"
      "\n"
      "Неравенство Крафта-МакМиллана: 1.000<=1  -  Выполняется\n"
      "\n"
      "Введите название выходного файла\n"
      "Энтропия выходного файла=    0.9183\n"
      "Энтропии исходного и выходного файла равны\n"
      "Коэффициент сжатия данных оптимальным кодом Хаффмана=     12.50%\n"
      "\n"
      "Для выхода нажмите ENTER\n");
}

// The prompts run together because the typed line ends are input and never reach standard output.
// Two digits for the two characters of AB give 2/16 = 12.50%.
const std::string kWindowReport = to_cp866(
    "Имя исходного файла=Имя выходного файла=длина окна=Коэффициент сжатия адаптивным кодом Хаффмана=     "
    "12.50%\nДля выхода нажмите ENTER\n");

std::vector<Row> rows() {
  const std::string not_found = to_cp866("Файл не найден\n");
  // For AB, two symbols of 1/2 each give 1 bit, and the single pair AB gives 0.
  const std::string entropy_report = to_cp866(
      "Введите название файла\n"
      "Значения энтропии для одного символа:\n"
      "Максимальная энтропия=    5.2479\n"
      "Энтропия файла=    1.0000\n"
      "\n"
      "Значения энтропии для пар символов:\n"
      "Максимальная энтропия=   10.4959\n"
      "Энтропия файла=    0.0000\n"
      "Для выхода нажмите ENTER\n");
  const std::string one_symbol =
      to_cp866("Введите название файла\nВ файле встречается только 1 символ!!! - Кодирование не имеет смысла\n");
  // The size prompt appears only for the input that is found, so "none" takes no size line after
  // it. One word of 6 digits for one 8-bit character gives 75.00%. not_found is already in CP866
  // and is therefore joined outside the conversions.
  const std::string dictionary_runs =
      to_cp866("Имя исходного английского файла=") + not_found + to_cp866("Имя исходного русского файла=") +
      to_cp866("Размер адаптивного словаря для русского алфавита=Коэффициент сжатия данных=     75.00%\n\n") +
      to_cp866("Имя исходного файла языка С=") + not_found + to_cp866("Для выхода нажмите Enter\n");
  return {
      {"a CP866 Cyrillic name", "entropy_meter", {{kCyrillicName + ".txt", "AB\r\n"}}, kCyrillicName + "\n\n",
       entropy_report, {}},
      {"bytes 26 and 255", "entropy_meter", {{kOddName + ".txt", "AB\r\n"}}, kOddName + "\n\n", entropy_report, {}},
      {"the CP866 bytes of a name are not its UTF-8 bytes", "entropy_meter", {{"Пример текста.txt", "AB\r\n"}},
       kCyrillicName + "\n\n", to_cp866("Введите название файла\n") + not_found + not_found, {}},
      {"bytes 26 and 255", "shannon_fano", {{kOddName + ".txt", "AAA\r\n"}}, kOddName + "\n\n", one_symbol, {}},
      {"a CP866 Cyrillic name in and out", "huffman_coder", {{kCyrillicName + ".txt", "AAB\r\n"}},
       kCyrillicName + "\n" + kCyrillicName + " 2\n\n", huffman_report(), {{kCyrillicName + " 2.txt", "0 0 1 \r\n"}}},
      {"bytes 26 and 255 in and out", "huffman_coder", {{kOddName + ".txt", "AAB\r\n"}},
       kOddName + "\n" + kOddName + "2\n\n", huffman_report(), {{kOddName + "2.txt", "0 0 1 \r\n"}}},
      {"a CP866 Cyrillic name in, bytes 26 and 255 out", "window_coder", {{kCyrillicName + ".txt", "AB\r\n"}},
       kCyrillicName + "\n" + kOddName + "\n1\n\n", kWindowReport, {{kOddName + ".txt", "0 1 "}}},
      {"bytes 26 and 255 as the Russian input", "dictionary_coder", {{kOddName + ".txt", to_cp866("Я\r\n")}},
       "none\n" + kOddName + "\n64\nnone\n\n", dictionary_runs, {{"russ.txt", "\r\n011111"}}},
  };
}

TEST(TypedNames, NameTheFileOfTheirBytes) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.program) + ": " + row.what);
    test_support::RunOptions options;
    options.files = row.files;
    options.input = row.answers;
    const test_support::ProgramRun run = test_support::run_program(test_support::program_path(row.program), options);
    EXPECT_EQ(test_support::printable(run.out), test_support::printable(row.out));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    // The whole folder is compared, so a changed input or a stray file under a mangled name fails
    // as well as a missing output.
    Files left = row.files;
    left.insert(row.written.begin(), row.written.end());
    EXPECT_EQ(run.files, left);
  }
}

}  // namespace
