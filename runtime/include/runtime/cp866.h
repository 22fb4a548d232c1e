#pragma once
// The programs speak CP866. Their texts are kept readable in the source as UTF-8
// literals and turned into CP866 bytes by to_cp866 where they are used.
#include <string>
#include <string_view>

namespace runtime {

// The CP866 byte of a Unicode character, or -1 when CP866 has none. The
// lower half is ASCII; the upper half is the Russian letters, the box
// drawing, Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and the no-break space (0xFF).
int cp866_byte(char32_t point);

// The Unicode character of a CP866 byte (the lower half as ASCII).
char32_t cp866_character(unsigned char byte);

// Returns the CP866 bytes of a UTF-8 text. A code point that CP866 has no
// place for becomes '?'; the programs' own texts contain none.
std::string to_cp866(std::string_view utf8);

}  // namespace runtime
