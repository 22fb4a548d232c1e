#pragma once
// Decoders of the three coded files, kept apart from the programs: each takes
// the text a coder was given and what the coder wrote, decodes the coded file
// from what it holds (and what it is told below), and says whether that gives
// back the text as the coder saw it. They serve the round trips of the test
// suite and the fuzz targets alike, so they report with a string instead of
// a test framework: empty when all is well, else the first thing that is not.
#include <string>

#include "window_coder/census_codes.h"

namespace robustness {

// huffman_coder's coded file: one line per line read, every word followed by
// a blank, decoded as a prefix code with the table the program printed on
// `console`. Each line must give the symbols of its first 255 characters, and
// the compression ratio printed must be that of the digits written to the
// characters coded (8 bits each).
std::string huffman_mismatch(const std::string& text, const std::string& console, const std::string& coded);

// window_coder's coded file: items of 20 to a line, each the word of its
// symbol in the Huffman code of the window of `window_length` characters
// before it. Decoded from the first window on: given that window, every
// later one follows from the symbols decoded. An escape names no symbol, so
// for an escape the decoder checks that the window lacks the symbol that the
// text has there, and goes on with it.
//
// The decoder takes the codes of every census it meets from `cache`
// (window_coder/census_codes.h), or from a cache of its own for the call;
// the fuzz target keeps one from call to call, shared with the reference
// coder. A code depends on its census alone, so the result is the same with
// a cache and without.
std::string window_mismatch(const std::string& text, int window_length, const std::string& coded,
                            window_codes::CensusCodeCache* cache = nullptr);

enum class Language { english, russian, c_language };

// The alphabet of a language in entry order, and the file its run writes.
const std::string& alphabet_of(Language language);
const char* output_of(Language language);

// dictionary_coder's coded file for a dictionary of `size` entries: words of
// L digits, one line per line of the text and the last word alone after the
// last line end. Decoded by rebuilding the dictionary as the coder fills it.
std::string dictionary_mismatch(const std::string& text, Language language, int size, const std::string& coded);

}  // namespace robustness
