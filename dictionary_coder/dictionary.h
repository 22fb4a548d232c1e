#pragma once
// The adaptive dictionary of dictionary_coder: 256 entries, each a phrase and
// the fixed-length code word that stands for it; the three alphabets whose
// characters seed the first entries; and the set of characters admissible in
// a run's language.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dictionary_coder {

enum class TextLanguage : std::uint8_t { english = 1, russian = 2, c_language = 3 };

// A string of at most Capacity 8-bit characters. A longer value keeps its
// first Capacity characters; appending to a full string drops the character.
template <int Capacity>
class BoundedString {
 public:
  static constexpr int kCapacity = Capacity;

  int size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const unsigned char* data() const { return chars_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(chars_), static_cast<std::size_t>(length_)};
  }

  void clear() { length_ = 0; }
  void assign(const unsigned char* chars, int length) {
    length_ = length < Capacity ? length : Capacity;
    std::memmove(chars_, chars, static_cast<std::size_t>(length_));
  }
  void assign(std::string_view text) {
    assign(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  }
  void append(unsigned char c) {
    if (length_ < Capacity) chars_[length_++] = c;
  }

 private:
  unsigned char chars_[Capacity] = {};
  int length_ = 0;
};

constexpr int kPhraseCapacity = 120;
constexpr int kCodeWordCapacity = 120;
constexpr int kDictionaryCapacity = 256;

// An empty phrase means that the entry has learnt no phrase yet.
struct DictionaryEntry {
  BoundedString<kPhraseCapacity> phrase;
  BoundedString<kCodeWordCapacity> code_word;  // digits 0 and 1
};

// Entries 1..256; entry[0] is never used, so that indexes read as entry numbers.
struct Dictionary {
  DictionaryEntry entry[kDictionaryCapacity + 1];
};

// The characters admissible in a run's language, by code.
struct AlphabetSet {
  bool member[256] = {};
  bool contains(unsigned char c) const { return member[c]; }
};

// 38 for english, 44 for russian, 65 for c_language.
int alphabet_size(TextLanguage language);

// Stores the alphabet's characters as the one-character phrases of entries
// 1..alphabet_size and makes `alphabet` hold exactly them. Touches no code
// word and no entry above alphabet_size.
void fill_alphabet(Dictionary& dictionary, AlphabetSet& alphabet, TextLanguage language);
// Appends one digit per level of halving to the code words of entries
// first..last: on empty code words entry first + k ends with the binary
// numeral of k. The range must hold a power of two of at least two entries.
void build_code_words(Dictionary& dictionary, int first, int last);

// L: the fewest binary digits that number `dictionary_size` entries, the
// whole part of log2(D) - 0.00001 plus one, in long double (39..64 give 6,
// 65..128 give 7, 129..256 give 8).
int code_word_length(int dictionary_size);
// M = 2^L, from the exponential rounded to the nearest integer.
int code_book_size(int code_word_length);

// A run's dictionary before its first character: everything emptied, the
// code words of entries 1..M built, the alphabet filled in.
void prepare_dictionary(Dictionary& dictionary, AlphabetSet& alphabet, TextLanguage language,
                        int dictionary_size);

// A character as the coder sees it: small Latin and CP866 Cyrillic letters
// become capitals, then whatever the alphabet lacks becomes ".".
unsigned char normalize_char(unsigned char c, const AlphabetSet& alphabet);

}  // namespace dictionary_coder
