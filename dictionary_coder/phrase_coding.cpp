#include "phrase_coding.h"

#include <bit>
#include <cstring>

#include "phrase_trie.h"
#include "runtime/output_cursor.h"

namespace dictionary_coder {

namespace {

constexpr int kMaxAlphabet = 65;  // c_language, the largest alphabet

// The digits of the code words, each as one 8-byte word: they are a few
// digits each, too short to hand over one by one, so the loop copies a
// word's eight bytes into the writer's buffer and moves on by its length.
struct CodeWordDigits {
  // A code word has L <= 8 digits, since D <= 256 = 2^8 entries.
  static_assert(std::bit_width(static_cast<unsigned>(kDictionaryCapacity - 1)) <= sizeof(std::uint64_t),
                "the digits of a code word fit one 8-byte word");

  CodeWordDigits(const Dictionary& dictionary, int dictionary_size) {
    for (int k = 1; k <= dictionary_size; ++k) {
      const auto& word = dictionary.entry[k].code_word;
      std::memcpy(&digits[k], word.data(), static_cast<std::size_t>(word.size()));
      length = word.size();
    }
  }

  std::uint64_t digits[kDictionaryCapacity + 1] = {};
  int length = 0;  // L
};

// One round of the replacement walk written out, which the walk then
// repeats: up from the first free entry to D and down again, 2 (D - f + 1)
// phrases (one, for a single free entry).
struct SlotRound {
  SlotRound(int first_free, int last) {
    ReplacementSlot slot(first_free, last);
    length = first_free == last ? 1 : 2 * (last - first_free + 1);
    for (int k = 0; k < length; ++k, slot.advance()) entry[k] = static_cast<std::uint16_t>(slot.entry);
  }
  std::uint16_t entry[2 * kDictionaryCapacity] = {};
  int length = 0;
};

// The program's trees, one for each width of row: they are too large for
// the stack, and fixed in size like the rest of its state.
template <int RowWidth>
PhraseTrie<RowWidth>& trie_of_width() {
  static PhraseTrie<RowWidth> trie;
  return trie;
}

// Writes the learnt entries' phrases into the dictionary, from the nodes
// they hold: the coding itself looks at nodes only.
template <int RowWidth>
void copy_phrases(const PhraseTrie<RowWidth>& trie, Dictionary& dictionary, int alphabet_size,
                  int dictionary_size) {
  for (int entry = alphabet_size + 1; entry <= dictionary_size; ++entry) {
    unsigned node = trie.node_of(entry);
    unsigned char chars[kPhraseCapacity];
    const int length = node == 0 ? 0 : trie.length(node);
    for (int k = length - 1; k >= 0; --k, node = trie.parent(node)) {
      chars[k] = dictionary.entry[trie.symbol(node) + 1].phrase.data()[0];
    }
    dictionary.entry[entry].phrase.assign(chars, length);
  }
}

template <int RowWidth>
CodingTotals code_text_in_rows(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                               const AlphabetSet& alphabet, int alphabet_size, int dictionary_size) {
  // The symbol (alphabet entry - 1) of normalize_char of every byte, looked
  // up once per run.
  unsigned char symbol_of[256] = {};
  for (int k = 1; k <= alphabet_size; ++k) symbol_of[dictionary.entry[k].phrase.data()[0]] = static_cast<unsigned char>(k - 1);
  unsigned char symbol_of_byte[256];
  for (int c = 0; c < 256; ++c) symbol_of_byte[c] = symbol_of[normalize_char(static_cast<unsigned char>(c), alphabet)];

  PhraseTrie<RowWidth>& trie = trie_of_width<RowWidth>();
  trie.reset(alphabet_size);
  const SlotRound round(alphabet_size + 1, dictionary_size);

  const CodeWordDigits words(dictionary, dictionary_size);
  const auto digits = static_cast<std::size_t>(words.length);

  // What the loop changes lives in locals, which stay in registers: the
  // bytes it writes could be any member's, as far as the compiler knows.
  // The current phrase is the phrase of `found`, a held node; the start
  // node before the text's first character.
  unsigned found = PhraseTrie<RowWidth>::kStart;
  int turn = 0;
  auto free = trie.free_nodes();
  std::int64_t words_written = 0;
  std::int64_t characters_read = 0;
  runtime::OutputCursor out(output);
  char* cursor = out.room(runtime::OutputCursor::kMaxRoom);
  char* room_end = out.end();
  const auto make_room = [&] {
    out.set_cursor(cursor);
    cursor = out.room(runtime::OutputCursor::kMaxRoom);
    room_end = out.end();
  };

  unsigned char stretch[1 << 12];
  while (!input.at_end()) {
    for (std::size_t count; (count = input.read_line_stretch(stretch, sizeof stretch)) > 0;) {
      characters_read += static_cast<std::int64_t>(count);
      for (std::size_t i = 0; i < count; ++i) {
        const int symbol = symbol_of_byte[stretch[i]];
        const unsigned longer = trie.held_child(found, symbol);
        if (longer != 0) {
          found = longer;
          continue;
        }
        if (room_end - cursor < 8) [[unlikely]] make_room();
        std::memcpy(cursor, &words.digits[trie.holder(found)], sizeof(std::uint64_t));
        cursor += digits;
        ++words_written;
        trie.store(round.entry[turn], found, symbol, alphabet_size + 1, dictionary_size, free);
        turn = turn + 1 == round.length ? 0 : turn + 1;
        found = static_cast<unsigned>(symbol + 1);
      }
    }
    // The current phrase runs on across the line end; only the output breaks.
    if (room_end - cursor < 2) [[unlikely]] make_room();
    cursor[0] = '\r';
    cursor[1] = '\n';
    cursor += 2;
    input.skip_line_end();
  }
  if (found != PhraseTrie<RowWidth>::kStart) {
    if (room_end - cursor < 8) make_room();
    std::memcpy(cursor, &words.digits[trie.holder(found)], sizeof(std::uint64_t));
    cursor += digits;
    ++words_written;
  }
  out.set_cursor(cursor);
  out.commit();
  trie.give_back(free);
  copy_phrases(trie, dictionary, alphabet_size, dictionary_size);
  return {characters_read, words_written * words.length};
}

// Rows of 48 cells hold the English and Russian alphabets (38 and 44).
constexpr int kNarrowRows = 48;
constexpr int kWideRows = 80;
static_assert(kWideRows >= kMaxAlphabet);

}  // namespace

CodingTotals code_text(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                       const AlphabetSet& alphabet, int alphabet_size, int dictionary_size) {
  if (alphabet_size <= kNarrowRows) {
    return code_text_in_rows<kNarrowRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size);
  }
  return code_text_in_rows<kWideRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size);
}

}  // namespace dictionary_coder
