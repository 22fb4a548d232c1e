#include "window_coder.h"

int main() { return window_coder::run_window_coder(); }
