#pragma once
// The words of the command line, for prepare_text, the one program of the kit
// that takes names there rather than typed in the dialogue.
//
// One rule for a name from the command line: it is held as UTF-8 on Windows
// (the system gives the words as UTF-16 and they are converted once, here),
// and as the bytes the system gives on other platforms (a UTF-8 locale's
// bytes on Linux). whole_file.h opens such names; argument_name_for shows
// them. The five programs' typed names are CP866 and never pass through here.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/console.h"

namespace runtime {

// The words after the program's name, by the rule above (argc and argv are
// main's; Windows reads the wide command line instead).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// A name from the command line, ready to stand among CP866 text written to
// `stream`. A character CP866 lacks shows as "?".
std::string argument_name_for(Stream stream, std::string_view name);

// One line typed at the console, without its line end, in the command line's
// form: a name asked for instead of given as a word (a path pasted or a file
// dropped into the window). Empty at the end of input.
std::string read_typed_argument();

}  // namespace runtime
