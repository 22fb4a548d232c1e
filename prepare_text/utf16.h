#pragma once
// UTF-16, as Notepad's "Юникод" and Word's "Unicode text" save it, read by
// the kit's own code: it is a few lines, and so every build reads it alike.
#include <cstddef>
#include <string>
#include <string_view>

namespace prepare_text {

enum class ByteOrder { none, little_endian, big_endian };

// The byte order of a UTF-16 text: by its byte-order mark (FF FE or FE FF),
// else by its zero bytes, which a text of Latin letters, digits, blanks and
// line ends has in every other place and a Cyrillic one in the high byte of
// each blank and sign: all of them on one side of the pairs, and at least one
// in eight pairs. `mark` tells which way it was found.
ByteOrder utf16_byte_order(std::string_view bytes, bool& mark);

// Appends the UTF-8 form of the UTF-16 `bytes` (after any mark) to `utf8`.
// False at a lone surrogate or an odd last byte; `stop` is then its offset.
bool utf16_to_utf8(std::string_view bytes, ByteOrder order, std::string& utf8, std::size_t& stop);

}  // namespace prepare_text
