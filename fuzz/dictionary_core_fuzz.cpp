// The dictionary coder's core in process: the first byte chooses the
// language, the second the dictionary size (from the alphabet's size + 1 to
// 256), the rest is the input file. The program's coder must code it exactly
// as the plain reference walk does (tests/dictionary_coder/reference_walk.h),
// and its coded file must decode back to the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dictionary.h"
#include "core_target.h"
#include "phrase_coding.h"
#include "reference_walk.h"
#include "robustness/decoders.h"
#include "runtime/dos_text.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

using dictionary_coder::TextLanguage;
using dictionary_reference::CodedText;

// One folder for the fuzzer's whole process, removed at its end.
struct Folder {
  Folder() : path(test_support::make_temp_folder()) {}
  ~Folder() { test_support::remove_tree(path); }
  std::string path;
};

CodedText program_code(const std::string& text, TextLanguage language, int dictionary_size) {
  static const Folder folder;
  static const auto dictionary = std::make_unique<dictionary_coder::Dictionary>();
  const std::string input_path = folder.path + "/in.txt";
  const std::string output_path = folder.path + "/out.txt";
  test_support::write_file(input_path, text);
  dictionary_coder::AlphabetSet alphabet;
  dictionary_coder::prepare_dictionary(*dictionary, alphabet, language, dictionary_size);
  runtime::TextReader input;
  if (!input.open(input_path)) std::abort();
  runtime::TextWriter output;
  output.create(output_path);
  const dictionary_coder::CodingTotals totals = dictionary_coder::code_text(
      input, output, *dictionary, alphabet, dictionary_coder::alphabet_size(language), dictionary_size);
  input.close();
  output.close();
  return {test_support::read_file(output_path), totals.characters_read, totals.bits_written};
}

[[noreturn]] void fail(const std::string& why, const std::string& text, int language, int size) {
  std::fprintf(stderr, "language %d, size %d, text %s:\n%s\n", language, size,
               test_support::printable(text.substr(0, 400)).c_str(), why.c_str());
  std::abort();
}

}  // namespace

// Long enough for phrases that grow to their 120-character cut, which takes
// some 7300 characters of one letter. The seeds are short: libFuzzer lets
// its inputs grow from their length, and a run of a few hundred characters
// takes a fraction of the time of one of thousands.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_support::prepare_core_target(argc, argv, 8192);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const TextLanguage languages[] = {TextLanguage::english, TextLanguage::russian, TextLanguage::c_language};
  const robustness::Language decoded_languages[] = {robustness::Language::english, robustness::Language::russian,
                                                    robustness::Language::c_language};
  const int which = data[0] % 3;
  const TextLanguage language = languages[which];
  const int first_free = dictionary_coder::alphabet_size(language) + 1;
  const int dictionary_size = first_free + data[1] % (dictionary_coder::kDictionaryCapacity - first_free + 1);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  const CodedText expected = dictionary_reference::reference_code(text, language, dictionary_size);
  const CodedText coded = program_code(text, language, dictionary_size);
  if (coded.file != expected.file) {
    fail("coded as\n" + test_support::printable(coded.file.substr(0, 400)) + "\nwhere the reference codes\n" +
             test_support::printable(expected.file.substr(0, 400)),
         text, which, dictionary_size);
  }
  if (coded.characters_read != expected.characters_read || coded.bits_written != expected.bits_written) {
    fail("the counters differ from the reference's", text, which, dictionary_size);
  }
  const std::string wrong = robustness::dictionary_mismatch(text, decoded_languages[which], dictionary_size, coded.file);
  if (!wrong.empty()) fail("the coded file does not decode: " + wrong, text, which, dictionary_size);
  return 0;
}
