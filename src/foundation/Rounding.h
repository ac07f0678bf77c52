#pragma once
// Rounding as the program's numbers have always been rounded: a half goes to the even neighbour.
#include <cstdint>

namespace tessary::inline foundation {

// The nearest whole number; a half goes to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// n of total as a whole percentage, halves to even, in integer arithmetic; 0 when total is not positive.
int32_t Percentage(int64_t n, int64_t total);

}  // namespace tessary::foundation
