/*
 * Converts text between Unicode and CP866, one byte per character, through one table of the upper
 * half; codes below 0x80 are the same in both. The way to CP866 searches a copy of that table
 * sorted at compile time, so no call has to come first. to_cp866 decodes UTF-8 and hands each
 * character to cp866_byte, whose -1 for a character CP866 lacks turns into "?" in the text.
 */
#include "runtime/cp866.h"

#include <algorithm>
#include <array>
#include <utility>

namespace runtime {

namespace {

// The characters of CP866's upper half, by byte from 0x80.
constexpr char32_t kUpperHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The upper half sorted by character, for the way from Unicode to CP866.
using Pair = std::pair<char32_t, unsigned char>;
// Each byte travels with its character, so sorting keeps the mapping: index 0x7C yields the pair
// 0x2116, 0xFC.
constexpr std::array<Pair, 128> sorted_upper_half() {
  std::array<Pair, 128> pairs{};
  for (int i = 0; i < 128; ++i) pairs[static_cast<std::size_t>(i)] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}
constexpr std::array<Pair, 128> kByCharacter = sorted_upper_half();

}  // namespace

int cp866_byte(char32_t point) {
  if (point < 0x80) return static_cast<int>(point);
  // The Russian letters, which the programs' messages are made of, lie in
  // two runs of the table (А..п from 0x80, р..я from 0xE0).
  if (point >= 0x0410 && point <= 0x043F) return static_cast<int>(0x80 + (point - 0x0410));
  if (point >= 0x0440 && point <= 0x044F) return static_cast<int>(0xE0 + (point - 0x0440));
  // Zero is below every byte stored here, so the search lands on the character's own entry if
  // there is one. Ё (0x0401), outside both runs, is found this way as 0xF0.
  const auto found = std::lower_bound(kByCharacter.begin(), kByCharacter.end(), Pair{point, 0});
  return found != kByCharacter.end() && found->first == point ? found->second : -1;
}

char32_t cp866_character(unsigned char byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

// Expects well-formed UTF-8: continuation bytes are not checked.
std::string to_cp866(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, since every character takes at least one byte and gives exactly
  // one.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t point = lead;
    if (lead >= 0xF0) {
      extra = 3;
      point = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      point = lead & 0x1F;
    }
    ++i;
    // Each further byte adds six bits: for E2 84 96 the point goes 0x2, 0x84, 0x2116, which is
    // byte 0xFC.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    const int byte = cp866_byte(point);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace runtime
