// WebAssembly's memory is one array with no pages to choose.
#include "runtime/huge_pages.h"

namespace runtime {

void prefer_huge_pages(void*, std::size_t) {}

}  // namespace runtime
