#pragma once
// A trace as JSON, for the page and tools/trace. Every real is a pair: the
// figure with 4 decimals as the programs print it, and its value with 12
// decimals for drawing and comparing. The text is ASCII alone, so that it
// passes unchanged through a console of any encoding.
#include <string>

#include "construction_trace.h"

namespace trace_steps {

std::string trace_json(const Trace& trace);

}  // namespace trace_steps
