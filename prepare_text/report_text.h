#pragma once
// What prepare_text tells the user about a text, in Russian (CP866), apart
// from where it is written (the console, or the browser page).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prepare.h"

namespace prepare_text {

// The name of the encoding as the report and --from write it.
std::string_view encoding_name(Encoding encoding);

// The encoding that a --from value names (case does not matter, and the
// usual other names are taken: windows-1251, koi8r, ibm866, utf8).
std::optional<Encoding> encoding_named(std::string_view name);

// A piece of the report: CP866 text for every output, then UTF-8 text shown
// only where the output shows Unicode (console_write_unicode): a character
// CP866 lacks, as itself. A pipe or a file so gets the same bytes on every
// platform.
struct ReportPart {
  std::string cp866;
  std::string unicode_only;
};

// The report on a converted text: the encoding, line ends, counts, the
// characters CP866 lacks and the warnings. Each line ends in "\n".
std::vector<ReportPart> report_parts(const Report& report);

// The one line (without its line end) that says why a text was not
// converted; `name` is the source's name as it is to be shown.
std::string failure_line(const Report& report, std::string_view name);

}  // namespace prepare_text
