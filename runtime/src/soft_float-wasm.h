#pragma once
// Binary floating point done by hand on the browser build's long double.
//
// There long double is IEEE binary128 (a 113-bit significand) and every
// operation on it is a call into software. The native builds carry the same
// values in the x87's extended format, with a 64-bit significand and the
// same 15-bit exponent. These functions compute the exact result of an
// operation on two long doubles and round it, to the nearest and a tie to
// even, to a significand of `precision` bits (64 for the x87's width, 113 for
// binary128's own), with the exponent range of both formats (results below
// 2^-16382 lose bits as the x87's denormals and binary128's subnormals do,
// at the same last place 2^(-16382 - precision + 1)). The result is held as
// a binary128 value.
//
// extended-wasm.cpp puts these at the x87's width behind the compiler's own
// calls for + - * /, so that the browser build computes the very values of
// the native one; math-wasm.cpp uses them at binary128's width inside its
// logarithm and exponential, whose working precision must stay above the
// x87's.

namespace runtime::soft_float {

inline constexpr int kExtendedPrecision = 64;
inline constexpr int kQuadPrecision = 113;

long double add(long double a, long double b, int precision);
long double subtract(long double a, long double b, int precision);
long double multiply(long double a, long double b, int precision);
long double divide(long double a, long double b, int precision);

// The value rounded to `precision` significant bits (an infinity, a NaN and
// a zero unchanged).
long double round_to_precision(long double x, int precision);

// x * 2^n rounded to `precision` bits (exact when x has no more bits and
// the result is a normal value).
long double scale_by_power_of_two(long double x, int n, int precision);

// The fraction f in [1/2, 1) and the exponent e with x = f * 2^e, for a
// finite x other than 0 (which is returned with e = 0, as an infinity or a
// NaN is).
long double split_exponent(long double x, int& exponent);

enum class Toward { nearest_even, nearest_away, zero, down, up };

// x rounded to an integral value in the given direction (a NaN, an infinity
// and a value that is integral already unchanged; a zero result keeps the
// sign of x, as the C library's functions give it).
long double integral(long double x, Toward direction);

}  // namespace runtime::soft_float
