// Segments and polylines cut to a rectangle.
#include "plot/qt/lineclip.h"
#include "tests/support/nonfinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// QRectF takes left, top, width and height, so the right and bottom edges are 110 and 70.
const QRectF kRect(10, 20, 100, 50);  // x 10 .. 110, y 20 .. 70

// One segment with the result expected from clipping it; cutA and cutB are compared only when
// inside is true.
struct SegmentCase {
  const char *name;
  QPointF a, b;
  bool inside;
  QPointF cutA, cutB;
};

class ClipSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(ClipSegmentTest, KeepsThePartInside) {
  const SegmentCase &c = GetParam();
  QPointF a = c.a, b = c.b;
  // ClipSegment returns whether any part remains and moves a and b in place; the assert stops
  // before comparing cut points when that answer is wrong.
  ASSERT_EQ(ClipSegment(a, b, kRect), c.inside);
  if (!c.inside) return;
  // Cut points come from division, hence the tolerance: Diagonal runs on y = x + 10, so it enters
  // at x = 10, y = 20 and leaves the bottom at y = 70, x = 60.
  EXPECT_NEAR(a.x(), c.cutA.x(), 1e-9);
  EXPECT_NEAR(a.y(), c.cutA.y(), 1e-9);
  EXPECT_NEAR(b.x(), c.cutB.x(), 1e-9);
  EXPECT_NEAR(b.y(), c.cutB.y(), 1e-9);
}

// AlongTheEdge counts a segment lying on the top edge as inside, and a NaN endpoint must report
// nothing inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSegmentTest,
    ::testing::Values(
        SegmentCase{"Inside", {20, 30}, {100, 60}, true, {20, 30}, {100, 60}},
        SegmentCase{"AcrossBothSides", {0, 45}, {200, 45}, true, {10, 45}, {110, 45}},
        SegmentCase{"IntoTheTopRight", {60, 45}, {160, -5}, true, {60, 45}, {110, 20}},
        SegmentCase{"Diagonal", {0, 10}, {120, 130}, true, {10, 20}, {60, 70}},
        SegmentCase{"VerticalThrough", {50, -1000}, {50, 1000}, true, {50, 20}, {50, 70}},
        SegmentCase{"AlongTheEdge", {0, 20}, {50, 20}, true, {10, 20}, {50, 20}},
        SegmentCase{"Left", {0, 30}, {5, 60}, false, {}, {}},
        SegmentCase{"PastACorner", {100, 0}, {130, 30}, false, {}, {}},
        SegmentCase{"ParallelAbove", {0, 10}, {200, 10}, false, {}, {}},
        SegmentCase{"NotANumber", {kNaN, 30}, {50, 30}, false, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each inner vector is one run of consecutive points left inside, with new end points where the
// line crosses an edge.
struct PolylineCase {
  const char *name;
  std::vector<QPointF> points;
  std::vector<std::vector<QPointF>> stretches;
};

class ClipPolylineTest : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(ClipPolylineTest, HandsOverEachStretchInside) {
  const PolylineCase &c = GetParam();
  // The callback copies each stretch at once instead of keeping the pointer it is given.
  std::vector<QPointF> scratch;
  std::vector<std::vector<QPointF>> stretches;
  ClipPolyline(c.points.data(), static_cast<int>(c.points.size()), kRect, scratch,
               [&](const QPointF *p, int n) { stretches.emplace_back(p, p + n); });
  EXPECT_EQ(stretches, c.stretches);
}

// In OutAndBack the edge y = 20 is crossed at x = 30 going out and at x = 50 coming back; a single
// point makes no segment, so OnePoint hands over nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipPolylineTest,
    ::testing::Values(
        PolylineCase{"Inside", {{20, 30}, {40, 60}, {80, 30}}, {{{20, 30}, {40, 60}, {80, 30}}}},
        // Out through the top and back in: two stretches, cut at the edge.
        PolylineCase{"OutAndBack",
                     {{20, 40}, {40, 0}, {60, 40}, {80, 50}},
                     {{{20, 40}, {30, 20}}, {{50, 20}, {60, 40}, {80, 50}}}},
        PolylineCase{"WhollyOutside", {{0, 0}, {200, 0}, {200, 10}}, {}},
        PolylineCase{"ThroughFromOutside", {{0, 45}, {200, 45}}, {{{10, 45}, {110, 45}}}},
        PolylineCase{"OnePoint", {{20, 30}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
