// The command line on Windows. The narrow argv holds the words in the ANSI
// code page, which cannot hold every name (a Cyrillic name on a Western
// system) and whose bytes nothing else in the kit speaks; the wide command
// line holds them all, and is turned into UTF-8 here.
#include <windows.h>
#include <shellapi.h>

#include "runtime/command_line.h"
#include "runtime/console.h"
#include "text-win32.h"

namespace runtime {

std::vector<std::string> command_line_arguments(int, char**) {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(platform::utf8_from_wide(wide[i]));
  ::LocalFree(wide);
  return words;
}

std::string argument_name_for(Stream, std::string_view name) {
  // CP866 among the other CP866 text: a console shows it through UTF-16
  // (console-win32.cpp), a pipe or a file gets the CP866 bytes.
  return platform::cp866_from_wide(platform::wide_from_utf8(name));
}

std::string read_typed_argument() {
  console_flush();
  // Read as UTF-16 from the console, so that a pasted path keeps every
  // character the file system allows, also those CP866 lacks; elsewhere
  // (a pipe, a file) the bytes are CP866, as every typed name is.
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode)) return platform::utf8_from_wide(platform::wide_from_cp866(read_name()));
  std::wstring line;
  wchar_t typed[512];
  DWORD got = 0;
  while (::ReadConsoleW(input, typed, static_cast<DWORD>(std::size(typed)), &got, nullptr) && got > 0) {
    line.append(typed, got);
    if (line.find(L'\n') != std::wstring::npos) break;
  }
  line = line.substr(0, line.find_first_of(L"\r\n"));
  return platform::utf8_from_wide(line);
}

}  // namespace runtime
