#include "phrase_coding.h"

#include <bit>
#include <cstring>
#include <string>

#include "phrase_trie.h"
#include "runtime/output_cursor.h"

namespace dictionary_coder {

namespace {

constexpr int kMaxAlphabet = 65;  // c_language, the largest alphabet
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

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
// phrases (one, for a single free entry), and a 0 after them that sends the
// walk back to the first.
struct SlotRound {
  SlotRound(int first_free, int last) {
    ReplacementSlot slot(first_free, last);
    const int length = first_free == last ? 1 : 2 * (last - first_free + 1);
    for (int k = 0; k < length; ++k, slot.advance()) entry[k] = static_cast<std::uint16_t>(slot.entry);
  }
  std::uint16_t entry[2 * kDictionaryCapacity + 1] = {};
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
      chars[k] = dictionary.entry[trie.column(node) + 1].phrase.data()[0];
    }
    dictionary.entry[entry].phrase.assign(chars, length);
  }
}

// The program records nothing: its calls are empty and compiled away.
struct NoSteps {
  static constexpr bool kRecords = false;
  template <typename Trie>
  void phrase(const Trie&, const Dictionary&, unsigned, unsigned, int) {}
};

// Records each phrase for PhraseSteps, reading the tree before the store.
struct RecordSteps {
  static constexpr bool kRecords = true;
  PhraseSteps& steps;

  template <typename Trie>
  static std::string phrase_of(const Trie& trie, const Dictionary& dictionary, unsigned node) {
    std::string chars(static_cast<std::size_t>(node == 0 ? 0 : trie.length(node)), '\0');
    for (std::size_t k = chars.size(); k-- > 0; node = trie.parent(node)) {
      chars[k] = static_cast<char>(dictionary.entry[trie.column(node) + 1].phrase.data()[0]);
    }
    return chars;
  }

  // The phrase of `found` is written; slot (0 at the end of the text) takes
  // it with the character of `column`.
  template <typename Trie>
  void phrase(const Trie& trie, const Dictionary& dictionary, unsigned found, unsigned column, int slot) {
    ++steps.count;
    if (steps.phrases.size() >= steps.keep) return;
    PhraseSteps::Phrase& step = steps.phrases.emplace_back();
    step.entry = trie.holder(found);
    step.phrase = phrase_of(trie, dictionary, found);
    step.word = std::string(dictionary.entry[step.entry].code_word.view());
    step.slot = slot;
    if (slot == 0) return;
    step.stored = step.phrase.substr(0, kPhraseCapacity - 1) +
                  static_cast<char>(dictionary.entry[column + 1].phrase.data()[0]);
    if (step.phrase.size() == kPhraseCapacity) step.stored = step.phrase;
    step.replaced = phrase_of(trie, dictionary, trie.node_of(slot));
  }
};

template <int RowWidth, typename Steps>
CodingTotals code_text_in_rows(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                               const AlphabetSet& alphabet, int alphabet_size, int dictionary_size, Steps steps) {
  // The symbol (alphabet entry - 1) of every character of the alphabet.
  unsigned char symbol_of[256] = {};
  for (int k = 1; k <= alphabet_size; ++k) symbol_of[dictionary.entry[k].phrase.data()[0]] = static_cast<unsigned char>(k - 1);
  // A row's cell k is for the symbol k; a carriage return gets a cell of
  // its own that no row has a child for, so that the walk leaves its loop
  // there as at a phrase's end. (A row is wider than its alphabet.)
  constexpr unsigned kLineEnd = RowWidth - 1;
  unsigned char column_of_byte[256];
  for (int c = 0; c < 256; ++c) column_of_byte[c] = symbol_of[normalize_char(static_cast<unsigned char>(c), alphabet)];
  column_of_byte[kCarriageReturn] = kLineEnd;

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
  const std::uint16_t* slot = round.entry;
  auto free = trie.free_nodes();
  std::int64_t bytes_read = 0;
  std::int64_t line_end_bytes = 0;
  std::int64_t line_ends = 0;
  std::int64_t bytes_put = 0;
  std::int64_t line_read = 0;  // the bytes read up to the end of the last line end
  bool feed_ends = false;      // the text read so far ends in a carriage return
  runtime::OutputCursor out(output);
  char* cursor = nullptr;
  char* room_start = nullptr;
  char* room_end = nullptr;
  const auto make_room = [&] {
    bytes_put += cursor - room_start;
    out.set_cursor(cursor);
    room_start = cursor = out.room(runtime::OutputCursor::kMaxRoom);
    room_end = out.end();
  };
  make_room();

  // The text is coded a piece of the reader's buffer at a time, with room
  // for the most a piece can put (8 bytes a character) made before it.
  constexpr std::size_t kPiece = 1 << 12;
  // (and 16 more for the end of the text: a line end and the last word).
  static_assert(8 * kPiece + 16 <= runtime::OutputCursor::kMaxRoom);
  for (auto text = input.read_buffered_text(); !text.empty(); text = input.read_buffered_text()) {
    const unsigned char* p = text.data();
    const unsigned char* const end = p + text.size();
    bytes_read += static_cast<std::int64_t>(text.size());
    // A line feed right after a carriage return belongs to the line end.
    if (feed_ends && *p == kLineFeed) {
      ++p;
      ++line_end_bytes;
      ++line_read;
    }
    feed_ends = false;
    while (p < end) {
      if (static_cast<std::size_t>(room_end - cursor) < 8 * kPiece + 16) make_room();
      const unsigned char* const piece_end = end - p > static_cast<std::ptrdiff_t>(kPiece) ? p + kPiece : end;
      for (; p < piece_end; ++p) {
        const unsigned column = column_of_byte[*p];
        const unsigned longer = trie.held_child(found, column);
        if (longer != 0) {
          found = longer;
          continue;
        }
        if (column == kLineEnd) [[unlikely]] {
          // The current phrase runs on across the line end; only the output breaks.
          cursor[0] = '\r';
          cursor[1] = '\n';
          cursor += 2;
          ++line_ends;
          ++line_end_bytes;
          if (p + 1 == end) {
            feed_ends = true;
          } else if (p[1] == kLineFeed) {
            ++p;
            ++line_end_bytes;
          }
          line_read = bytes_read - (end - (p + 1));
          continue;
        }
        if constexpr (Steps::kRecords) steps.phrase(trie, dictionary, found, column, *slot);
        std::memcpy(cursor, &words.digits[trie.holder(found)], sizeof(std::uint64_t));
        cursor += digits;
        trie.store(*slot, found, column, alphabet_size + 1, dictionary_size, free);
        ++slot;
        if (*slot == 0) slot = round.entry;
        found = column + 1;  // the character's alphabet node
      }
    }
  }
  // A last line without its line end still ends an output line.
  if (bytes_read > line_read) {
    cursor[0] = '\r';
    cursor[1] = '\n';
    cursor += 2;
    ++line_ends;
  }
  if (found != PhraseTrie<RowWidth>::kStart) {
    if constexpr (Steps::kRecords) steps.phrase(trie, dictionary, found, 0, 0);
    std::memcpy(cursor, &words.digits[trie.holder(found)], sizeof(std::uint64_t));
    cursor += digits;
  }
  bytes_put += cursor - room_start;
  out.set_cursor(cursor);
  out.commit();
  trie.give_back(free);
  copy_phrases(trie, dictionary, alphabet_size, dictionary_size);
  return {bytes_read - line_end_bytes, bytes_put - 2 * line_ends};
}

// Rows of 48 cells hold the English and Russian alphabets (38 and 44).
constexpr int kNarrowRows = 48;
constexpr int kWideRows = 80;
static_assert(kWideRows > kMaxAlphabet);

}  // namespace

CodingTotals code_text(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                       const AlphabetSet& alphabet, int alphabet_size, int dictionary_size) {
  if (alphabet_size < kNarrowRows) {
    return code_text_in_rows<kNarrowRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size,
                                          NoSteps{});
  }
  return code_text_in_rows<kWideRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size, NoSteps{});
}

CodingTotals code_text_recorded(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                                const AlphabetSet& alphabet, int alphabet_size, int dictionary_size,
                                PhraseSteps& steps) {
  if (alphabet_size < kNarrowRows) {
    return code_text_in_rows<kNarrowRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size,
                                          RecordSteps{steps});
  }
  return code_text_in_rows<kWideRows>(input, output, dictionary, alphabet, alphabet_size, dictionary_size,
                                      RecordSteps{steps});
}

}  // namespace dictionary_coder
