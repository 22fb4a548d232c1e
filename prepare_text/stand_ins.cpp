#include "stand_ins.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/cp866.h"
#include "runtime/utf8.h"

namespace prepare_text {

namespace {

// Every character that CP866 lacks and that has a natural stand-in, by what
// it becomes. One character for one wherever a natural one exists, so that a
// line keeps its length and the programs' counts their meaning; the ellipsis
// alone becomes three, and the invisible marks (soft hyphen, zero-width
// characters, the stress mark) are dropped. Everything else becomes "?".
// Characters that cannot be seen in the source are written as escapes; the
// guide's table (docs/guide.ru.md) and README.md's show the same rows.
constexpr StandInRow kRows[] = {
    {"\"", "«»“”„‟″"},
    {"'", "‘’‚‛′ʼ´‹›"},
    {"-", "—–‒―‐‑−"},
    {"...", "…"},
    {"∙", "•"},
    {"x", "×"},
    {":", "÷"},
    {"~", "≈"},
    {"1", "¹"},
    {"2", "²"},
    {"3", "³"},
    {"¤", "€£¥¢₽₴"},
    {" ", "\u2002\u2003\u2004\u2005\u2006\u2008\u2009\u200A\u205F\u3000"},  // spaces of other widths
    {"\u00A0", "\u2007\u202F"},                                            // narrow no-break spaces
    {"", "\u00AD\u200B\u200C\u200D\u2060\uFEFF\u0301\u0300"},              // invisible marks
    {"I", "ІÌÍÎÏĨĪĬĮİ"},
    {"i", "іìíîïĩīĭįı"},
    {"Г", "Ґ"},
    {"г", "ґ"},
    {"J", "ЈĴ"},
    {"j", "јĵ"},
    {"A", "ÀÁÂÃÄÅĀĂĄ"},
    {"a", "àáâãäåāăą"},
    {"C", "ÇĆĈĊČ"},
    {"c", "çćĉċč"},
    {"D", "ĎĐ"},
    {"d", "ďđ"},
    {"E", "ÈÉÊËĒĔĖĘĚ"},
    {"e", "èéêëēĕėęě"},
    {"G", "ĜĞĠĢ"},
    {"g", "ĝğġģ"},
    {"H", "ĤĦ"},
    {"h", "ĥħ"},
    {"K", "Ķ"},
    {"k", "ķ"},
    {"L", "ĹĻĽĿŁ"},
    {"l", "ĺļľŀł"},
    {"N", "ÑŃŅŇ"},
    {"n", "ñńņň"},
    {"O", "ÒÓÔÕÖØŌŎŐ"},
    {"o", "òóôõöøōŏő"},
    {"R", "ŔŖŘ"},
    {"r", "ŕŗř"},
    {"S", "ŚŜŞŠȘЅ"},
    {"s", "śŝşšșѕ"},
    {"T", "ŢŤŦȚ"},
    {"t", "ţťŧț"},
    {"U", "ÙÚÛÜŨŪŬŮŰŲ"},
    {"u", "ùúûüũūŭůűų"},
    {"W", "Ŵ"},
    {"w", "ŵ"},
    {"Y", "ÝŶŸ"},
    {"y", "ýÿŷ"},
    {"Z", "ŹŻŽ"},
    {"z", "źżž"},
};

struct Entry {
  char32_t point;
  std::string cp866;
};

// The table by character, read once.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> sorted = [] {
    std::vector<Entry> all;
    for (const StandInRow& row : kRows) {
      for (std::size_t at = 0; at < row.characters.size();) {
        char32_t point = 0;
        at += std::max<std::size_t>(runtime::utf8_character(row.characters, at, point), 1);
        all.push_back({point, runtime::to_cp866(row.becomes)});
      }
    }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.point < b.point; });
    return all;
  }();
  return sorted;
}

const Entry* find(char32_t point) {
  const std::vector<Entry>& all = entries();
  const auto found = std::lower_bound(all.begin(), all.end(), point,
                                      [](const Entry& entry, char32_t wanted) { return entry.point < wanted; });
  return found != all.end() && found->point == point ? &*found : nullptr;
}

// Characters that Windows refuses in a name (and the folder separators).
bool fits_a_name(std::string_view cp866) {
  return cp866.find_first_of("<>:\"/\\|?*") == std::string_view::npos;
}

}  // namespace

const StandInRow* stand_in_rows(std::size_t& count) {
  count = std::size(kRows);
  return kRows;
}

std::string_view cp866_stand_in(char32_t point, bool& found) {
  const Entry* entry = find(point);
  found = entry != nullptr;
  return found ? std::string_view(entry->cp866) : std::string_view("?");
}

std::string_view name_stand_in(char32_t point, bool& natural) {
  const Entry* entry = find(point);
  natural = entry != nullptr && fits_a_name(entry->cp866);
  return natural ? std::string_view(entry->cp866) : std::string_view("_");
}

}  // namespace prepare_text
