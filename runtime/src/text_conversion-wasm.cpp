// Text conversion in the browser build, by the browser's own decoders of the
// Cyrillic code pages (TextDecoder "ibm866", "windows-1251" and "koi8-r").
// Using them instead of the C library's iconv keeps its tables (over 100 KB
// compressed) out of every module. A byte that a decoder gives as a C1
// control character or as U+FFFD has no character in that code page (CP1251
// leaves 0x98 unassigned), as with iconv.
#include <emscripten.h>

#include "runtime/text_conversion.h"

namespace {

// The 256 characters of a code page, kept on the module: the lower half is
// ASCII in all three, the upper half is the decoder's. (Node's decoder of
// ibm866 follows IBM in swapping a few control characters of the lower half,
// where browsers keep ASCII.)
EM_JS(void, host_prepare_code_pages, (), {
  if (Module["codePages"]) return;
  const upper = new Uint8Array(128).map((_, i) => 128 + i);
  const ascii = Array.from({ length: 128 }, (_, i) => String.fromCharCode(i));
  const pages = {};
  for (const label of ["windows-1251", "koi8-r", "ibm866"]) {
    pages[label] = ascii.concat(Array.from(new TextDecoder(label).decode(upper)));
  }
  Module["codePages"] = { pages };
});

// Writes the UTF-8 form of the longest convertible start of the text into
// `out` (room for three bytes a byte and a zero) and returns its length; the
// count of bytes converted goes to *converted.
EM_JS(std::size_t, host_single_byte_to_utf8,
      (int page, const unsigned char* text, std::size_t size, char* out, std::size_t room, std::size_t* converted), {
  const characters = Module["codePages"].pages[["windows-1251", "koi8-r", "ibm866"][page]];
  let text_out = "";
  let i = 0;
  for (; i < size; ++i) {
    const c = characters[HEAPU8[text + i]];
    const point = c.codePointAt(0);
    if (point === 0xFFFD || (point >= 0x80 && point <= 0x9F)) break;
    text_out += c;
  }
  HEAPU32[converted >> 2] = i;
  return stringToUTF8(text_out, out, room);
});

}  // namespace

namespace runtime {

bool single_byte_to_utf8(SingleByteCode code, std::string_view text, std::string& utf8, std::size_t& stop) {
  host_prepare_code_pages();
  const int page = code == SingleByteCode::cp1251 ? 0 : code == SingleByteCode::koi8r ? 1 : 2;
  const std::size_t start = utf8.size();
  utf8.resize(start + text.size() * 3 + 1);
  std::size_t converted = 0;
  const std::size_t length = host_single_byte_to_utf8(page, reinterpret_cast<const unsigned char*>(text.data()),
                                                      text.size(), utf8.data() + start, text.size() * 3 + 1, &converted);
  utf8.resize(start + length);
  stop = converted;
  return converted == text.size();
}

}  // namespace runtime
