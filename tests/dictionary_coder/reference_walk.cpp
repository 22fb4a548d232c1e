#include "reference_walk.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/text_model.h"

namespace dictionary_reference {

using namespace dictionary_coder;

CodedText reference_code(const std::string& text, TextLanguage language, int dictionary_size) {
  // Made once and prepared afresh for every text: a new one of its some
  // 40 kilobytes would cost a fuzz run more than coding a short text.
  static const auto dictionary = std::make_unique<Dictionary>();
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
  // the process is traced for the fuzzer, and these would cost more than the
  // coding and tell it nothing of the program.
  const auto same_bytes = [](const auto* a, const char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<char>(a[i]) != b[i]) return false;
    }
    return true;
  };
  // The entries in lists by a hash of their phrase (from first_in[bucket]
  // along after[]), so that a look-up reads the few phrases of its bucket
  // instead of all D, and keeps the highest equal entry.
  constexpr int kBuckets = 1024;
  const auto bucket_of = [](const auto* chars, std::size_t size) {
    std::uint32_t hash = 2166136261U;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(chars[i])) * 16777619U;
    return static_cast<int>(hash % kBuckets);
  };
  int first_in[kBuckets] = {};
  int after[kDictionaryCapacity + 1] = {};
  int before[kDictionaryCapacity + 1] = {};
  int bucket[kDictionaryCapacity + 1] = {};
  const auto add_to_list = [&](int k) {
    bucket[k] = bucket_of(entry[k].phrase.data(), static_cast<std::size_t>(entry[k].phrase.size()));
    before[k] = 0;
    after[k] = first_in[bucket[k]];
    if (after[k] != 0) before[after[k]] = k;
    first_in[bucket[k]] = k;
  };
  const auto take_from_list = [&](int k) {
    if (before[k] != 0) {
      after[before[k]] = after[k];
    } else {
      first_in[bucket[k]] = after[k];
    }
    if (after[k] != 0) before[after[k]] = before[k];
  };
  for (int k = 1; k <= dictionary_size; ++k) add_to_list(k);
  const auto highest_equal = [&] {
    const int length = static_cast<int>(phrase.size());
    int equal = 0;
    for (int k = first_in[bucket_of(phrase.data(), phrase.size())]; k != 0; k = after[k]) {
      const auto& candidate = entry[k].phrase;
      if (k > equal && candidate.size() == length && same_bytes(candidate.data(), phrase.data(), phrase.size())) {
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
    const int slot = round[phrases_stored++ % round.size()];
    take_from_list(slot);
    dictionary->entry[slot].phrase.assign(phrase);
    add_to_list(slot);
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
