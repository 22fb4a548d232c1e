#pragma once
// dictionary_coder: codes an English, a Russian and a C-language text one
// after the other with an adaptive dictionary of a size the user chooses,
// into "angl.txt", "russ.txt" and "yazikC.txt", and reports each ratio.
#include "dictionary.h"

namespace dictionary_coder {

// One run: asks for the input's name and the dictionary size, checks them,
// codes the text into the language's output file and prints the ratio. A run
// that cannot go on prints why and returns; the next run follows. An existing
// output file is replaced only when it is a coded file (holds_only_code_words).
void code_text_file(TextLanguage language);

// The three runs, the closing line and the final Enter.
int run_dictionary_coder();

}  // namespace dictionary_coder
