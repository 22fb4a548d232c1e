#pragma once
// Conversion of a user's own texts into CP866 through the platform's own
// converter (iconv on POSIX systems and in the browser build, the code-page
// functions on Windows), for prepare_text. The programs' own texts never go
// through here: they are turned into CP866 by to_cp866.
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

// Appends the CP866 form of valid UTF-8 text to `cp866`, up to the first
// character that CP866 cannot hold, and returns how many bytes of `utf8` were
// converted (utf8.size() when every character fits).
std::size_t utf8_to_cp866_while_exact(std::string_view utf8, std::string& cp866);

// How a character that CP866 cannot hold is written instead.
enum class StandIn { transliterated, question_mark };

// Appends the stand-in for one UTF-8 character that CP866 cannot hold: the
// converter's transliteration where it has one (typographic quotes and dashes
// become plain ones, "é" becomes "e"), else "?".
StandIn append_cp866_stand_in(std::string_view character, std::string& cp866);

}  // namespace runtime
