#pragma once
// Why a file operation failed, said in Russian for the messages.
#include <string>

namespace runtime {

// The CP866 text of the reason behind an errno value, such as "нет места на
// диске" for ENOSPC; a cause without a text of its own gives its number.
std::string error_reason(int error_number);

}  // namespace runtime
