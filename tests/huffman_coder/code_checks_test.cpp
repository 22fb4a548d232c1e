// The verdicts of the code checks that no text can reach through the coder:
// a Huffman code's plain mean length is never below the entropy, its
// Kraft-McMillan sum never above 1, and an entropy just below a whole number
// is needed to tell H + 1 formed for the comparison from H + 1 stored.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "coding_core/code_table.h"
#include "runtime/console.h"
#include "runtime/cp866.h"

namespace {

using runtime::to_cp866;

// What print_code_checks writes to standard output.
std::string code_checks_output(long double entropy, long double mean, long double kraft) {
  runtime::console_flush();
  std::FILE* capture = std::tmpfile();
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(::fileno(capture), STDOUT_FILENO);
  coding_core::print_code_checks(entropy, mean, kraft);
  runtime::console_flush();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::string bytes;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) bytes += static_cast<char>(c);
  std::fclose(capture);
  return bytes;
}

struct ChecksCase {
  const char* what;
  long double entropy;
  long double mean;
  long double kraft;
  const char* lines;  // UTF-8, every line ended by "\n"
};

TEST(CodeChecks, VerdictsBeyondTheReachOfAHuffmanCode) {
  const long double just_below_one = 1 - std::ldexp(1.0L, -40);  // a real; stored, H + 1 would round to 2
  const ChecksCase cases[] = {
      {"mean below the entropy", 2.5L, 2, 1,
       "Энтропия исходного файла=    2.5000\n"
       "Средняя длина кодового слова=    2.0000\n"
       "Энтропия превышает среднюю длину кодового слова\n\n"
       "Неравенство Крафта-МакМиллана: 1.000<=1  -  Выполняется\n\n"},
      {"a Kraft-McMillan sum above 1", 1, 1, 1.25L,
       "Энтропия исходного файла=    1.0000\n"
       "Средняя длина кодового слова=    1.0000\n"
       "Энтропия и средняя длина кодового слова равны\n\n"
       "Неравенство Крафта-МакМиллана: 1.250<=1  -  НЕ выполняется\n\n"},
      {"mean exactly H + 1", 1, 2, 1,
       "Энтропия исходного файла=    1.0000\n"
       "Средняя длина кодового слова=    2.0000\n"
       "Средняя длина кодового слова превышает энтропиию не больше, чем на 1\n\n"
       "Неравенство Крафта-МакМиллана: 1.000<=1  -  Выполняется\n\n"},
      {"mean above an H + 1 that is not rounded", just_below_one, 2, 1,
       "Энтропия исходного файла=    1.0000\n"
       "Средняя длина кодового слова=    2.0000\n"
       "Средняя длина кодового слова превышает энтропию больше, чем на 1\n\n"
       "Неравенство Крафта-МакМиллана: 1.000<=1  -  Выполняется\n\n"},
  };
  for (const ChecksCase& c : cases) {
    EXPECT_EQ(code_checks_output(c.entropy, c.mean, c.kraft), to_cp866(c.lines)) << c.what;
  }
}

}  // namespace
