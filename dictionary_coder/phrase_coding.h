#pragma once
// The coding of one text with the adaptive dictionary.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary.h"
#include "runtime/dos_text.h"

namespace dictionary_coder {

struct CodingTotals {
  std::int64_t characters_read = 0;
  std::int64_t bits_written = 0;  // digits written to the output
};

// The entry that takes the next phrase that did not fit. It starts at the
// first free entry and walks up to D, then down to the first free entry, then
// up again, and so on. At each end it turns instead of moving: the end entry
// takes two phrases in a row, so with the free entries 39 and 40 the phrases
// go to 39, 40, 40, 39, 39, 40, 40, ... A single free entry takes every
// phrase.
struct ReplacementSlot {
  constexpr ReplacementSlot(int first_free, int last) : first_free(first_free), last(last), entry(first_free) {}

  // Moves on after `entry` has taken a phrase.
  constexpr void advance() {
    if (first_free == last) return;
    if (entry == (rising ? last : first_free)) {
      rising = !rising;  // the turn: the end entry takes the next phrase too
    } else {
      entry += rising ? 1 : -1;
    }
  }

  int first_free;
  int last;  // D
  int entry;
  bool rising = true;
};

// Codes the whole text of `input` into `output`. The dictionary must be
// prepared for the run (prepare_dictionary) with `dictionary_size` entries,
// alphabet_size < dictionary_size <= 256; its free entries learn the phrases.
//
// Every character is extended onto the current phrase while an entry among
// 1..dictionary_size holds it; when none does, the code word of the longest
// phrase found (the entry of highest index holding it) is written and the
// phrase that did not fit is stored at the ReplacementSlot. Each input line gives one output line; the last
// code word follows with no line end after it.
CodingTotals code_text(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                       const AlphabetSet& alphabet, int alphabet_size, int dictionary_size);

// What code_text does phrase by phrase, for showing it step by step.
struct PhraseSteps {
  struct Phrase {
    int entry;             // the entry of the longest phrase found (the highest holding it)
    std::string phrase;    // that phrase
    std::string word;      // its code word, written
    int slot;              // the entry that took the phrase that did not fit; 0 at the end of the text
    std::string stored;    // the phrase it took (the found one and the next character, cut to 120)
    std::string replaced;  // the phrase it held before, empty while it was free
  };
  std::vector<Phrase> phrases;  // the first `keep` of them
  std::size_t keep = static_cast<std::size_t>(-1);
  std::int64_t count = 0;  // every phrase written
};

// code_text with each phrase recorded in `steps`: the same coding, built
// apart from the program's so that the program's loop records nothing.
CodingTotals code_text_recorded(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                                const AlphabetSet& alphabet, int alphabet_size, int dictionary_size,
                                PhraseSteps& steps);

}  // namespace dictionary_coder
