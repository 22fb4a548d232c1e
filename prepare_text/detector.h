#pragma once
// A maintained detector of single-byte Cyrillic code pages, where the
// platform has one (Debian's libuchardet); without it the user names the code
// page with --from.
#include <string_view>

#include "prepare.h"

namespace prepare_text {

bool detector_available();

// The code page the detector takes the text for; false when it has none or
// names one that is not CP1251, KOI8-R or CP866.
bool detect_code_page(std::string_view text, Encoding& encoding);

}  // namespace prepare_text
