// Built where no detector was found: the code page is asked for with --from.
#include "detector.h"

namespace prepare_text {

bool detector_available() { return false; }

bool detect_code_page(std::string_view, Encoding&) { return false; }

}  // namespace prepare_text
