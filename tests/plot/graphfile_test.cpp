/*
 * Checks that the graph file format comes from the last extension alone, whatever its case; a name
 * without a dot, or an empty one, has none.
 */
#include "plot/graphfile.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphFormat, IsTakenFromTheExtensionInAnyCase) {
  EXPECT_EQ(GraphFormatOf("a.png"), GraphFormat::Png);
  EXPECT_EQ(GraphFormatOf("dir.x/A.PNG"), GraphFormat::Png);
  EXPECT_EQ(GraphFormatOf("b.Svg"), GraphFormat::Svg);
  EXPECT_EQ(GraphFormatOf("c.pdf"), GraphFormat::Pdf);
  EXPECT_EQ(GraphFormatOf("png"), GraphFormat::None);
  EXPECT_EQ(GraphFormatOf("c.pdf.txt"), GraphFormat::None);
  EXPECT_EQ(GraphFormatOf(""), GraphFormat::None);
}

}  // namespace
