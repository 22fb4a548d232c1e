#include "dictionary_coder.h"

int main() { return dictionary_coder::run_dictionary_coder(); }
