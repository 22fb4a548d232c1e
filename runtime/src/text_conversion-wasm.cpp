// Text conversion in the browser build, by the browser's own decoders of the
// Cyrillic code pages (TextDecoder "ibm866", "windows-1251" and "koi8-r");
// CP866 is written by reading its decoder backwards. Using them instead of
// the C library's iconv keeps its tables (over 100 KB compressed) out of
// every module. A byte that a decoder gives as a C1 control character or as
// U+FFFD has no character in that code page (CP1251 leaves 0x98 unassigned),
// as with iconv. The browser has no transliteration: every character that
// CP866 cannot hold becomes "?".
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
  const cp866Codes = new Map();
  pages["ibm866"].forEach((c, i) => cp866Codes.set(c, i));
  Module["codePages"] = { pages, cp866Codes };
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

// Writes CP866 for the characters of the UTF-8 text up to the first that
// CP866 lacks into `out`, and returns how many UTF-8 bytes that was; the
// count of CP866 bytes goes to *written.
EM_JS(std::size_t, host_utf8_to_cp866, (const char* utf8, std::size_t size, char* out, std::size_t* written), {
  const codes = Module["codePages"].cp866Codes;
  const text = new TextDecoder("utf-8").decode(HEAPU8.subarray(utf8, utf8 + size));  // byte 0 included
  let consumed = 0;
  let count = 0;
  for (const c of text) {
    const code = codes.get(c);
    if (code === undefined) break;
    HEAPU8[out + count++] = code;
    consumed += lengthBytesUTF8(c);
  }
  HEAPU32[written >> 2] = count;
  return consumed;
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

std::size_t utf8_to_cp866_while_exact(std::string_view utf8, std::string& cp866) {
  host_prepare_code_pages();
  const std::size_t start = cp866.size();
  cp866.resize(start + utf8.size());  // a CP866 byte for every character, at most one a UTF-8 byte
  std::size_t written = 0;
  const std::size_t consumed = host_utf8_to_cp866(utf8.data(), utf8.size(), cp866.data() + start, &written);
  cp866.resize(start + written);
  return consumed;
}

StandIn append_cp866_stand_in(std::string_view, std::string& cp866) {
  cp866 += '?';
  return StandIn::question_mark;
}

}  // namespace runtime
