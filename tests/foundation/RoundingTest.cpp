/*
 * Checks Percentage and RoundHalfEven. Halves go to the even neighbour, and the result does not
 * depend on the floating-point rounding mode in force.
 */
#include "foundation/Rounding.h"

#include <gtest/gtest.h>

#include <cfenv>

using namespace tessary;

TEST(Rounding, PercentageRoundsHalvesToEven) {
  struct Case {
    int64_t n, total;
    int32_t percent;
  };
  // Example: 1/8 is 12.5% and rounds down to 12, 3/8 is 37.5% and rounds up to 38, and a zero
  // total gives 0 instead of dividing by zero.
  for (const Case& c : {Case{1, 8, 12}, Case{3, 8, 38}, Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 1, 100},
                        Case{5, 200, 2}, Case{7, 200, 4}, Case{0, 5, 0}, Case{3, 0, 0}}) {
    EXPECT_EQ(Percentage(c.n, c.total), c.percent) << c.n << "/" << c.total;
  }
}

TEST(Rounding, HalvesGoToTheEvenNeighbourWhateverTheRoundingMode) {
  struct Case {
    double value, rounded;
  };
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {2.4999, 2}, {2.5001, 3}, {41.6, 42}};
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value << " in mode " << mode;
  }
  // The rounding mode is process-wide, so the default is restored for the tests that follow.
  std::fesetround(FE_TONEAREST);
}
