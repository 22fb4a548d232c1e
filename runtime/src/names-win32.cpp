// Which names Windows holds as the file they spell, for the file calls
// (files-win32.cpp), which refuse any other name in either form.
#include "names-win32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace runtime::platform {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A name part that Windows takes for a device, whatever follows its first
// dot: "con.txt" is the console and "NUL.txt" the bit bucket, not files.
bool names_a_device(std::string_view part) {
  part = part.substr(0, part.find('.'));
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kWords = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view word : kWords) {
    if (same_letters(part, word)) return true;
  }
  const bool numbered = part.size() == 4 && part[3] >= '0' && part[3] <= '9';
  return numbered && (same_letters(part.substr(0, 3), "com") || same_letters(part.substr(0, 3), "lpt"));
}

}  // namespace

bool windows_can_hold(std::string_view name) {
  if (name.substr(0, 4) == "\\\\.\\" || name.substr(0, 4) == "//./") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 32 || std::strchr("<>\"|?*", c) != nullptr) return false;
    if (c == ':') {
      const auto drive = static_cast<unsigned char>(name[0]);
      const bool after_drive_letter = i == 1 && ((drive | 0x20) >= 'a' && (drive | 0x20) <= 'z');
      if (!after_drive_letter) return false;
    }
  }
  std::size_t start = name.find(':') == std::string_view::npos ? 0 : 2;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    if (names_a_device(name.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace runtime::platform
