/*
 * Checks the text form of Peaks terms: kPeaksParms numbers per term, shape code first, with "#"
 * marking a fixed value. PeakTermLines turns each whole term into one readable line, adding
 * standard errors when it is given them. SetTermShape, AddTerm and RemoveTerm rewrite the text,
 * and the tests compare the result with what a Peaks fit shows after ApplyParmText and
 * FormatParmText. SeedFromData supplies the values a new term starts from.
 */
#include "texts/peakterms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/peakproperties.h"
#include "pelko/pelkolib.h"
#include "texts/parmtext.h"

namespace {

struct LineCase {
  const char *text;
  const char *line;
};

class PeakTermLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PeakTermLine, NamesTheShapeAndItsParameters) {
  const std::vector<std::string> lines = PeakTermLines(GetParam().text);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], GetParam().line);
}

// Each line names only the parameters its shape uses, and a fixed value keeps its "#" (Lorentz
// centre "2#"). A trailing "9 9" is too short to be a term and gives no line.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PeakTermLine,
    ::testing::Values(LineCase{"0# 120 41.2 3.9 0#", "Gauss  area 120  centre 41.2  FWHM 3.9"},
                      LineCase{"1# 5 2# 0.5 0#", "Lorentz  area 5  centre 2#  FWHM 0.5"},
                      LineCase{"2# 5 2 0.5 0.25",
                               "PseudoVoigt  area 5  centre 2  FWHM 0.5  eta 0.25"},
                      LineCase{"3# 5 2 0.5 0.1#",
                               "Voigt  area 5  centre 2  Gaussian FWHM 0.5  Lorentzian FWHM 0.1#"},
                      LineCase{"4# 3 0# 0# 0#", "Constant  a 3"},
                      LineCase{"5# 3 -0.5 0# 0#", "Linear  a 3  b -0.5"},
                      LineCase{"6# 3 -0.5 1e-07 0#", "Quadratic  a 3  b -0.5  c 1e-07"},
                      LineCase{"7# 3 40 0# 0#", "Exponential  a 3  tau 40"},
                      // A leftover after the last whole term is no term.
                      LineCase{"0# 1 2 3 0# 9 9", "Gauss  area 1  centre 2  FWHM 3"}));

// The text a Peaks fit shows after it has read `text`: the round-trip form.
std::string ShownAfterApply(const std::string &text) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("F", "Peaks");
  ApplyParmText(*fit, text);
  return FormatParmText(*fit);
}

// The entry for parameter i of a term is at term*kPeaksParms+i. at() throws if the text holds
// fewer entries, and Fixed reads the same way.
std::vector<double> Term(const std::string &text, int term) {
  const std::vector<ParmEntry> entries = ReadParmText(text);
  std::vector<double> values;
  for (int i = 0; i < kPeaksParms; ++i) values.push_back(entries.at(term * kPeaksParms + i).value);
  return values;
}

std::vector<int> Fixed(const std::string &text, int term) {
  const std::vector<ParmEntry> entries = ReadParmText(text);
  std::vector<int> fixed;
  for (int i = 0; i < kPeaksParms; ++i) fixed.push_back(entries.at(term * kPeaksParms + i).fixed);
  return fixed;
}

// These values fill what cannot be carried over from the old term.
const TermSeed seed = {.centre = 50, .fwhm = 10, .area = 400, .level = 2, .range = 100};
// A Gauss term with its code and last slot fixed, then a Linear background with a 2 and b 0.01.
// The wide spacing and CRLF endings check that edits accept loose text.
const std::string twoTerms = "0#  120   41.2   3.9   0#  \r\n5#  2   0.01   0#  0#  \r\n";

struct ShapeChange {
  int shape;
  std::vector<int> fixed;
};

class PeakShapeChange : public ::testing::TestWithParam<ShapeChange> {};

// A new peak shape keeps the old peak's centre, area and width (of the
// whole profile); the code and unused parameters are fixed, and the text is
// the one a fit shows back.
TEST_P(PeakShapeChange, KeepsCentreAreaAndWidth) {
  const ShapeChange &c = GetParam();
  const std::string changed = SetTermShape(twoTerms, 0, c.shape, seed);
  // The edited text must already be in the form a fit writes back.
  EXPECT_EQ(changed, ShownAfterApply(changed));
  // Only term 0 changes; term 1 must read back value for value.
  EXPECT_EQ(Term(changed, 1), Term(twoTerms, 1));
  EXPECT_EQ(TermShape(changed, 0), c.shape);
  EXPECT_EQ(Fixed(changed, 0), c.fixed);
  const std::vector<double> before = Term(twoTerms, 0), after = Term(changed, 0);
  const auto was = TermPeakProperties("Peaks", before.data());
  const auto is = TermPeakProperties("Peaks", after.data());
  ASSERT_TRUE(was && is);
  // The centre must stay exact, the area within one part in a million, and the width within 1%.
  EXPECT_DOUBLE_EQ(is->center, was->center);
  EXPECT_NEAR(is->area, was->area, 1e-6 * was->area);
  EXPECT_NEAR(is->fwhm, was->fwhm, 0.01 * was->fwhm);
  // Each fixed slot after the shape code must hold 0.
  for (int i = 1; i < kPeaksParms; ++i) {
    if (c.fixed[i]) {
      EXPECT_EQ(after[i], 0) << i;
    }
  }
}

// Lorentz keeps its fifth slot fixed, while PseudoVoigt and Voigt free all four parameters.
INSTANTIATE_TEST_SUITE_P(Shapes, PeakShapeChange,
                         ::testing::Values(ShapeChange{kShapeLorentz, {1, 0, 0, 0, 1}},
                                           ShapeChange{kShapePseudoVoigt, {1, 0, 0, 0, 0}},
                                           ShapeChange{kShapeVoigt, {1, 0, 0, 0, 0}}));

TEST(BackgroundShapeChange, KeepsCoefficientsItHasAndSeedsTheRest) {
  const std::string quadratic = SetTermShape(twoTerms, 1, kShapeQuadratic, seed);
  // Linear to Quadratic keeps a 2 and b 0.01 and adds a free c of 0. Exponential keeps a, and its
  // tau of 100 comes from seed.range.
  EXPECT_EQ(Term(quadratic, 1), (std::vector<double>{kShapeQuadratic, 2, 0.01, 0, 0}));
  EXPECT_EQ(Fixed(quadratic, 1), (std::vector<int>{1, 0, 0, 0, 1}));
  const std::string exponential = SetTermShape(twoTerms, 1, kShapeExponential, seed);
  EXPECT_EQ(Term(exponential, 1), (std::vector<double>{kShapeExponential, 2, 100, 0, 0}));
  // A background made a peak has no width to go by: the seed places it.
  const std::string peak = SetTermShape(twoTerms, 1, kShapeGauss, seed);
  // Area 400, centre 50 and FWHM 10 come straight from seed.area, seed.centre and seed.fwhm.
  EXPECT_EQ(Term(peak, 1), (std::vector<double>{kShapeGauss, 400, 50, 10, 0}));
  EXPECT_EQ(SetTermShape(twoTerms, 1, kShapeLinear, seed), twoTerms);  // no change
  EXPECT_EQ(SetTermShape(twoTerms, 2, kShapeLinear, seed), twoTerms);  // no such term
}

TEST(PeakTermEdits, AddAndRemoveWholeTermsAndKeepTheLeftover) {
  // The lone 9 is a leftover, not a whole term.
  const std::string withLeftover = twoTerms + "9  ";
  // The Lorentz term goes in third, built from the seed, and the leftover stays last, giving
  // 3*kPeaksParms+1 entries.
  const std::string added = AddTerm(withLeftover, kShapeLorentz, seed);
  ASSERT_EQ(PeakTermLines(added).size(), 3u);
  EXPECT_EQ(Term(added, 2), (std::vector<double>{kShapeLorentz, 400, 50, 10, 0}));
  EXPECT_EQ(ReadParmText(added).back().value, 9);  // still after the last whole term
  EXPECT_EQ(ReadParmText(added).size(), 3u * kPeaksParms + 1);

  // Removing term 0 moves every later term down one.
  const std::string removed = RemoveTerm(added, 0);
  ASSERT_EQ(PeakTermLines(removed).size(), 2u);
  EXPECT_EQ(Term(removed, 0), Term(twoTerms, 1));
  EXPECT_EQ(Term(removed, 1), Term(added, 2));
  // An index out of range on either side returns the text unchanged; removing both terms leaves no
  // lines.
  EXPECT_EQ(RemoveTerm(twoTerms, 2), twoTerms);
  EXPECT_EQ(RemoveTerm(twoTerms, -1), twoTerms);
  EXPECT_EQ(PeakTermLines(RemoveTerm(RemoveTerm(twoTerms, 1), 0)).size(), 0u);
}

TEST(TermSeeds, FollowTheData) {
  // The NaN x must be skipped, or its y of 100 would be the peak. The rest give centre 20 (x of
  // the largest y, 5), range 20 (30 minus 10) and level 1 (the smallest y).
  const double x[] = {10, 20, std::nan(""), 30}, y[] = {1, 5, 100, 3};
  const TermSeed s = SeedFromData(x, y, 4);
  EXPECT_EQ(s.centre, 20);
  EXPECT_EQ(s.range, 20);
  EXPECT_EQ(s.fwhm, 2);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.area, 8);
  // Without data the width and range must still be positive.
  const TermSeed none = SeedFromData(nullptr, nullptr, 0);
  EXPECT_GT(none.fwhm, 0);
  EXPECT_GT(none.range, 0);
}

}  // namespace

// After an LM run the lines give each free parameter its standard error; an
// edited text no longer holds the fit's values, so it shows none.
TEST(PeakTermErrors, FollowTheFitsLastRunWhileTheTextHoldsItsValues) {
  Cpelkolib lib;
  Cfit &fit = *lib.AddFit("Peak", "Peaks");
  for (int i = 0; i < 200; ++i) {
    // A Gauss of height 40 at x 10 with sigma 1.2, on a level of 5, plus a ripple of 0.3.
    const double x = 0.1 * i, z = (x - 10) / 1.2;
    fit.AddData(x, 5 + 40 * std::exp(-0.5 * z * z) + 0.3 * std::sin(7.0 * i));
  }
  // Area, centre and FWHM are free in the Gauss term, and only a in the Constant term.
  ApplyParmText(fit, "0# 100 9.5 3 0#\n4# 4 0# 0# 0#");
  ASSERT_EQ(fit.LMFit(), kFitFinished);
  const std::string text = FormatParmText(fit);
  // There is one error per entry, 10 for two terms. Free entries 1, 2, 3 (Gauss area, centre,
  // FWHM) and 6 (the constant's a) must get positive errors.
  const std::vector<double> errors = StandingErrors(fit, text);
  ASSERT_EQ(errors.size(), 10u);
  for (int k : {1, 2, 3, 6}) EXPECT_GT(errors[k], 0) << k;
  const std::vector<std::string> lines = PeakTermLines(text, errors);
  ASSERT_EQ(lines.size(), 2u);
  const auto errorsShown = [](const std::string &line) {
    int count = 0;
    for (std::size_t at = line.find(" \u00b1 "); at != std::string::npos;
         at = line.find(" \u00b1 ", at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(errorsShown(lines[0]), 3) << lines[0];
  EXPECT_EQ(lines[0].rfind("Gauss  area ", 0), 0u) << lines[0];
  EXPECT_EQ(errorsShown(lines[1]), 1) << lines[1];

  // This is the starting text, which no longer matches the fitted values, so no errors are
  // returned.
  EXPECT_TRUE(StandingErrors(fit, "0# 100 9.5 3 0#\n4# 4 0# 0# 0#").empty());
  // Lines built without errors show no ± at all.
  EXPECT_EQ(PeakTermLines(text)[0].find("\u00b1"), std::string::npos);
}
