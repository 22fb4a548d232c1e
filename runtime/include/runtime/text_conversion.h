#pragma once
// The single-byte code pages of a user's own texts read into Unicode by the
// platform's own decoder (glibc's iconv on Linux, the code-page functions on
// Windows, the browser's TextDecoder in the browser build), for prepare_text.
// The way back into CP866, and what stands for a character CP866 lacks, is
// the kit's own and the same everywhere (runtime/cp866.h, prepare_text's
// stand_ins.h).
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// The single-byte Cyrillic code pages a text may come in.
enum class SingleByteCode { cp1251, koi8r, cp866 };

// Appends the UTF-8 form of a text in a single-byte code page to `utf8`.
// False when a byte has no character in that code page (CP1251 leaves 0x98
// unassigned) or the converter is missing; `stop` is then the offset of that
// byte (or 0).
bool single_byte_to_utf8(SingleByteCode code, std::string_view text, std::string& utf8, std::size_t& stop);

}  // namespace runtime
