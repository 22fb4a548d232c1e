#pragma once
// Why a file operation failed, said in Russian for the messages.
#include <string>

namespace runtime {

// What was being done when the error came: a missing name means a missing
// file to a reader and a missing folder to a writer.
enum class FileAction { reading, writing };

// The CP866 text of the reason behind an errno value, such as "нет места на
// диске" for ENOSPC; a cause without a text of its own gives its number, and
// 0 (no cause known) gives the empty string.
std::string error_reason(int error_number, FileAction action = FileAction::reading);

}  // namespace runtime
