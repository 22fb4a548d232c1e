#include "shannon_fano.h"

int main() { return shannon_fano::run_shannon_fano(); }
