#include "phrase_coding.h"

#include <bit>
#include <cstring>

#include "runtime/output_cursor.h"

namespace dictionary_coder {

namespace {

constexpr int kMaxAlphabet = 65;  // c_language, the largest alphabet

std::uint64_t extended_hash(std::uint64_t hash, unsigned char c) { return (hash + c + 1) * 0x9E3779B97F4A7C15ULL; }

// Phrases are mostly a few characters long, too short to pay for a call.
bool same_chars(const unsigned char* a, const unsigned char* b, int length) {
  if (length > 16) return std::memcmp(a, b, static_cast<std::size_t>(length)) == 0;
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The entries of the dictionary as a tree of phrases, so that the coder finds
// "the current phrase and one character more" with one table look-up instead
// of comparing it with every entry.
//
// The look-up wants the entry of highest index holding phrase(p) + c, where
// p is the highest entry holding the current phrase. Every stored phrase is
// new when it is stored, except one cut to 120 characters, which repeats the
// phrase just found; so a phrase of at most 119 characters is held by one
// entry at most, and only phrases of exactly 120 characters (which have no
// extensions, being the longest) can be held more than once. The holder of
// a phrase's first n - 1 characters, its parent, is thus unique, and
// the cell of p's row for the symbol holds the answer: the extension's entry,
// the highest one among equal 120-character phrases, or none. (A cell holds
// the entry less alphabet_size: extensions are learnt entries, so a byte
// does, and a row of bytes clears in a few stores.)
//
// When an entry's phrase is replaced, its row is cleared and its extensions
// are left without a parent until a phrase equal to their prefix is stored
// again; every entry is filed under the hash of its prefix so that the
// store finds them.
//
// A row is as wide as the language's alphabet needs, rounded up to whole
// 16-byte stores: the rows are read once a character, and narrower ones
// leave more of the first cache level to the rest.
template <int RowWidth>
class PhraseTree {
 public:
  PhraseTree(Dictionary& dictionary, int alphabet_size) : dictionary_(dictionary), base_(alphabet_size) {
    for (int k = 1; k <= alphabet_size; ++k) {
      Node& node = node_[k];
      node.hash = extended_hash(0, dictionary.entry[k].phrase.data()[0]);
      node.length = 1;
      node.last_symbol = static_cast<std::uint8_t>(k - 1);
    }
  }

  // The entry of highest index holding phrase(entry) followed by the
  // character of `symbol`; 0 when none does.
  int extension(int entry, int symbol) const {
    const int cell = rows_[entry].cell[symbol];
    return cell == 0 ? 0 : cell + base_;
  }

  // Stores phrase(found) + c, cut to 120 characters, as the phrase of `slot`;
  // `found` is the highest entry holding its phrase, `symbol` that of c.
  void store(int slot, int found, unsigned char c, int symbol) {
    const Node found_node = node_[found];
    if (found_node.length == kPhraseCapacity) {
      // Cut, the new phrase repeats the found one: a second holder of a
      // 120-character phrase, unless it is the very same entry.
      if (slot == found) return;
      forget(slot);
      dictionary_.entry[slot].phrase.assign_prefix(dictionary_.entry[found].phrase, kPhraseCapacity);
      Node& node = node_[slot];
      node = found_node;
      // The found entry's parent is gone if it was the slot just forgotten.
      std::uint8_t& answer = rows_[found_node.parent].cell[found_node.last_symbol];
      if (answer == cell_of(found)) {
        if (found < slot) answer = cell_of(slot);
      } else {
        node.parent = kNoParent;
      }
      file_by_prefix(slot);
      return;
    }
    forget(slot);
    auto& phrase = dictionary_.entry[slot].phrase;
    phrase.assign_extended(dictionary_.entry[found].phrase, c);
    Node& node = node_[slot];
    node.hash = extended_hash(found_node.hash, c);
    node.prefix_hash = found_node.hash;
    node.length = static_cast<std::uint8_t>(found_node.length + 1);
    node.last_symbol = static_cast<std::uint8_t>(symbol);
    if (slot == found) {
      node.parent = kNoParent;  // the slot held the prefix itself, which is now held nowhere
    } else {
      node.parent = static_cast<std::uint16_t>(found);
      set_extension(found, symbol, slot);
    }
    file_by_prefix(slot);
    if (node.length < kPhraseCapacity) adopt(slot);
  }

 private:
  static constexpr int kNoParent = kDictionaryCapacity + 1;  // a row no look-up reads
  static constexpr int kRowWidth = RowWidth;
  static_assert(kRowWidth % 16 == 0);
  static constexpr int kBucketBits = 12;
  static constexpr int kFirstBucket = kDictionaryCapacity + 1;

  struct Node {
    std::uint64_t hash = 0;         // of the phrase
    std::uint64_t prefix_hash = 0;  // of the phrase without its last character
    std::uint16_t parent = 0;       // the row whose extension this entry was made, or kNoParent
    std::uint8_t length = 0;        // 0: nothing learnt yet
    std::uint8_t last_symbol = 0;
  };

  static int bucket_of(std::uint64_t hash) {
    return kFirstBucket + static_cast<int>(hash >> (64 - kBucketBits));
  }

  const unsigned char* chars_of(int entry) const { return dictionary_.entry[entry].phrase.data(); }

  // The entry's phrase is about to be replaced: no look-up may find it, nor
  // anything through it.
  void forget(int entry) {
    const Node& node = node_[entry];
    if (node.length < 2) return;  // a free entry that has learnt nothing yet
    std::uint8_t& answer = rows_[node.parent].cell[node.last_symbol];
    if (node.length == kPhraseCapacity) {
      if (answer == cell_of(entry)) {
        const int other = other_holder(entry);
        answer = other == 0 ? 0 : cell_of(other);
      }
    } else {
      answer = answer == cell_of(entry) ? 0 : answer;
    }
    clear_row(entry);
    unfile(entry);
  }

  // The highest entry other than `entry` holding the same 120-character phrase, or 0.
  int other_holder(int entry) const {
    const Node& node = node_[entry];
    int highest = 0;
    for (int other = next_[bucket_of(node.prefix_hash)]; other != 0; other = next_[other]) {
      if (other != entry && other > highest && node_[other].length == kPhraseCapacity &&
          node_[other].hash == node.hash &&
          std::memcmp(chars_of(other), chars_of(entry), kPhraseCapacity) == 0) {
        highest = other;
      }
    }
    return highest;
  }

  // The entry has just learnt a new phrase: the entries whose prefix it is
  // become its extensions. (They had no parent: the phrase was held nowhere.)
  void adopt(int entry) {
    const Node& node = node_[entry];
    for (int other = next_[bucket_of(node.hash)]; other != 0; other = next_[other]) {
      Node& extension = node_[other];
      if (extension.prefix_hash == node.hash && extension.length == node.length + 1 &&
          same_chars(chars_of(other), chars_of(entry), node.length)) {
        extension.parent = static_cast<std::uint16_t>(entry);
        std::uint8_t& answer = rows_[entry].cell[extension.last_symbol];
        if (answer < cell_of(other)) answer = cell_of(other);
      }
    }
  }

  std::uint8_t cell_of(int entry) const { return static_cast<std::uint8_t>(entry - base_); }

  void set_extension(int entry, int symbol, int extension) { rows_[entry].cell[symbol] = cell_of(extension); }

  void clear_row(int entry) { rows_[entry] = Row{}; }

  // The chains by prefix hash are doubly linked through next_ and previous_,
  // whose indexes above kDictionaryCapacity are the chains' heads; index 0
  // ends a chain and takes the harmless writes of an unlink at its end.
  void file_by_prefix(int entry) {
    const int head = bucket_of(node_[entry].prefix_hash);
    const int first = next_[head];
    next_[entry] = static_cast<std::uint16_t>(first);
    previous_[entry] = static_cast<std::uint16_t>(head);
    previous_[first] = static_cast<std::uint16_t>(entry);
    next_[head] = static_cast<std::uint16_t>(entry);
  }

  void unfile(int entry) {
    next_[previous_[entry]] = next_[entry];
    previous_[next_[entry]] = previous_[entry];
  }

  struct alignas(16) Row {
    std::uint8_t cell[kRowWidth] = {};
  };

  Dictionary& dictionary_;
  int base_;  // alphabet_size: a cell holds an entry less this
  Row rows_[kNoParent + 1];
  Node node_[kDictionaryCapacity + 1];
  std::uint16_t next_[kFirstBucket + (1 << kBucketBits)] = {};
  std::uint16_t previous_[kFirstBucket + (1 << kBucketBits)] = {};
};

// Puts the code words straight into the writer's buffer, each copied as one
// 8-byte word: they are a few digits each, too short to hand over one by one,
// and building them in place saves copying them there.
class CodeWordSink {
  // A code word has L <= 8 digits, since D <= 256 = 2^8 entries.
  static_assert(std::bit_width(static_cast<unsigned>(kDictionaryCapacity - 1)) <= sizeof(std::uint64_t),
                "the digits of a code word fit one 8-byte word");

 public:
  CodeWordSink(runtime::TextWriter& output, const Dictionary& dictionary, int dictionary_size) : out_(output) {
    for (int k = 1; k <= dictionary_size; ++k) {
      const auto& word = dictionary.entry[k].code_word;
      std::memcpy(&digits_[k], word.data(), static_cast<std::size_t>(word.size()));
      length_ = word.size();
    }
  }

  int word_length() const { return length_; }

  void write_word(int entry) {
    std::memcpy(out_.room(sizeof digits_[entry]), &digits_[entry], sizeof digits_[entry]);
    out_.advance(static_cast<std::size_t>(length_));
  }
  void end_line() {
    char* const out = out_.room(2);
    out[0] = '\r';
    out[1] = '\n';
    out_.advance(2);
  }
  // Hands what is built to the writer.
  void flush() { out_.commit(); }

 private:
  runtime::OutputCursor out_;
  std::uint64_t digits_[kDictionaryCapacity + 1] = {};  // the code word's digits, L <= 8 of them
  int length_ = 0;
};

template <int RowWidth>
CodingTotals code_text_in_rows(runtime::TextReader& input, runtime::TextWriter& output, Dictionary& dictionary,
                               const AlphabetSet& alphabet, int alphabet_size, int dictionary_size) {
  // normalize_char of every character, and the symbol of each result (its
  // alphabet entry - 1), looked up once per run.
  unsigned char normal[256];
  unsigned char symbol_of[256] = {};
  for (int k = 1; k <= alphabet_size; ++k) symbol_of[dictionary.entry[k].phrase.data()[0]] = static_cast<unsigned char>(k - 1);
  unsigned char symbol_of_byte[256];
  for (int c = 0; c < 256; ++c) {
    normal[c] = normalize_char(static_cast<unsigned char>(c), alphabet);
    symbol_of_byte[c] = symbol_of[normal[c]];
  }

  PhraseTree<RowWidth> tree(dictionary, alphabet_size);
  ReplacementSlot slot(alphabet_size + 1, dictionary_size);

  // The current phrase is the phrase of `found`, the entry of highest index
  // holding it; 0 before the text's first character.
  int found = 0;
  CodingTotals totals;
  CodeWordSink sink(output, dictionary, dictionary_size);
  std::int64_t words_written = 0;

  unsigned char stretch[1 << 12];
  while (!input.at_end()) {
    for (std::size_t count; (count = input.read_line_stretch(stretch, sizeof stretch)) > 0;) {
      totals.characters_read += static_cast<std::int64_t>(count);
      for (std::size_t i = 0; i < count; ++i) {
        const int symbol = symbol_of_byte[stretch[i]];
        if (found == 0) {
          found = symbol + 1;
          continue;
        }
        const int longer = tree.extension(found, symbol);
        if (longer != 0) {
          found = longer;
          continue;
        }
        sink.write_word(found);
        ++words_written;
        tree.store(slot.entry, found, normal[stretch[i]], symbol);
        slot.advance();
        found = symbol + 1;
      }
    }
    // The current phrase runs on across the line end; only the output breaks.
    sink.end_line();
    input.skip_line_end();
  }
  if (found != 0) {
    sink.write_word(found);
    ++words_written;
  }
  sink.flush();
  totals.bits_written = words_written * sink.word_length();
  return totals;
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
