// The detector from libuchardet (Mozilla's universal charset detector).
#include <uchardet/uchardet.h>

#include <strings.h>

#include "detector.h"

namespace prepare_text {

bool detector_available() { return true; }

// Hands the whole text to the detector in one call and looks the reported name up in a short
// table. `encoding` is written only on a match; on false the caller's value stays.
bool detect_code_page(std::string_view text, Encoding& encoding) {
  uchardet_t detector = uchardet_new();
  if (detector == nullptr) return false;
  bool found = false;
  if (uchardet_handle_data(detector, text.data(), text.size()) == 0) {
    uchardet_data_end(detector);
    const char* name = uchardet_get_charset(detector);
    struct Known {
      const char* name;
      Encoding encoding;
    };
    static constexpr Known kKnown[] = {
        {"WINDOWS-1251", Encoding::cp1251}, {"KOI8-R", Encoding::koi8r}, {"IBM866", Encoding::cp866}};
    for (const Known& known : kKnown) {
      // Case is ignored, so "ibm866" matches too; a name outside the table, such as "UTF-8",
      // leaves `found` false.
      if (name != nullptr && strcasecmp(name, known.name) == 0) {
        encoding = known.encoding;
        found = true;
      }
    }
  }
  uchardet_delete(detector);
  return found;
}

}  // namespace prepare_text
