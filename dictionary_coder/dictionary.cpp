#include "dictionary.h"

#include <cmath>
#include <string_view>

namespace dictionary_coder {

namespace {

constexpr std::string_view kLatinCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigitsBlankAndStop = "0123456789 .";
constexpr std::string_view kCSigns = "_{}()[]\\|/;,:'!?&=+-*<>%~#^";
// The Cyrillic capitals А..Я of code page 866 are the contiguous codes 128..159.
constexpr int kFirstCyrillicCapital = 128;
constexpr int kLastCyrillicCapital = 159;

// A language's alphabet in entry order: chars[0] is the phrase of entry 1.
struct AlphabetList {
  unsigned char chars[kDictionaryCapacity] = {};
  int size = 0;
};

AlphabetList alphabet_list(TextLanguage language) {
  AlphabetList list;
  const auto add = [&list](unsigned char c) { list.chars[list.size++] = c; };
  if (language == TextLanguage::russian) {
    for (int code = kFirstCyrillicCapital; code <= kLastCyrillicCapital; ++code) add(static_cast<unsigned char>(code));
  } else {
    for (const char c : kLatinCapitals) add(static_cast<unsigned char>(c));
  }
  for (const char c : kDigitsBlankAndStop) add(static_cast<unsigned char>(c));
  if (language == TextLanguage::c_language) {
    for (const char c : kCSigns) add(static_cast<unsigned char>(c));
  }
  return list;
}

// Empties the phrase and the code word of all 256 entries.
void empty_dictionary(Dictionary& dictionary) {
  for (DictionaryEntry& entry : dictionary.entry) {
    entry.phrase.clear();
    entry.code_word.clear();
  }
}

}  // namespace

int alphabet_size(TextLanguage language) {
  switch (language) {
    case TextLanguage::english:
      return 38;
    case TextLanguage::russian:
      return 44;
    case TextLanguage::c_language:
      return 65;
  }
  return 0;
}

void fill_alphabet(Dictionary& dictionary, AlphabetSet& alphabet, TextLanguage language) {
  const AlphabetList list = alphabet_list(language);
  alphabet = AlphabetSet{};
  for (int k = 1; k <= list.size; ++k) {
    const unsigned char c = list.chars[k - 1];
    dictionary.entry[k].phrase.assign(&c, 1);
    alphabet.member[c] = true;
  }
}

void build_code_words(Dictionary& dictionary, int first, int last) {
  if (last - first == 1) {
    dictionary.entry[first].code_word.append('0');
    dictionary.entry[last].code_word.append('1');
    return;
  }
  const int half = (last - first + 1) / 2;
  for (int k = first; k <= last; ++k) dictionary.entry[k].code_word.append(k < first + half ? '0' : '1');
  build_code_words(dictionary, first, first + half - 1);
  build_code_words(dictionary, first + half, last);
}

int code_word_length(int dictionary_size) {
  // Without the small constant an exact power of two such as 64 would get
  // one digit too many whenever the quotient of logarithms comes out a hair
  // above the integer.
  const long double digits = std::log(static_cast<long double>(dictionary_size)) / std::log(2.0L) - 0.00001L;
  return static_cast<int>(digits) + 1;
}

int code_book_size(int code_word_length) {
  return static_cast<int>(std::llrint(std::exp(code_word_length * std::log(2.0L))));
}

void prepare_dictionary(Dictionary& dictionary, AlphabetSet& alphabet, TextLanguage language,
                        int dictionary_size) {
  empty_dictionary(dictionary);
  build_code_words(dictionary, 1, code_book_size(code_word_length(dictionary_size)));
  fill_alphabet(dictionary, alphabet, language);
}

unsigned char normalize_char(unsigned char c, const AlphabetSet& alphabet) {
  if (c >= 'a' && c <= 'z') {
    c = static_cast<unsigned char>(c - 32);
  } else if (c >= 160 && c <= 175) {  // а..п
    c = static_cast<unsigned char>(c - 32);
  } else if (c >= 224 && c <= 239) {  // р..я
    c = static_cast<unsigned char>(c - 80);
  }
  return alphabet.contains(c) ? c : '.';
}

}  // namespace dictionary_coder
