// The console on Windows. The programs speak CP866. A Windows console is
// written and read as UTF-16 (WriteConsoleW, ReadConsoleW), so Russian text
// is shown and typed correctly whatever the console's code page, and what
// is typed arrives as CP866; pipes and files carry the CP866 bytes unchanged,
// as on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "platform.h"
#include "runtime/console.h"
#include "text-win32.h"

namespace runtime::platform {

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

constexpr wchar_t kControlZ = 0x1A;

}  // namespace

// A Windows program starts with what the runtime needs: files are created
// readable and writable, and a file's size has no limit that signals.
void prepare_process() {}

void prepare_console() {
  // In text mode the C runtime would turn LF into CR LF on the way out, drop
  // CR and stop at byte 26 on the way in. Nothing here reads through it, but
  // the standard descriptors are made binary all the same.
  for (int fd : {kStandardInput, kStandardOutput, kStandardError}) ::_setmode(fd, _O_BINARY);
}

bool typed_text_arrives_as_utf8(int) {
  // What is typed into a console arrives converted to CP866 (read_console).
  return false;
}

namespace {

// Writes UTF-16 text to a console.
bool write_wide(HANDLE handle, const std::wstring& wide) {
  // Consoles of older Windows refuse a single write much beyond 64 KB.
  constexpr std::size_t kPart = 8192;
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD part = static_cast<DWORD>(std::min(kPart, wide.size() - done));
    DWORD written = 0;
    if (!::WriteConsoleW(handle, wide.data() + done, part, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool write_console(int fd, std::string_view cp866) {
  HANDLE handle = handle_of(fd);
  if (!is_console(handle)) return write_all(fd, cp866.data(), cp866.size());
  return write_wide(handle, wide_from_cp866(cp866));
}

bool shows_unicode(int fd) { return is_console(handle_of(fd)); }

bool write_unicode(int fd, std::string_view utf8) { return write_wide(handle_of(fd), wide_from_utf8(utf8)); }

long read_console(int fd, char* buffer, std::size_t size) {
  HANDLE handle = handle_of(fd);
  if (!is_console(handle)) return read_some(fd, buffer, size);
  // Ctrl-Z typed in a line ends the input there, as it does for every
  // Windows console program; nothing is read after it.
  static bool ended = false;
  if (ended || size == 0) return 0;
  wchar_t typed[4096];
  DWORD got = 0;
  const DWORD asked = static_cast<DWORD>(std::min(size, std::size(typed)));
  if (!::ReadConsoleW(handle, typed, asked, &got, nullptr)) return -1;
  if (got == 0) return 0;
  const std::wstring_view line(typed, got);
  const std::size_t stop = line.find(kControlZ);
  if (stop != std::wstring_view::npos) ended = true;
  const std::string cp866 = cp866_from_wide(line.substr(0, stop));
  std::copy(cp866.begin(), cp866.end(), buffer);
  return static_cast<long>(cp866.size());
}

bool console_of_its_own() {
  // Started from cmd or PowerShell, the shell shares the console, and a pipe
  // or a file as the input means a script is running the program. A console
  // holding this process alone was made for it, and closes with it.
  if (!is_console(handle_of(kStandardInput))) return false;
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

void hold_window(std::string_view cp866_line) {
  // The window's own input and output, not the standard streams, which may
  // have been closed or emptied by the ending that brought us here.
  const HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    write_wide(output, wide_from_cp866(std::string(cp866_line) + "\n"));
    ::CloseHandle(output);
  }
  if (input == INVALID_HANDLE_VALUE) return;
  // Ctrl-Z ends the standard input (read_console), not this wait: only a
  // line end, or a console that cannot be read, ends it.
  wchar_t typed[256];
  DWORD got = 0;
  while (::ReadConsoleW(input, typed, static_cast<DWORD>(std::size(typed)), &got, nullptr) && got > 0) {
    if (std::wstring_view(typed, got).find(L'\n') != std::wstring_view::npos) break;
  }
  ::CloseHandle(input);
}

}  // namespace runtime::platform

namespace runtime {

std::string cp866_to_utf8(std::string_view cp866) { return platform::utf8_from_wide(platform::wide_from_cp866(cp866)); }

}  // namespace runtime
