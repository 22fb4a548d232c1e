#pragma once
// Functions built twice, for a processor feature and without it, with the
// choice made once when the program starts. That choice rests on the ELF
// loader's indirect functions, which only glibc on Linux has; elsewhere (the
// Windows and browser builds) the function is built once, for every processor.
//
//   RUNTIME_CLONED_FOR("popcnt") void count_bits_heavily(...);

#if defined(__linux__) && defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#define RUNTIME_CLONED_FOR(feature) [[gnu::target_clones(feature, "default")]]
#else
#define RUNTIME_CLONED_FOR(feature)
#endif
