#include "reference_walk.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "support/text_model.h"

namespace dictionary_reference {

using namespace dictionary_coder;

CodedText reference_code(const std::string& text, TextLanguage language, int dictionary_size) {
  auto dictionary = std::make_unique<Dictionary>();
  AlphabetSet alphabet;
  prepare_dictionary(*dictionary, alphabet, language, dictionary_size);
  // The entries in the order they take the phrases that do not fit, one
  // round of it: up from the first free entry to D, then down again, each
  // end entry twice in a row (first free f, D): f, f+1, .., D, D, D-1, .., f.
  std::vector<int> round;
  for (int k = alphabet_size(language) + 1; k <= dictionary_size; ++k) round.push_back(k);
  const std::vector<int> down(round.rbegin(), round.rend());
  round.insert(round.end(), down.begin(), down.end());
  std::size_t phrases_stored = 0;

  CodedText coded;
  std::string phrase;
  std::string pending;
  const DictionaryEntry* const entry = dictionary->entry;
  // Compared byte by byte and not by memcmp: under libFuzzer every memcmp of
  // the process is traced for the fuzzer, and these hundreds a character
  // would cost more than the coding and tell it nothing of the program.
  const auto same_bytes = [](const auto* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<char>(a[i]) != b[i]) return false;
    }
    return true;
  };
  const auto highest_equal = [&] {
    const int length = static_cast<int>(phrase.size());
    int equal = 0;
    for (int k = 1; k <= dictionary_size; ++k) {
      if (entry[k].phrase.size() == length && same_bytes(entry[k].phrase.data(), phrase.data(), phrase.size())) {
        equal = k;
      }
    }
    return equal;
  };
  const auto code_char = [&](unsigned char raw) {
    const unsigned char c = normalize_char(raw, alphabet);
    ++coded.characters_read;
    phrase += static_cast<char>(c);
    if (const int equal = highest_equal(); equal != 0) {
      pending = entry[equal].code_word.view();
      return;
    }
    coded.file += pending;
    coded.bits_written += static_cast<std::int64_t>(pending.size());
    dictionary->entry[round[phrases_stored++ % round.size()]].phrase.assign(phrase);
    phrase = std::string(1, static_cast<char>(c));
    pending = entry[highest_equal()].code_word.view();
  };

  // The current phrase runs on across a line end; only the output breaks.
  for (const std::string& line : test_support::dos_lines(text)) {
    for (const char c : line) code_char(static_cast<unsigned char>(c));
    coded.file += "\r\n";
  }
  coded.file += pending;
  coded.bits_written += static_cast<std::int64_t>(pending.size());
  return coded;
}

}  // namespace dictionary_reference
