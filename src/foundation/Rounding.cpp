#include "foundation/Rounding.h"

#include <cmath>

namespace tessary::inline foundation {

double RoundHalfEven(double value) {
  // Independent of the floating-point rounding mode: an exact half is the only case that differs
  // from rounding away from zero.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

int32_t Percentage(int64_t n, int64_t total) {
  if (total <= 0) return 0;
  const int64_t scaled = n * 100;
  int64_t quotient = scaled / total;
  const int64_t twiceRemainder = 2 * (scaled % total);
  if (twiceRemainder > total || (twiceRemainder == total && quotient % 2 != 0)) ++quotient;
  return static_cast<int32_t>(quotient);
}

}  // namespace tessary::foundation
