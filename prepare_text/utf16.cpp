/*
 * Recognises UTF-16 and converts it to UTF-8. The byte order found by the first function is what
 * the second needs to put each pair of bytes together; the caller skips any mark in between.
 */
#include "utf16.h"

#include "runtime/utf8.h"

namespace prepare_text {

ByteOrder utf16_byte_order(std::string_view bytes, bool& mark) {
  mark = false;
  if (bytes.size() >= 2) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    mark = true;
    if (first == 0xFF && second == 0xFE) return ByteOrder::little_endian;
    if (first == 0xFE && second == 0xFF) return ByteOrder::big_endian;
    mark = false;
  }
  // Without a mark, an odd length rules UTF-16 out.
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return ByteOrder::none;
  std::size_t zeros[2] = {0, 0};  // in the first and in the second byte of the pairs
  for (std::size_t i = 0; i < bytes.size(); ++i) zeros[i % 2] += bytes[i] == 0;
  const std::size_t pairs = bytes.size() / 2;
  // In little-endian text the high byte is the second of each pair. For 80 bytes, or 40 pairs, at
  // least 5 zeros must stand there and none in the first place.
  if (zeros[0] == 0 && zeros[1] * 8 >= pairs) return ByteOrder::little_endian;
  if (zeros[1] == 0 && zeros[0] * 8 >= pairs) return ByteOrder::big_endian;
  return ByteOrder::none;
}

bool utf16_to_utf8(std::string_view bytes, ByteOrder order, std::string& utf8, std::size_t& stop) {
  const std::size_t high = order == ByteOrder::big_endian ? 0 : 1;
  auto unit = [&](std::size_t at) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + high]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 1 - high]));
  };
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    char32_t point = unit(at);
    if (point >= 0xDC00 && point <= 0xDFFF) break;
    if (point >= 0xD800 && point <= 0xDBFF) {
      // A high surrogate needs four bytes from here on; stopping before the read keeps unit inside
      // the text.
      if (at + 3 >= bytes.size()) break;
      const char32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) break;
      // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of two then skips
      // the low half.
      point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    runtime::append_utf8(point, utf8);
  }
  // An odd last byte ends the loop with the offset one short of the size, which gives false. What
  // was converted before the stop remains in utf8.
  stop = at;
  return at == bytes.size();
}

}  // namespace prepare_text
