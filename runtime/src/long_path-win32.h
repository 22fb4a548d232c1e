#pragma once
// Names beyond the old limit of 260 characters on Windows.
#include <string>

namespace runtime::platform {

// The name as the wide file API is to get it. A name whose full path reaches
// the old limit goes in the \\?\ form of that full path, which the system
// takes to 32767 characters on every version (the manifest's long-path
// awareness lifts the limit only where the system is set to allow it);
// every other name passes unchanged, so that its meaning (a device, a name
// relative to another drive's folder) stays the system's as before.
std::wstring system_path(const std::wstring& name);

}  // namespace runtime::platform
