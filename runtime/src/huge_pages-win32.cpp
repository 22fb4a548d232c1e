// Windows gives large pages only to a process whose user holds the right to
// lock pages in memory, which a user's account does not have: the tables
// keep the system's ordinary pages.
#include "runtime/huge_pages.h"

namespace runtime {

void prefer_huge_pages(void*, std::size_t) {}

}  // namespace runtime
