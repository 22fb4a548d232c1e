#pragma once
// The coding step in its plain form: the census, the sort and the code built
// from nothing for every step, exactly in the order its description gives.
// The program's own step carries its statistics from step to step and reuses
// codes; the tests hold it to this one.
#include "window_coder.h"

namespace window_reference {

void reference_code_window_step(window_coder::WindowState& state);

}  // namespace window_reference
