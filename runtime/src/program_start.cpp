/*
 * Passes a program's start on to the platform layer, so that programs need not include platform.h.
 */
#include "runtime/program_start.h"

#include "platform.h"

namespace runtime {

void start_program() { platform::prepare_process(); }

}  // namespace runtime
