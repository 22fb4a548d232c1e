#pragma once
// The coding of one text with the adaptive dictionary.
#include <cstdint>

#include "dictionary.h"
#include "runtime/dos_text.h"

namespace dictionary_coder {

struct CodingTotals {
  std::int64_t characters_read = 0;
  std::int64_t bits_written = 0;  // digits written to the output
};

// Codes the whole text of `input` into `output`. The dictionary must be
// prepared for the run (prepare_dictionary) with `dictionary_size` entries,
// alphabet_size < dictionary_size <= 256; its free entries learn the phrases.
//
// Every character is extended onto the current phrase while an entry among
// 1..dictionary_size holds it; when none does, the code word of the longest
// phrase found (the entry of highest index holding it) is written and the
// phrase that did not fit is stored at the replacement slot, which walks up
// and down the free entries. Each input line gives one output line; the last
// code word follows with no line end after it.
CodingTotals code_text(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                       const AlphabetSet& alphabet, int alphabet_size, int dictionary_size);

}  // namespace dictionary_coder
