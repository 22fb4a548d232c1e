#pragma once
// Large tables that are read at random (window_coder's store of codes, 8 MB)
// touch a new page of memory at almost every read, and with pages of 4 KB
// the processor's table of page translations misses as often as the data
// caches do. Where the system offers pages of 2 MB on request (Linux's
// transparent huge pages), a table can ask for them.
#include <cstddef>

// Set by the build where the system has huge pages (Linux); elsewhere a
// table needs no alignment beyond a cache line.
#ifndef RUNTIME_HUGE_PAGE_ALIGNMENT
#define RUNTIME_HUGE_PAGE_ALIGNMENT 64
#endif

namespace runtime {

// The alignment of a table meant for huge pages: a table that begins where a
// huge page begins is in huge pages from its first byte, rather than in
// pages of 4 KB up to the first 2 MB boundary within it.
inline constexpr std::size_t kHugePageAlignment = RUNTIME_HUGE_PAGE_ALIGNMENT;

// Asks for the whole 2 MB pages within [start, start + size) to be huge
// pages, before the table is first written. Only a hint: where the system
// has no such pages, or refuses, nothing changes.
void prefer_huge_pages(void* start, std::size_t size);

}  // namespace runtime
