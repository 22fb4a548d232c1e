#include "measure_entropy.h"

int main() { return entropy_meter::run_entropy_meter(); }
