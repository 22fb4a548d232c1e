// The console on POSIX systems. The programs speak CP866; a terminal whose
// locale uses UTF-8 is given UTF-8 (converted with iconv), while pipes and
// files get the CP866 bytes, so that what a test or a script reads is what
// the programs wrote.
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include "platform.h"
#include "runtime/console.h"

namespace runtime::platform {

void prepare_process() {
  // Past a limit on a file's size (ulimit -f) a write then fails with EFBIG
  // and is reported, instead of a signal ending the program with its fresh
  // file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
}

void prepare_console() {
  // A reader that went away makes the write fail (and the program report it)
  // instead of killing the program with a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// True when the stream is a terminal whose locale uses UTF-8.
bool terminal_shows_utf8(int fd) {
  if (!::isatty(fd)) return false;
  static const bool utf8_locale = [] {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }();
  return utf8_locale;
}

}  // namespace

// Such a terminal also hands what is typed into it over as UTF-8.
bool typed_text_arrives_as_utf8(int fd) { return terminal_shows_utf8(fd); }

bool write_console(int fd, std::string_view cp866) {
  if (terminal_shows_utf8(fd)) {
    const std::string utf8 = cp866_to_utf8(cp866);
    return write_all(fd, utf8.data(), utf8.size());
  }
  return write_all(fd, cp866.data(), cp866.size());
}

bool shows_unicode(int fd) { return terminal_shows_utf8(fd); }

bool write_unicode(int fd, std::string_view utf8) { return write_all(fd, utf8.data(), utf8.size()); }

long read_console(int fd, char* buffer, std::size_t size) { return read_some(fd, buffer, size); }

// A terminal's window belongs to its shell: nothing closes over the last lines.
bool console_of_its_own() { return false; }

void hold_window(std::string_view) {}

}  // namespace runtime::platform

namespace runtime {

std::string cp866_to_utf8(std::string_view cp866) {
  static iconv_t converter = iconv_open("UTF-8", "CP866");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(cp866);
  std::string out(cp866.size() * 3, '\0');
  char* in_pointer = const_cast<char*>(cp866.data());
  std::size_t in_left = cp866.size();
  char* out_pointer = out.data();
  std::size_t out_left = out.size();
  // CP866 is stateless and every byte has a character, so one call converts
  // the whole text; a byte iconv still refuses is passed on as it is.
  while (in_left > 0) {
    if (iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<std::size_t>(-1)) {
      if (out_left == 0) break;
      *out_pointer++ = *in_pointer++;
      --in_left;
      --out_left;
    }
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace runtime
