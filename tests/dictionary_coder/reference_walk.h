#pragma once
// The dictionary coder in its plain form: the text read by the DOS rules,
// each character normalized, appended and looked up among the D entries (in
// lists by a hash of the whole phrase), the highest equal one winning, and
// the phrases that do not fit stored along one written-out round of the
// replacement walk. The program finds its entries through indexes of its own
// and carries its slot from phrase to phrase; the differential test and the
// fuzz target hold it to this one.
#include <cstdint>
#include <string>

#include "dictionary.h"

namespace dictionary_reference {

struct CodedText {
  std::string file;  // the coded file's bytes
  std::int64_t characters_read = 0;
  std::int64_t bits_written = 0;
};

// The coded file of `text` (the bytes of an input file) with a dictionary of
// `dictionary_size` entries, alphabet_size(language) < dictionary_size <= 256.
CodedText reference_code(const std::string& text, dictionary_coder::TextLanguage language, int dictionary_size);

}  // namespace dictionary_reference
