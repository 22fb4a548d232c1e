#pragma once
// What the coder may replace: its outputs have fixed names, which a text of
// the user's may have as well.
#include <string>

namespace dictionary_coder {

// True when the file holds nothing but what the coder writes: the digits 0
// and 1 and line ends (CR, LF). An empty file counts, as the output of a text
// without characters. A file that cannot be read does not, nor one holding a
// byte 26, after which a text reader would see nothing more of it.
bool holds_only_code_words(const std::string& path);

}  // namespace dictionary_coder
