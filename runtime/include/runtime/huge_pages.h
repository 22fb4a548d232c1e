#pragma once
// Large tables that are read at random (window_coder's store of codes, 8 MB)
// touch a new page of memory at almost every read, and with pages of 4 KB
// the processor's table of page translations misses as often as the data
// caches do. Where the system offers pages of 2 MB on request (Linux's
// transparent huge pages), a table can ask for them.
#include <cstddef>

namespace runtime {

// Asks for the whole 2 MB pages within [start, start + size) to be huge
// pages, before the table is first written. Only a hint: where the system
// has no such pages, or refuses, nothing changes.
void prefer_huge_pages(void* start, std::size_t size);

}  // namespace runtime
