// Which file a typed name reaches, on the platform's file calls (platform.h).
#include "runtime/file_identity.h"

#include "platform.h"

namespace runtime {

bool same_existing_file(const std::string& first, const std::string& second) {
  return platform::same_file(first, second, platform::NameForm::typed);
}

bool is_plain_file(const std::string& path) {
  return platform::path_kind(path, platform::NameForm::typed) == PathKind::regular_file;
}

}  // namespace runtime
