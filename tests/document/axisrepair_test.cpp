// The ranges after OK in the Axis dialog.
#include "document/axisrepair.h"

#include <gtest/gtest.h>

#include "document/pelkodoc.h"

namespace {

struct RepairCase {
  int log;
  double lo, hi, inc;
  double repairedLo, repairedHi;
};

class AxisRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(AxisRepair, RepairsBothAxesAlike) {
  const RepairCase &c = GetParam();
  CpelkoDoc doc;
  doc.xLog = doc.yLog = c.log;
  doc.xMin = doc.yMin = c.lo;
  doc.xMax = doc.yMax = c.hi;
  doc.xInc = doc.yInc = c.inc;
  RepairAxisRanges(doc);
  EXPECT_DOUBLE_EQ(doc.xMin, c.repairedLo);
  EXPECT_DOUBLE_EQ(doc.xMax, c.repairedHi);
  EXPECT_DOUBLE_EQ(doc.yMin, c.repairedLo);
  EXPECT_DOUBLE_EQ(doc.yMax, c.repairedHi);
  EXPECT_EQ(doc.xInc, c.inc);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisRepair,
    ::testing::Values(RepairCase{1, 0, 1, 0.2, 0.2, 1}, RepairCase{1, -5, -1, 0.2, 0.2, 1},
                      // The lower end meets the upper one and the range is widened
                      // back to 0, which a log axis cannot place.
                      RepairCase{1, 0, 0.2, 0.2, 0, 0.4}, RepairCase{1, 2, 10, 1, 2, 10},
                      RepairCase{0, 5, 1, 0.2, 1, 5}, RepairCase{0, 3, 3, 0.2, 2.8, 3.2},
                      RepairCase{0, -5, -1, 0.2, -5, -1}, RepairCase{1, 5, 1, 0.2, 1, 5}));

TEST(AxisRepairOrder, TheXAxisDoesNotFollowTheYAxis) {
  CpelkoDoc doc;
  doc.xLog = 0;
  doc.xMin = 0;
  doc.xMax = -1;
  doc.yLog = 1;
  doc.yMin = -3;
  doc.yMax = 4;
  doc.yInc = 0.5;
  RepairAxisRanges(doc);
  EXPECT_EQ(doc.xMin, -1);
  EXPECT_EQ(doc.xMax, 0);
  EXPECT_EQ(doc.yMin, 0.5);
  EXPECT_EQ(doc.yMax, 4);
}

}  // namespace
