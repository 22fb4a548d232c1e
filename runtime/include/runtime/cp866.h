#pragma once
// The programs speak CP866. Their texts are kept readable in the source as UTF-8
// literals and turned into CP866 bytes by to_cp866 where they are used.
#include <string>
#include <string_view>

namespace runtime {

// Returns the CP866 bytes of a UTF-8 text. ASCII passes unchanged; the Russian
// letters (including Ё and ё) map to their CP866 codes. A code point that CP866
// has no place for becomes '?'; the programs' own texts contain none.
std::string to_cp866(std::string_view utf8);

}  // namespace runtime
