#!/usr/bin/env python3
"""Reads the lines of soft_float_ops (a b a/b a*b a+b, binary128 bit patterns
in hexadecimal) and checks every result against the exact value rounded to
nearest even. Exits 1, showing the first faults, when any differs."""
import sys
from fractions import Fraction

BIAS = 16383
FRACTION_BITS = 112
EXPONENT_ALL = 0x7FFF


def value(bits):
    """The operand's exact value, or None for an infinity or NaN."""
    sign = bits >> 127
    exponent = (bits >> FRACTION_BITS) & EXPONENT_ALL
    fraction = bits & ((1 << FRACTION_BITS) - 1)
    if exponent == EXPONENT_ALL:
        return None
    significand = fraction if exponent == 0 else fraction | (1 << FRACTION_BITS)
    x = Fraction(significand) * Fraction(2) ** (max(exponent, 1) - BIAS - FRACTION_BITS)
    return -x if sign else x


def rounded(x, negative_zero):
    """The bit pattern of x rounded to binary128, to nearest even."""
    sign = 1 if x < 0 or (x == 0 and negative_zero) else 0
    x = abs(x)
    if x == 0:
        return sign << 127
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    e = max(e, 1 - BIAS)
    scaled = x / Fraction(2) ** (e - FRACTION_BITS)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    if n >= 1 << (FRACTION_BITS + 1):
        n //= 2
        e += 1
    field = 0 if n < 1 << FRACTION_BITS else e + BIAS
    if field >= EXPONENT_ALL:
        return (sign << 127) | (EXPONENT_ALL << FRACTION_BITS)
    return (sign << 127) | (field << FRACTION_BITS) | (n & ((1 << FRACTION_BITS) - 1))


def main():
    checked = 0
    faults = []
    for line in sys.stdin:
        a_bits, b_bits, quotient, product, total = (int(word, 16) for word in line.split())
        a, b = value(a_bits), value(b_bits)
        if a is None or b is None:
            continue
        a_negative, b_negative = a_bits >> 127, b_bits >> 127
        cases = [("*", a * b, a_negative != b_negative, product),
                 ("+", a + b, a_negative and b_negative, total)]
        if b != 0:
            cases.append(("/", a / b, a_negative != b_negative, quotient))
        for operation, exact, negative_zero, got in cases:
            checked += 1
            want = rounded(exact, negative_zero)
            if got != want:
                faults.append(f"{a_bits:032x} {operation} {b_bits:032x}: got {got:032x}, want {want:032x}")
    for fault in faults[:10]:
        print(fault)
    print(f"{checked} results checked, {len(faults)} wrong")
    if checked == 0:
        print("no results read")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
