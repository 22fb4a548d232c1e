#include "huffman_coder.h"

int main() { return huffman_coder::run_huffman_coder(); }
