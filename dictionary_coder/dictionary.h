#pragma once
// The adaptive dictionary of dictionary_coder: 256 entries, each a phrase and
// the fixed-length code word that stands for it; the three alphabets whose
// characters seed the first entries; and the set of characters admissible in
// a run's language.
#include <bit>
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
  // Takes the first `length` characters of `source`. A short one is copied
  // as a fixed 16 characters, the cheapest copy there is.
  void assign_prefix(const BoundedString& source, int length) {
    static_assert(Capacity >= 16);
    length_ = length < Capacity ? length : Capacity;
    std::memcpy(chars_, source.chars_, length_ <= 16 ? 16 : static_cast<std::size_t>(length_));
  }
  // Becomes `source` followed by c, cut to Capacity. A short phrase is built
  // in two 8-byte words in registers and stored as such, so that reading it
  // back as words never waits for stores of other widths to drain. (What lies
  // beyond a string's length is never looked at.)
  void assign_extended(const BoundedString& source, unsigned char c) {
    const int length = source.length_;
    if (std::endian::native == std::endian::little && length < 16) {
      std::uint64_t low = 0;
      std::uint64_t high = 0;
      std::memcpy(&low, source.chars_, sizeof low);
      std::memcpy(&high, source.chars_ + 8, sizeof high);
      const int shift = 8 * (length & 7);
      const std::uint64_t keep = ~(std::uint64_t{0xFF} << shift);
      const std::uint64_t put = std::uint64_t{c} << shift;
      // Selected, not indexed: an indexed pair would go through memory.
      const bool in_low = length < 8;
      low = in_low ? (low & keep) | put : low;
      high = in_low ? high : (high & keep) | put;
      std::memcpy(chars_, &low, sizeof low);
      std::memcpy(chars_ + 8, &high, sizeof high);
      length_ = length + 1;
      return;
    }
    if (this != &source) std::memcpy(chars_, source.chars_, static_cast<std::size_t>(length));
    length_ = length;
    append(c);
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
