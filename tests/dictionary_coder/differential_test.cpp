// The coder against the reference coder (reference_walk.h), which compares
// the current phrase with every entry 1..D and takes the highest equal one, on
// generated texts of every kind and many dictionary sizes in each language:
// the coded files must be equal byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary.h"
#include "phrase_coding.h"
#include "reference_walk.h"
#include "runtime/dos_text.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/text_model.h"

namespace dictionary_coder {
namespace {

using dictionary_reference::CodedText;
using dictionary_reference::reference_code;

class FastCoder {
 public:
  FastCoder() : folder_(test_support::make_temp_folder()), dictionary_(std::make_unique<Dictionary>()) {}
  ~FastCoder() { test_support::remove_tree(folder_); }

  CodedText code(const std::string& text, TextLanguage language, int dictionary_size) {
    const std::string input_path = folder_ + "/in.txt";
    const std::string output_path = folder_ + "/out.txt";
    test_support::write_file(input_path, text);
    AlphabetSet alphabet;
    prepare_dictionary(*dictionary_, alphabet, language, dictionary_size);
    runtime::TextReader input;
    EXPECT_TRUE(input.open(input_path));
    runtime::TextWriter output;
    output.create(output_path);
    const CodingTotals totals =
        code_text(input, output, *dictionary_, alphabet, alphabet_size(language), dictionary_size);
    output.close();
    return {test_support::read_file(output_path), totals.characters_read, totals.bits_written};
  }

 private:
  std::string folder_;
  std::unique_ptr<Dictionary> dictionary_;
};

// A text of one of several kinds: few characters or any byte, runs of one
// character, and line ends of every form, with now and then a byte 26 that
// ends the text early. One kind is mostly one character, in runs long enough
// for phrases to reach their 120-character cut and for several entries to
// hold that one longest phrase (a phrase of 120 takes some 7300 characters of
// the run to grow); between the runs other characters replace some of them.
struct GeneratedText {
  std::string text;
  bool long_runs = false;
};

GeneratedText generated_text(std::mt19937& random, TextLanguage language) {
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string pool;
  switch (below(4)) {
    case 0:
      pool = "AB";
      break;
    case 1:
      pool = language == TextLanguage::russian ? "\x80\x81\xA0 " : "ABCab .";
      break;
    case 2:
      for (int i = 0; i < 12; ++i) pool += static_cast<char>(32 + below(96));
      break;
    default:
      for (int code = 0; code < 256; ++code) {
        if (code != 26 && code != 13) pool += static_cast<char>(code);
      }
  }
  const auto any = [&] { return pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))]; };
  std::string text;
  if (below(3) == 0) {
    const char main_char = any();
    text.assign(static_cast<std::size_t>(7300 + below(1000)), main_char);
    for (int run = below(16); run >= 0; --run) {
      for (int other = below(40); other >= 0; --other) text += any();
      if (below(2) == 0) text += "\r\n";
      text.append(static_cast<std::size_t>(100 + below(4000)), main_char);
    }
    return {text, true};
  }
  const int run_chance = below(3) == 0 ? 0 : 1 + below(30);  // in hundredths
  const int line_chance = below(3) == 0 ? 0 : 1 + below(5);  // in hundredths
  const int length = below(8) == 0 ? 4000 + below(8000) : below(1500);
  while (static_cast<int>(text.size()) < length) {
    const int roll = below(100);
    if (roll < run_chance) {
      text.append(static_cast<std::size_t>(1 + below(400)), any());
    } else if (roll < run_chance + line_chance) {
      static const char* const kLineEnds[] = {"\r\n", "\r", "\n", "\r\n\r\n", "\r\r\n"};
      text += kLineEnds[below(5)];
    } else {
      text += any();
    }
  }
  if (below(20) == 0) text.insert(text.begin() + below(static_cast<int>(text.size()) + 1), '\x1A');
  return {text, false};
}

// The single free entry, two, a random size and the largest; for long runs a
// size that just holds the chain of phrases growing to 120 characters (where
// the replacement keeps catching up with the longest phrases) and a larger
// one.
std::vector<int> dictionary_sizes(std::mt19937& random, TextLanguage language, bool long_runs) {
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int first_free = alphabet_size(language) + 1;
  const int chain = first_free + kPhraseCapacity - 1;
  if (long_runs) return {chain + below(30)};
  return {first_free, first_free + 1, first_free + 2 + below(256 - first_free - 2), 256};
}

TEST(DictionaryCoder, FastCoderCodesExactlyAsTheReference) {
  FastCoder fast;
  const TextLanguage languages[] = {TextLanguage::english, TextLanguage::russian, TextLanguage::c_language};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    for (const TextLanguage language : languages) {
      const auto [text, long_runs] = generated_text(random, language);
      for (const int size : dictionary_sizes(random, language, long_runs)) {
        const CodedText want = reference_code(text, language, size);
        const CodedText got = fast.code(text, language, size);
        ASSERT_TRUE(got.file == want.file && got.characters_read == want.characters_read &&
                    got.bits_written == want.bits_written)
            << "seed " << seed << ", language " << static_cast<int>(language) << ", D = " << size
            << ", text of " << text.size() << " bytes: coded files of " << got.file.size() << " and "
            << want.file.size() << " bytes, " << got.bits_written << " and " << want.bits_written << " bits";
      }
    }
  }
}

// Line ends where the reader's buffer of 64 KiB ends and the next begins:
// the coder reads the text a buffer at a time, and a carriage return at the
// end of one with its line feed at the start of the next is one line end.
TEST(DictionaryCoder, LineEndsAcrossTheReadersBufferCodeAsTheReference) {
  const struct {
    const char* name;
    const char* tail;  // what follows the first `at` bytes
  } cases[] = {
      {"CR LF", "\r\nAB\r\nC"},
      {"CR alone", "\rAB"},
      {"CR then the end of the text", "\r\x1A\nAB"},
      {"a bare LF", "\nAB"},
      {"CR CR LF", "\r\r\nAB"},
  };
  FastCoder fast;
  std::mt19937 random(27);
  std::string body;
  for (int k = 0; k < (1 << 17); ++k) body += "AB .a,"[random() % 6];
  for (const auto& c : cases) {
    for (const std::size_t at : {65534, 65535, 65536, 131071}) {
      const std::string text = body.substr(0, at) + c.tail;
      const CodedText want = reference_code(text, TextLanguage::english, 100);
      const CodedText got = fast.code(text, TextLanguage::english, 100);
      EXPECT_TRUE(got.file == want.file && got.characters_read == want.characters_read &&
                  got.bits_written == want.bits_written)
          << c.name << " after " << at << " bytes";
    }
  }
}

}  // namespace
}  // namespace dictionary_coder
