// The data text: reading tokens, writing points, "Reduce 1/2" and applying
// the text to a fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/datatext.h"
#include "pelko/pelkolib.h"

namespace {

// One line, the number of tokens ScanDataLine must return, and the values expected in its first
// slots.
struct ScanCase {
  std::string line;
  int count;
  std::vector<double> values;
};

class ScanDataLineTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanDataLineTest, ReadsUpToFourTokensByTheirLeadingNumber) {
  const ScanCase &c = GetParam();
  // The -7 values mark slots the scan leaves unwritten; only the first values.size() slots are
  // checked, and four slots match the most tokens a line gives.
  double value[4] = {-7, -7, -7, -7};
  ASSERT_EQ(ScanDataLine(c.line, value), c.count);
  for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(value[k], c.values[k]) << k;
}

// Concatenates piece times times; zero or fewer gives an empty string.
std::string Repeat(const std::string &piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Every blank-separated token counts, whether or not it starts with a number: a token without one
// gives 0 ("time", "inf", "."), "2.5abc" gives 2.5, "1,2" is one token worth 1, "0x10" gives 0 and
// "1e" gives 1. Tokens past the fourth are not read.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanDataLineTest,
    ::testing::Values(ScanCase{"1 2", 2, {1, 2}}, ScanCase{"3 4 0.1 0.2", 4, {3, 4, 0.1, 0.2}},
                      ScanCase{"1 2 3", 3, {1, 2, 3}}, ScanCase{"time value", 2, {0, 0}},
                      ScanCase{"1,2", 1, {1}}, ScanCase{"2.5abc 1.5e-3", 2, {2.5, 0.0015}},
                      ScanCase{"1 2 3 4 5 6", 4, {1, 2, 3, 4}},
                      ScanCase{"\t-1.e+2 \t +.5\r", 2, {-100, 0.5}}, ScanCase{"", 0, {}},
                      ScanCase{" \t ", 0, {}}, ScanCase{"inf 0x10", 2, {0, 0}},
                      ScanCase{"1e 5E+", 2, {1, 5}}, ScanCase{". -", 2, {0, 0}},
                      // Only the first 256 characters of a line are read, counted as
                      // characters, not bytes.
                      ScanCase{std::string(253, ' ') + "7 8", 2, {7, 8}},
                      ScanCase{std::string(254, ' ') + "7 8", 1, {7}},
                      ScanCase{Repeat("\xc3\xa9", 250) + " 7 8", 3, {0, 7, 8}},
                      // A token is at most 255 characters; the rest is the next token.
                      ScanCase{"1" + std::string(254, '0') + "5", 2, {1e254, 5}}));

// Numbers are written with six significant digits (1234567 as 1.23457e+06), and the error ends are
// left out only when both are zero, so a point with low 0 and high -0.5 keeps four columns, and
// -0.0 is written as "-0".
TEST(DataText, WritesTwoNumbersWhereBothErrorEndsAreZeroAndFourOtherwise) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  fit->AddData(1, 2);
  fit->AddData(3, 4, 0.1, 0.2);
  fit->AddData(1234567, 1e-5, 0, -0.5);
  fit->AddData(-0.0, 5, 0, 0);
  EXPECT_EQ(FormatFitData(*fit),
            "1   2\r\n3   4   0.1   0.2\r\n1.23457e+06   1e-05   0   -0.5\r\n-0   5\r\n");
}

// Only lines of exactly two or four tokens become points, and tokens without a number count as 0,
// so "time value" becomes the point (0, 0); the three-token, one-token and empty lines are
// dropped, and the earlier point (9, 9) is replaced.
TEST(DataText, ApplyReadsTwoAndFourValueLinesAndIgnoresTheRest) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  fit->AddData(9, 9);
  ASSERT_TRUE(ApplyDataText(*fit, "1 2\n3 4 0.1 0.2\n1 2 3\ntime value\n1,2\n\n7\n"));
  const double expected[][4] = {{1, 2, 0, 0}, {3, 4, 0.1, 0.2}, {0, 0, 0, 0}};
  ASSERT_EQ(fit->GetnData(), 3);
  for (int i = 0; i < 3; ++i) {
    double v[4];
    fit->GetData(i, &v[0], &v[1], &v[2], &v[3]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k], expected[i][k]) << i << ' ' << k;
  }
  EXPECT_EQ(FormatFitData(*fit), "1   2\r\n3   4   0.1   0.2\r\n0   0\r\n");
}

TEST(DataText, ApplyOfAnEmptyTextLeavesNoPointsAndLongTextsGrowTheStore) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  std::string text;
  // 2500 points, to check that a long text is stored in full; the empty text applied afterwards
  // leaves the fit with no points.
  for (int i = 0; i < 2500; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\r\n";
  ASSERT_TRUE(ApplyDataText(*fit, text));
  ASSERT_EQ(fit->GetnData(), 2500);
  double x = 0, y = 0;
  fit->GetData(2499, &x, &y);
  EXPECT_EQ(x, 2499);
  EXPECT_EQ(y, 4998);
  ASSERT_TRUE(ApplyDataText(*fit, ""));
  EXPECT_EQ(fit->GetnData(), 0);
}

TEST(DataText, ReduceHalfMergesPairsOfLikeLinesAndKeepsOthersAlone) {
  const struct {
    const char *text;
    const char *reduced;
  } cases[] = {
      {"1 2\n3 4\n5 6\n7 8\n9 10", "2   3\r\n6   7\r\n9   10\r\n"},
      {"1 2\n3 4\n5 6\n7 8\n9 10\n", "2   3\r\n6   7\r\n9   10\r\n"},
      {"1 2\n3  4 0.1 0.2", "1   2\r\n3   4   0.1   0.2\r\n"},
      {"1 2 0.1 0.3\n3 4 0.3 0.5", "2   3   0.2   0.4\r\n"},
      {"1 2 0 0\nx", "1   2   0   0\r\n"},
      {"1 2 3\n4 5", "4   5\r\n"},
      {"header\n1 2\n3 4\n5 6", "1   2\r\n4   5\r\n"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(HalveDataText(c.text), c.reduced) << c.text;
}

}  // namespace
