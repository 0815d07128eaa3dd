#include "plot/polylinethinning.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pixel of 160 twips: columns of 10.
constexpr double kThinPixel = 160.0;

struct ThinCase {
  const char *name;
  std::vector<TwipPoint> points;
  std::vector<TwipPoint> kept;
};

class ThinPolylineTest : public ::testing::TestWithParam<ThinCase> {};

TEST_P(ThinPolylineTest, KeepsFirstLowestHighestLastOfEachColumnInOrder) {
  // Kept points go after those already there.
  std::vector<TwipPoint> kept = {{-99, -99}};
  PolylineThinning thinning(kThinPixel, kept);
  for (TwipPoint p : GetParam().points) thinning.Add(p);
  thinning.Finish();
  thinning.Finish();
  std::vector<TwipPoint> expected = {{-99, -99}};
  expected.insert(expected.end(), GetParam().kept.begin(), GetParam().kept.end());
  EXPECT_EQ(kept, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThinPolylineTest,
    ::testing::Values(
        ThinCase{"Empty", {}, {}}, ThinCase{"OnePoint", {{5, 7}}, {{5, 7}}},
        // The highest comes before the lowest here: drawing order stays.
        ThinCase{"ZigzagInOneColumn",
                 {{0, 5}, {1, 9}, {2, 1}, {3, 8}, {4, -3}, {5, 2}, {6, 4}},
                 {{0, 5}, {1, 9}, {4, -3}, {6, 4}}},
        // The first is the lowest and the last the highest: not repeated.
        ThinCase{"RisingColumn", {{0, 1}, {3, 2}, {6, 3}, {9, 4}}, {{0, 1}, {9, 4}}},
        ThinCase{"OnePerColumn", {{0, 1}, {10, 5}, {20, 2}}, {{0, 1}, {10, 5}, {20, 2}}},
        // Negative positions fall in their own columns, and a column the
        // line comes back to is a new run.
        ThinCase{"BackAndForth",
                 {{-7, 0}, {-2, 9}, {1, 3}, {4, 8}, {8, -1}, {12, 0}, {5, 6}, {6, 2}},
                 {{-7, 0}, {-2, 9}, {1, 3}, {4, 8}, {8, -1}, {12, 0}, {5, 6}, {6, 2}}},
        ThinCase{"TwoColumns",
                 {{0, 0}, {2, 9}, {4, -9}, {6, 1}, {10, 5}, {12, 5}, {14, 5}},
                 {{0, 0}, {2, 9}, {4, -9}, {6, 1}, {10, 5}, {14, 5}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
