#pragma once
// The first step of every program, before anything else it does: main calls
// it once.

namespace runtime {

// Readies the process where a platform starts a program otherwise than a
// shell starts a Linux one (the browser build's files would get no
// permissions at all), and makes a write past a limit on a file's size fail
// and be reported rather than end the program with its fresh file left.
void start_program();

}  // namespace runtime
