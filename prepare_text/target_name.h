#pragma once
// The name prepare_text writes to when no TARGET is given: the source's name
// with "_866.txt" in place of its last extension, and every character of the
// file's own name that CP866 lacks replaced as in the text, so that the name
// the report says to type is one the five programs (which take CP866 names)
// can open.
#include <string>
#include <string_view>

namespace prepare_text {

struct TargetName {
  std::string name;     // in the source name's own form (UTF-8, or its bytes)
  bool changed = false;  // a character CP866 lacks was replaced
  bool made_safe = false;  // ... by "_", the table having none fit for a name
};

// `source` is a name from the command line; its UTF-8 characters are read,
// and bytes that are not UTF-8 (a name in another encoding) stay as they are.
// The folders before the file's own name are never changed.
TargetName default_target_name(std::string_view source);

}  // namespace prepare_text
