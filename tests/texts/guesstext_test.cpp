/*
 * Checks the texts around guessing how many peaks to fit. GuessOutcomeText tables the BIC of each
 * count tried, names the count kept and appends any note. DefaultGuessText picks the first guess
 * from a fit type, its parameter array and its term count. GuessHint gives the help shown beside
 * the guess box.
 */
#include "texts/guesstext.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

TEST(GuessOutcomeText, TablesEveryCountTriedAndTheOneKept) {
  GuessResult result;
  // NaN for two peaks must print "(fit failed)", and -2.5e4 must print as "-25000".
  result.counts = {{1, 767.25}, {2, std::numeric_limits<double>::quiet_NaN()}, {3, -2.5e4}};
  result.count = 3;
  EXPECT_EQ(GuessOutcomeText(result),
            "Peaks   BIC\n1       767.25\n2       (fit failed)\n3       -25000\n"
            "Chosen: 3 peaks (lowest BIC).\n");
  // With one count left, the line must say "peak" rather than "peaks", and the note must follow as
  // the last line.
  result.counts.resize(1);
  result.count = 1;
  result.note = "Few points: the guess is rough.";
  EXPECT_EQ(GuessOutcomeText(result),
            "Peaks   BIC\n1       767.25\nChosen: 1 peak (lowest BIC).\n"
            "Few points: the guess is rough.\n");
  // A result with no counts tried gives empty text.
  EXPECT_EQ(GuessOutcomeText(GuessResult{}), "");
}

struct DefaultCase {
  const char *type;
  std::vector<double> parm;
  int nExp;
  const char *text;
};

class DefaultGuess : public ::testing::TestWithParam<DefaultCase> {};

// The text offered first describes the fit's own terms where it can.
TEST_P(DefaultGuess, FollowsTheFitsTerms) {
  const DefaultCase &c = GetParam();
  EXPECT_EQ(DefaultGuessText(c.type, c.parm.data(), c.nExp), c.text);
}

// Peaks with no terms expects Gauss plus a Linear background. Voigt, Exponential, Voigt expects
// the peak shape with auto plus the background. Two Gauss and one Lorentz expect a count per
// shape. Polynomial echoes nExp, with 0 read as 1, while Poisson stays "auto" even with nExp 2.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultGuess,
                         ::testing::Values(DefaultCase{"Peaks", {}, 0, "Gauss*auto, Linear"},
                                           DefaultCase{"Peaks",
                                                       {kShapeVoigt, 1, 2, 3, 4, kShapeExponential,
                                                        1, 2, 0, 0, kShapeVoigt, 1, 2, 3, 4},
                                                       3,
                                                       "Voigt*auto, Exponential"},
                                           DefaultCase{"Peaks",
                                                       {kShapeGauss, 1, 2, 3, 0, kShapeLorentz, 1,
                                                        2, 3, 0, kShapeGauss, 1, 2, 3, 0},
                                                       3,
                                                       "Gauss*2, Lorentz*1"},
                                           DefaultCase{"Gauss", {}, 0, "auto"},
                                           DefaultCase{"Poisson", {}, 2, "auto"},
                                           DefaultCase{"Polynomial", {}, 0, "1"},
                                           DefaultCase{"Polynomial", {}, 4, "4"}));

// Only substrings are checked, so the wording around them may change freely.
TEST(GuessHint, SaysWhatTheBoxTakes) {
  EXPECT_NE(GuessHint("Peaks").find("Gauss, Lorentz"), std::string::npos);
  EXPECT_NE(GuessHint("Lognormal").find("auto"), std::string::npos);
  EXPECT_EQ(GuessHint("Sin").find("auto"), std::string::npos);
  EXPECT_NE(GuessHint("Lorentzian").find("does not know"), std::string::npos);
}

}  // namespace
