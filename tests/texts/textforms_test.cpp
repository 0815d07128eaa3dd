// The text forms behind the dialogs: leading numbers, "%g", the parameter
// text, colours and legend entry names.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "texts/colorvalue.h"
#include "texts/legendtext.h"
#include "texts/numbertext.h"
#include "texts/parmtext.h"

namespace {

// Leading blanks and one sign are taken and reading stops at the first non-digit, so "- 5" and
// "0x1F" give 0; a number beyond int is clamped to INT_MAX or INT_MIN.
TEST(LeadingInt, ReadsTheLeadingNumberLikeAtoi) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"3px", 3},
      {"  -12", -12},
      {"+7", 7},
      {"\t42 43", 42},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"0x1F", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

// As a dialog box holds them; the run settings of scripted use too.
TEST(LeadingNumber, ReadsOnlyTheFirst255Characters) {
  // 254 blanks put the 7 at the 255th character, so it is still read; one blank more pushes it to
  // the 256th and the text reads as 0.
  EXPECT_EQ(LeadingInt(std::string(254, ' ') + "7"), 7);
  EXPECT_EQ(LeadingInt(std::string(255, ' ') + "7"), 0);
  EXPECT_EQ(LeadingDouble(std::string(252, ' ') + "2.5"), 2.5);
  // 250 blanks and six characters make 256, so the final 5 falls past the limit and 1.234 is read.
  EXPECT_EQ(LeadingDouble(std::string(250, ' ') + "1.2345"), 1.234);
  EXPECT_EQ(LeadingDouble(std::string(255, ' ') + "7"), 0);
}

// An exponent without digits ("1e", "1e+") is left off and the mantissa kept; a comma ends the
// number; inf, nan and hexadecimal read as 0; and 1e-400 underflows to 0.
TEST(LeadingDouble, ReadsTheLongestLeadingDecimalNumber) {
  const struct {
    const char *text;
    double value;
  } cases[] = {
      {"2.5", 2.5}, {"1e3x", 1000.0}, {"1e", 1.0},    {"1e+", 1.0},  {".5", 0.5}, {"-.5e1", -5.0},
      {"+3", 3.0},  {"1,5", 1.0},     {"1.5#a", 1.5}, {"7.", 7.0},   {".", 0.0},  {"-", 0.0},
      {"abc", 0.0}, {"inf", 0.0},     {"nan", 0.0},   {"0x10", 0.0}, {"", 0.0},   {"1e-400", 0.0},
  };
  for (const auto &c : cases) EXPECT_EQ(LeadingDouble(c.text), c.value) << c.text;
  // Overflow gives HUGE_VAL with the text's sign.
  EXPECT_EQ(LeadingDouble("1e999"), HUGE_VAL);
  EXPECT_EQ(LeadingDouble("-1e999"), -HUGE_VAL);
}

// Six significant digits, switching to the exponent form below 1e-4 or from 1e6 up: 100000 stays
// plain, 1e6 becomes "1e+06" and 123456789 rounds to "1.23457e+08".
TEST(FormatG, MatchesPrintfG) {
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {1.0, "1"},         {0.5, "0.5"},
      {-2.5, "-2.5"},     {100000.0, "100000"},
      {1e6, "1e+06"},     {123456789.0, "1.23457e+08"},
      {0.0001, "0.0001"}, {1e-5, "1e-05"},
      {0.0, "0"},         {1.0 / 3.0, "0.333333"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatG(c.value), c.text) << c.value;
}

// The expected value of one parameter and its fixed mark, 1 where the token ends in #.
struct Entry {
  double value;
  int fixed;
};

void ExpectEntries(const std::vector<ParmEntry> &got, const std::vector<Entry> &want,
                   const std::string &text) {
  ASSERT_EQ(got.size(), want.size()) << text;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].value, want[i].value) << text << " token " << i;
    EXPECT_EQ(got[i].fixed, want[i].fixed) << text << " token " << i;
  }
}

// A # fixes a value only as the token's last character: "2.5 #" gives an unfixed 2.5 and a lone #
// read as a fixed 0, and "1.5#a" stays unfixed. Words read as 0, and each line keeps at most its
// first ten tokens.
TEST(ParmText, ReadsTokensWithTheHashRule) {
  const struct {
    const char *text;
    std::vector<Entry> entries;
  } cases[] = {
      {"2.5#", {{2.5, 1}}},
      {"2.5 #", {{2.5, 0}, {0.0, 1}}},
      {"#", {{0.0, 1}}},
      {"1.5#a", {{1.5, 0}}},
      {"x y#", {{0.0, 0}, {0.0, 1}}},
      {"   \t ", {}},
      {"1 2 3 4 5 6 7 8 9 10 11 12",
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
      {"1 2\r\n3", {{1, 0}, {2, 0}, {3, 0}}},
      {"1 2 3 4 5 6 7 8 9 10 11\n12",
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {12, 0}}},
      {"1#  \r\n\r\n2   \r\n", {{1, 1}, {2, 0}}},
  };
  for (const auto &c : cases) ExpectEntries(ReadParmText(c.text), c.entries, c.text);
}

TEST(ParmText, ReadsOnlyTheFirst255CharactersOfALine) {
  const std::string line = std::string(254, ' ') + "12 34";
  // 254 blanks leave room for just the "1" of "12" in the first 255 characters, so the line gives
  // 1 and the next line still gives its 5.
  ExpectEntries(ReadParmLine(line), {{1, 0}}, "long line");
  ExpectEntries(ReadParmText(line + "\n5"), {{1, 0}, {5, 0}}, "long line then another");
}

// AddFit's result is handed back through fit, and the library is returned so that the caller keeps
// it alive while it uses fit.
std::unique_ptr<Cpelkolib> LibWithGauss(Cfit *&fit) {
  auto lib = std::make_unique<Cpelkolib>();
  fit = lib->AddFit("A", 0);
  return lib;
}

TEST(ParmText, FormatsCompleteTermsWithFixedMarks) {
  Cfit *fit = nullptr;
  auto lib = LibWithGauss(fit);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(FormatParmText(*fit), "");
  for (const Entry &e :
       std::vector<Entry>{{1, 0}, {0.5, 1}, {0.1, 0}, {2e6, 1}, {-3, 0}, {4, 0}, {99, 0}}) {
    fit->AddParm(e.value, e.fixed);
  }
  // Seven values make two complete terms of three and one left over; only complete terms are
  // written, one per line ending in \r\n, so 99 is missing. Each value is followed by three
  // blanks, and the # of a fixed value takes the place of the first.
  EXPECT_EQ(FormatParmText(*fit), "1   0.5#  0.1   \r\n2e+06#  -3   4   \r\n");
  EXPECT_EQ(FormatParmValue(0.5, 1), "0.5#");
  EXPECT_EQ(FormatParmValue(0.5, 0), "0.5");
}

TEST(ParmText, ReadsBackWhatItWritesRoundedToSixDigits) {
  Cfit *fit = nullptr;
  auto lib = LibWithGauss(fit);
  ASSERT_NE(fit, nullptr);
  const std::vector<Entry> values = {{1.23456789, 0}, {-0.000123456789, 1}, {9.87654321e12, 0}};
  for (const Entry &e : values) fit->AddParm(e.value, e.fixed);
  // Applying the fit's own text replaces each value with its six-digit %g form, so 1.23456789
  // becomes "1.23457" and the values read back equal the rounded doubles exactly.
  ApplyParmText(*fit, FormatParmText(*fit));
  ASSERT_EQ(fit->GetnExp(), 1);
  const std::vector<Entry> rounded = {{1.23457, 0}, {-0.000123457, 1}, {9.87654e12, 0}};
  for (int i = 0; i < 3; ++i) {
    double value = 0, grad = 0;
    // -1 is neither mark, so a GetParm that left fixed unset would fail the check.
    int fixed = -1;
    fit->GetParm(0, i, &value, &grad, &fixed);
    EXPECT_EQ(value, rounded[i].value) << i;
    EXPECT_EQ(fixed, rounded[i].fixed) << i;
  }
}

// A text of as many values as the fit has keeps each slot's bounds, as the
// Function dialog's edits of values do; a text of another count drops them.
TEST(ParmText, KeepsBoundsWhileTheParameterCountStays) {
  struct Case {
    const char *text;
    bool kept;
  };
  // Three values keep the count of the one term that "1 2 3" makes; six values make two terms, and
  // the empty text leaves none.
  for (const Case c : {Case{"2 0.5 1", true}, Case{"2 0.5 1\n1 1 1", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    Cfit *fit = nullptr;
    auto lib = LibWithGauss(fit);
    ASSERT_NE(fit, nullptr);
    ApplyParmText(*fit, "1 2 3");
    ASSERT_EQ(fit->SetBounds(0, 1, 0, 0.75), 1);
    ApplyParmText(*fit, c.text);
    // Both start at 7, which no bound here has, so the empty case shows that GetBounds wrote
    // nothing when no term exists.
    double lower = 7, upper = 7;
    fit->GetBounds(0, 1, &lower, &upper);
    if (fit->GetnExp() == 0) {
      EXPECT_EQ(lower, 7) << "no slot, no bounds";
      continue;
    }
    EXPECT_EQ(lower, c.kept ? 0 : -HUGE_VAL);
    EXPECT_EQ(upper, c.kept ? 0.75 : HUGE_VAL);
  }
}

TEST(ParmText, FormatsTheGradientWithoutMarks) {
  Cfit *fit = nullptr;
  auto lib = LibWithGauss(fit);
  ASSERT_NE(fit, nullptr);
  fit->AddParm(1, 1);
  fit->AddParm(0, 0);
  fit->AddParm(1, 1);
  fit->AddData(0, 1);
  fit->DError();
  // The expected text is built from each grad GetParm reports after DError, each followed by three
  // blanks, with one \r\n after the term; parameters 0 and 2 are fixed, yet no # may appear.
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    double value = 0, grad = 0;
    int fixed = 0;
    fit->GetParm(0, i, &value, &grad, &fixed);
    expected += FormatG(grad) + "   ";
  }
  EXPECT_EQ(FormatGradText(*fit), expected + "\r\n");
  EXPECT_EQ(expected.find('#'), std::string::npos);
}

// Components are masked to their low byte before packing: 300 gives 44, -1 gives 255, 256 and -256
// give 0, and 511 gives 255.
TEST(ColorValue, ReducesEachComponentToEightBits) {
  const struct {
    int r, g, b;
    int32_t color;
  } cases[] = {
      {300, 128, -1, 44 | 128 << 8 | 255 << 16},
      {256, 0, 0, 0},
      {255, 255, 255, 0xFFFFFF},
      {0, 0, 255, 0xFF0000},
      {-256, 511, 1, 0 | 255 << 8 | 1 << 16},
  };
  for (const auto &c : cases) {
    const int32_t color = ComposeColor(c.r, c.g, c.b);
    EXPECT_EQ(color, c.color) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(ColorComponent(color, 0), c.color & 0xFF);
    EXPECT_EQ(ColorComponent(color, 1), c.color >> 8 & 0xFF);
    EXPECT_EQ(ColorComponent(color, 2), c.color >> 16 & 0xFF);
  }
  EXPECT_EQ(ColorComponent(static_cast<int32_t>(0xFF000000u), 2), 0);
}

TEST(LegendText, NamesTheThreeKinds) {
  EXPECT_EQ(LegendEntryText("A", 0), "A - Data");
  EXPECT_EQ(LegendEntryText("A", 1), "A - Function");
  EXPECT_EQ(LegendEntryText("A", 2), "A - Each Function");
}

}  // namespace
