// The console of the browser build. The page that runs a program is its
// terminal: it shows CP866 itself, echoes what is typed and hands over a line
// when Enter is pressed. So the programs always write their CP866 bytes here
// (no converter is linked), and a read waits for the page without blocking
// it: the read is the module's one asynchronous import, and Asyncify unwinds
// the program's stack while the page waits and rewinds it when the line is
// there. Under node (scripts/run-wasm) the same calls serve standard input
// and output.
//
// The module's host gives its Module object two functions:
//   writeConsole(fd, bytes)  -> true when written (bytes: a Uint8Array copy)
//   readConsole(size)        -> a promise of at most `size` bytes, an empty
//                               array at the end of input, null on an error
// and may give a third, where its console shows Unicode (the page's does):
//   writeConsoleUnicode(fd, text) -> true when written (text: a string)
#include <emscripten.h>
#include <sys/stat.h>

#include "platform.h"
#include "runtime/console.h"

namespace {

EM_JS(int, host_write_console, (int fd, const char* bytes, std::size_t size), {
  return Module["writeConsole"](fd, HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});

EM_JS(int, host_shows_unicode, (), { return typeof Module["writeConsoleUnicode"] === "function" ? 1 : 0; });

EM_JS(int, host_write_unicode, (int fd, const char* utf8, std::size_t size), {
  return Module["writeConsoleUnicode"](fd, UTF8ToString(utf8, size)) ? 1 : 0;
});

EM_ASYNC_JS(long, host_read_console, (char* buffer, std::size_t size), {
  const bytes = await Module["readConsole"](size);
  if (bytes === null) return -1;
  // The memory may have grown while the page waited: HEAPU8 is read anew.
  HEAPU8.set(bytes.subarray(0, size), buffer);
  return Math.min(bytes.length, size);
});

// Writes the UTF-8 form into `out` (room for three bytes a character and the
// terminating zero) and returns its length.
EM_JS(std::size_t, host_cp866_to_utf8, (const char* bytes, std::size_t size, char* out, std::size_t room), {
  const text = new TextDecoder("ibm866").decode(HEAPU8.subarray(bytes, bytes + size));
  return stringToUTF8(text, out, room);
});

}  // namespace

namespace runtime::platform {

// Emscripten's processes start with a umask of 0777, which would leave every
// file a program creates without any permission (unreadable even for the
// page that downloads it). A shell starts Linux programs with 022; so does
// this step. A module has no limit on a file's size to meet.
void prepare_process() { ::umask(022); }

// Signals do not reach a module, so there is nothing to ready.
void prepare_console() {}

// The page's terminal hands typed text over as UTF-8, as a Linux terminal
// does, and shows what the programs write as CP866. So a typed name that a
// message shows back must become CP866 first, which is what the console does
// when typed text arrives as UTF-8 (typed_name_for). The host tells whether its
// console is such a terminal; scripts/run-wasm's pipes are not, and get the
// typed bytes back as the native programs give them to a pipe.
EM_JS(int, host_console_types_utf8, (), { return Module["consoleTypesUtf8"] ? 1 : 0; });

bool typed_text_arrives_as_utf8(int) { return host_console_types_utf8() != 0; }

bool write_console(int fd, std::string_view cp866) {
  return cp866.empty() || host_write_console(fd, cp866.data(), cp866.size()) != 0;
}

bool shows_unicode(int) { return host_shows_unicode() != 0; }

bool write_unicode(int fd, std::string_view utf8) { return host_write_unicode(fd, utf8.data(), utf8.size()) != 0; }

long read_console(int, char* buffer, std::size_t size) { return host_read_console(buffer, size); }

// The page's terminal stays when the program ends: nothing closes over the last lines.
bool console_of_its_own() { return false; }

void hold_window(std::string_view) {}

}  // namespace runtime::platform

namespace runtime {

// Only the tests' messages show CP866 text as UTF-8 here; the browser's (and
// node's) own decoder of the encoding does it.
std::string cp866_to_utf8(std::string_view cp866) {
  std::string out(cp866.size() * 3 + 1, '\0');
  out.resize(host_cp866_to_utf8(cp866.data(), cp866.size(), out.data(), out.size()));
  return out;
}

}  // namespace runtime
