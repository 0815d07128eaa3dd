#include "analysis/guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/peakproperties.h"

namespace {

struct Data {
  std::vector<double> x, y;
  int n() const { return static_cast<int>(x.size()); }
};

// A model of `type` with parameters `parm`, owned by its own registry.
class Model {
 public:
  Model(const char *type, const std::vector<double> &parm) : fit_(lib_.AddFit("model", type)) {
    for (double p : parm) fit_->AddParm(p, 0);
  }
  Cfit &fit() { return *fit_; }
  double operator()(double x) { return fit_->Func(x); }

 private:
  Cpelkolib lib_;
  Cfit *fit_;
};

// Noise that any run of the test repeats: a hash of the index, spread
// evenly over [−amplitude, amplitude].
double Noise(int j, double amplitude) {
  const double h = std::sin(j * 12.9898 + 78.233) * 43758.5453;
  return amplitude * 2 * (h - std::floor(h) - 0.5);
}

Data Sample(const char *type, const std::vector<double> &parm, double lo, double hi, int n,
            double noise = 0) {
  Model model(type, parm);
  Data d;
  for (int j = 0; j < n; ++j) {
    const double x = lo + (hi - lo) * j / (n - 1);
    d.x.push_back(x);
    d.y.push_back(model(x) + Noise(j, noise));
  }
  return d;
}

GuessResult GuessOf(const char *type, const Data &d, const std::string &text) {
  return Guess(type, d.x.data(), d.y.data(), d.n(), text);
}

// The guess, then LM from it, on the same data.
std::vector<double> Fitted(const char *type, const Data &d, const GuessResult &g) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("fit", type);
  for (int j = 0; j < d.n(); ++j) fit->AddData(d.x[j], d.y[j]);
  for (size_t k = 0; k < g.parm.size(); ++k) fit->AddParm(g.parm[k], g.fixed[k]);
  EXPECT_NE(fit->LMFit(), kFitFailed);
  return {fit->parm, fit->parm + fit->nExp * fit->nParm};
}

void ExpectNearAll(const std::vector<double> &got, const std::vector<double> &want, double rel,
                   double abs = 0) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], rel * std::fabs(want[k]) + abs) << "parameter " << k;
}

TEST(GuessPolynomial, IsTheExactLeastSquaresAnswer) {
  const std::vector<double> cubic = {1.5, -0.7, 0.25, 0.125};
  const GuessResult g = GuessOf("Polynomial", Sample("Polynomial", cubic, -3, 4, 9), "4");
  ASSERT_TRUE(g.Ok()) << g.error;
  ExpectNearAll(g.parm, cubic, 1e-12, 1e-13);
  EXPECT_EQ(g.fixed, std::vector<int>(4, 0));
  // Far from 0 the powers of x are nearly dependent; the answer still holds.
  const std::vector<double> quadratic = {2e5, -400, 0.2};
  ExpectNearAll(GuessOf("Polynomial", Sample("Polynomial", quadratic, 990, 1010, 30), "3").parm,
                quadratic, 1e-8);
  // Three points on a line, with a fourth x repeated: the mean of the two.
  const Data d = {{0, 1, 2, 2}, {1, 3, 4, 6}};
  ExpectNearAll(GuessOf("Polynomial", d, "2").parm, {1, 2}, 1e-12);
}

// Points in any order, some x twice: the same guess as sorted.
TEST(Guess, TakesPointsInAnyOrderWithRepeatedX) {
  Data d = Sample("Peaks", {0, 30, 4, 1.5, 0, 1, 20, 7, 2, 0, 5, 2, 0.1, 0, 0}, 0, 10, 201, 0.05);
  const GuessResult sorted = GuessOf("Peaks", d, "Gauss, Lorentz, Linear");
  Data shuffled;
  for (int j = 0; j < d.n(); ++j) {
    const int k = (j * 37) % d.n();
    shuffled.x.push_back(d.x[k]);
    shuffled.y.push_back(d.y[k]);
  }
  // Every point twice, its two values straddling the original.
  for (int j = 0; j < d.n(); ++j) {
    shuffled.y[j] -= 0.01;
    shuffled.x.push_back(shuffled.x[j]);
    shuffled.y.push_back(shuffled.y[j] + 0.02);
  }
  const GuessResult g = GuessOf("Peaks", shuffled, "Gauss, Lorentz, Linear");
  ASSERT_TRUE(sorted.Ok() && g.Ok());
  ExpectNearAll(g.parm, sorted.parm, 1e-9, 1e-12);
}

TEST(GuessPeaks, FindsACleanGaussian) {
  const std::vector<double> truth = {12, 4.2, 0.7};  // area, centre, σ
  const GuessResult g = GuessOf("Gauss", Sample("Gauss", truth, 0, 10, 101), "1");
  ASSERT_TRUE(g.Ok()) << g.error;
  ExpectNearAll(g.parm, truth, 0.03, 0.01);
  ExpectNearAll(Fitted("Gauss", Sample("Gauss", truth, 0, 10, 101), g), truth, 1e-6);
}

// Every peak shape and built-in peak type, on noisy data with a background
// where the type has one: the guess leads LM to the peaks that made the data.
struct PeakCase {
  const char *type;
  const char *text;
  std::vector<double> truth;
  double lo, hi;
};

void PrintTo(const PeakCase &c, std::ostream *os) { *os << c.type << " " << c.text; }

class GuessFindsPeaks : public ::testing::TestWithParam<PeakCase> {};

TEST_P(GuessFindsPeaks, ThatLMThenFits) {
  const PeakCase &c = GetParam();
  Model model(c.type, c.truth);
  const double top = TermPeakProperties(c.type, c.truth.data())->height;
  const Data d = Sample(c.type, c.truth, c.lo, c.hi, 400, 0.01 * top);
  const GuessResult g = GuessOf(c.type, d, c.text);
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_TRUE(g.note.empty()) << g.note;
  const std::vector<double> fit = Fitted(c.type, d, g);
  const int nParm = model.fit().GetnParm();
  for (size_t t = 0; t * nParm < c.truth.size(); ++t) {
    const auto want = TermPeakProperties(c.type, &c.truth[t * nParm]);
    if (!want) continue;
    const auto got = TermPeakProperties(c.type, &fit[t * nParm]);
    ASSERT_TRUE(got) << "term " << t;
    EXPECT_NEAR(got->center, want->center, 0.02 * want->fwhm) << "term " << t;
    EXPECT_NEAR(got->area, want->area, 0.02 * want->area) << "term " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GuessFindsPeaks,
    ::testing::Values(PeakCase{"Peaks",
                               "Gauss*2, Linear",
                               {0, 30, 3, 1.2, 0, 0, 20, 6.5, 0.8, 0, 5, 2, 0.3, 0, 0},
                               0,
                               10},
                      PeakCase{"Peaks",
                               "Lorentz*2, Constant",
                               {1, 30, 3, 1.2, 0, 1, 20, 7.5, 0.8, 0, 4, 5, 0, 0, 0},
                               0,
                               10},
                      PeakCase{"Peaks",
                               "PseudoVoigt*2, Quadratic",
                               {2, 30, 3, 1.2, 0.3, 2, 20, 6.5, 0.8, 0.6, 6, 2, 0.3, -0.02, 0},
                               0,
                               10},
                      PeakCase{"Peaks",
                               "Voigt*2, Exponential",
                               {3, 30, 3.5, 0.8, 0.6, 3, 20, 7, 0.5, 0.5, 7, 20, 3, 0, 0},
                               0,
                               10},
                      PeakCase{"Lognormal", "2", {5, 0.3, 0.15, 3, 1.5, 0.1}, 0.01, 8},
                      PeakCase{"Poisson", "2", {10, 3, 0, 8, 4, 12}, 0, 30}));

TEST(GuessPeaks, BackgroundFollowsTheLowerEnvelope) {
  // A decay under one peak: a and τ of the background come from the points
  // that the peak leaves alone.
  const std::vector<double> truth = {0, 10, 6, 0.6, 0, 7, 40, 2.5, 0, 0};
  const GuessResult g =
      GuessOf("Peaks", Sample("Peaks", truth, 0, 10, 300, 0.05), "Gauss, Exponential");
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_NEAR(g.parm[6], 40, 2);
  EXPECT_NEAR(g.parm[7], 2.5, 0.15);
  EXPECT_NEAR(g.parm[2], 6, 0.06);
  EXPECT_EQ(g.fixed, (std::vector<int>{1, 0, 0, 0, 1, 1, 0, 0, 1, 1}));
}

TEST(GuessPeaks, AutoCountPicksTheTwoPeaksThereAre) {
  const std::vector<double> truth = {0, 30, 3, 1.0, 0, 0, 20, 6.5, 0.8, 0, 5, 2, 0.3, 0, 0};
  const Data d = Sample("Peaks", truth, 0, 10, 300, 0.1);
  const GuessResult g = GuessOf("Peaks", d, "Gauss*auto, Linear");
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_EQ(g.count, 2);
  ASSERT_GE(g.counts.size(), 3u);
  for (size_t k = 0; k < g.counts.size(); ++k) {
    EXPECT_EQ(g.counts[k].count, static_cast<int>(k) + 1);
    if (k != 1) {
      EXPECT_GT(g.counts[k].bic, g.counts[1].bic) << g.counts[k].count;
    }
  }
  // The kept parameters are the fit's: two Gaussians and the line.
  ASSERT_EQ(g.parm.size(), 15u);
  EXPECT_NEAR(g.parm[2], 3, 0.01);
  EXPECT_NEAR(g.parm[7], 6.5, 0.01);
  // The same for a type whose terms are all peaks.
  const GuessResult gauss =
      GuessOf("Gauss", Sample("Gauss", {10, 3, 0.4, 6, 6.5, 0.3}, 0, 10, 300, 0.05), "auto");
  ASSERT_TRUE(gauss.Ok()) << gauss.error;
  EXPECT_EQ(gauss.count, 2);
}

TEST(GuessDecays, PeelsExponentialsFromTheTail) {
  const std::vector<double> truth = {5, -2.0, 3, -0.25};
  const Data d = Sample("Exponential", truth, 0, 12, 120);
  const GuessResult g = GuessOf("Exponential", d, "2");
  ASSERT_TRUE(g.Ok()) << g.error;
  // The slow term in the tail, the fast one from what is left: near enough.
  std::vector<double> got = g.parm;
  if (got[1] > got[3]) std::swap_ranges(got.begin(), got.begin() + 2, got.begin() + 2);
  ExpectNearAll(got, truth, 0.3);
  std::vector<double> fit = Fitted("Exponential", d, g);
  if (fit[1] > fit[3]) std::swap_ranges(fit.begin(), fit.begin() + 2, fit.begin() + 2);
  ExpectNearAll(fit, truth, 1e-6);
}

TEST(GuessDecays, PowerLawIsALineInLogLog) {
  const std::vector<double> truth = {2.5, -1.3};
  const GuessResult g = GuessOf("Power", Sample("Power", truth, 0.5, 20, 50), "1");
  ASSERT_TRUE(g.Ok()) << g.error;
  ExpectNearAll(g.parm, truth, 1e-9);
}

TEST(GuessSines, FindsFrequenciesInUnevenlySpacedData) {
  const std::vector<double> truth = {2.0, 1.3, 0.4, -0.8, 3.1, 1.2};
  Model model("Sin", truth);
  Data d;
  for (int j = 0; j < 150; ++j) {
    const double x = 20 * std::pow(j / 149.0, 1.4);  // closer together at the start
    d.x.push_back(x);
    d.y.push_back(model(x) + Noise(j, 0.05));
  }
  const GuessResult g = GuessOf("Sin", d, "2");
  ASSERT_TRUE(g.Ok()) << g.error;
  // Each term in the model's own form: phase in [0, π/2]; LM then ends
  // where the data were made, up to the form's own symmetries.
  for (size_t t = 0; t < 2; ++t) {
    EXPECT_GE(g.parm[3 * t + 2], 0);
    EXPECT_LE(g.parm[3 * t + 2], 1.5707963267948966);
  }
  Model guessed("Sin", g.parm);
  double worst = 0;
  for (int j = 0; j < d.n(); ++j) worst = std::max(worst, std::fabs(guessed(d.x[j]) - d.y[j]));
  EXPECT_LT(worst, 0.3);
  const std::vector<double> fit = Fitted("Sin", d, g);
  Model fitted("Sin", fit);
  for (double x : {0.3, 5.0, 17.5}) EXPECT_NEAR(fitted(x), model(x), 0.05) << x;
}

// Many points: the frequency search takes every so many, the fit all.
TEST(GuessSines, ManyPoints) {
  const std::vector<double> truth = {1.5, 7.3, 0.9};
  const GuessResult g = GuessOf("Sin", Sample("Sin", truth, 0, 30, 20000, 0.1), "1");
  ASSERT_TRUE(g.Ok()) << g.error;
  ExpectNearAll(g.parm, truth, 0.01);
}

// A shape list of backgrounds alone: the background, exact for exact data.
TEST(GuessPeaks, BackgroundAlone) {
  const std::vector<double> line = {kShapeLinear, 3, -0.25, 0, 0};
  const GuessResult g = GuessOf("Peaks", Sample("Peaks", line, -5, 5, 50), "Linear");
  ASSERT_TRUE(g.Ok()) << g.error;
  ExpectNearAll(g.parm, line, 1e-12, 1e-13);
  // Flat data are no peaks, but a constant all the same.
  const GuessResult flat = GuessOf("Peaks", {{1, 2, 3, 4}, {7, 7, 7, 7}}, "Constant");
  ASSERT_TRUE(flat.Ok()) << flat.error;
  ExpectNearAll(flat.parm, {kShapeConstant, 7, 0, 0, 0}, 1e-15);
}

// Data that cannot give an answer, and texts that cannot be read, give a
// message and no parameters.
TEST(Guess, RefusesWithAMessage) {
  const Data flat = {{0, 1, 2, 3, 4, 5, 6, 7}, std::vector<double>(8, 2.5)};
  const Data few = {{0, 1, 2}, {1, 4, 2}};
  const Data noise = Sample("Polynomial", {1}, 0, 10, 200, 0.5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Data holes = {{0, 1, nan, 3}, {1, nan, 2, 3}};
  const struct {
    const char *type;
    const Data &data;
    const char *text;
    const char *message;
  } cases[] = {
      {"Peaks", flat, "Gauss, Linear", "The data are flat: there is nothing to guess from."},
      {"Gauss", flat, "1", "The data are flat: there is nothing to guess from."},
      {"Sin", flat, "1", "The data do not oscillate: there is nothing to guess from."},
      {"Sin", few, "1",
       "Too few points: 1 term needs at least 4 points at different x; the data have 3."},
      {"Gauss", few, "2",
       "Too few points: 2 terms need at least 7 points at different x; the data have 3."},
      {"Polynomial", few, "4",
       "Too few points: 4 terms need at least 4 points at different x; the data have 3."},
      {"Polynomial", holes, "3",
       "Too few points: 3 terms need at least 3 points at different x; the data have 2."},
      {"Peaks", noise, "Lorentz*2, Constant", "No peak stands out of the noise in these data."},
      {"Peaks", few, "", "The shape list is empty; give shapes such as \"Gauss*2, Linear\"."},
      {"Peaks", few, "Gaus*2",
       "Unknown shape \"Gaus\"; the shapes are Gauss, Lorentz, PseudoVoigt, Voigt, Constant, "
       "Linear, Quadratic, Exponential."},
      {"Peaks", few, "Gauss*0", "\"Gauss*0\": a count is a whole number from 1 to 20, or auto."},
      {"Peaks", few, "Gauss*", "\"Gauss*\": a count is a whole number from 1 to 20, or auto."},
      {"Peaks", few, "Gauss*2.5",
       "\"Gauss*2.5\": a count is a whole number from 1 to 20, or auto."},
      {"Peaks", few, "Gauss*21", "\"Gauss*21\": a count is a whole number from 1 to 20, or auto."},
      {"Peaks", few, "Gauss,,Linear", "The shape list has an empty entry."},
      {"Peaks", few, "Gauss*auto, Voigt*AUTO", "Only one entry may be counted \"auto\"."},
      {"Peaks", few, "Gauss, Linear*2", "\"Linear*2\": a background shape is given once."},
      {"Peaks", few, "Linear, Gauss, linear", "\"linear\": a background shape is given once."},
      {"Peaks", few, "Linear*auto", "\"Linear*auto\": a background shape is given once."},
      {"Gauss", few, "two",
       "\"two\": give the number of terms; a count is a whole number from 1 to 20, or auto."},
      {"Sin", few, "auto", "A count of \"auto\" is for peaks; give the number of Sin terms."},
      {"Polynomial", few, "",
       "\"\": give the number of terms; a count is a whole number from 1 to 20."},
      {"Lorentz", few, "1", "Guess does not know the model type \"Lorentz\"."},
  };
  for (const auto &c : cases) {
    const GuessResult g = GuessOf(c.type, c.data, c.text);
    EXPECT_EQ(g.error, c.message) << c.type << " " << c.text;
    EXPECT_TRUE(g.parm.empty()) << c.type << " " << c.text;
  }
}

// The shape list reads spaces, case and counts as a user would type them.
TEST(Guess, ReadsShapeListsAsTyped) {
  const Data d =
      Sample("Peaks", {0, 30, 3, 1.2, 0, 1, 20, 6.5, 0.8, 0, 5, 2, 0, 0, 0}, 0, 10, 200, 0.02);
  for (const char *text : {"Gauss, Lorentz, Constant", " gauss * 1 ,LORENTZ*1,constant "}) {
    const GuessResult g = GuessOf("Peaks", d, text);
    ASSERT_TRUE(g.Ok()) << text << ": " << g.error;
    ASSERT_EQ(g.parm.size(), 15u) << text;
    EXPECT_EQ(g.parm[0], kShapeGauss);
    EXPECT_EQ(g.parm[5], kShapeLorentz);
    EXPECT_EQ(g.parm[10], kShapeConstant);
  }
}

// Asked for more peaks than stand out, the guess still gives every term a
// start and says so.
TEST(GuessPeaks, SaysWhenFewerPeaksStandOut) {
  const Data d = Sample("Peaks", {0, 30, 4, 1.0, 0, 4, 1, 0, 0, 0}, 0, 10, 200, 0.05);
  const GuessResult g = GuessOf("Peaks", d, "Gauss*3, Constant");
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_EQ(
      g.note,
      "1 of the 3 peaks stand out of the noise; the others start at the highest points left.");
  ASSERT_EQ(g.parm.size(), 20u);
  for (int t = 0; t < 3; ++t) {
    EXPECT_GT(g.parm[5 * t + 1], 0) << t;
    EXPECT_GT(g.parm[5 * t + 3], 0) << t;
  }
}

// A lone point far before the rest: the first spacing is more than half
// the span, and the width still comes from the peak.
TEST(GuessPeaks, WidthWithALoneFirstPoint) {
  Data d = Sample("Peaks", {0, 10, 25, 2, 0, 4, 1, 0, 0, 0}, 20, 30, 101, 0.01);
  d.x.insert(d.x.begin(), 0);
  d.y.insert(d.y.begin(), 1);
  const GuessResult g = GuessOf("Peaks", d, "Gauss, Constant");
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_NEAR(g.parm[2], 25, 0.1);
  EXPECT_NEAR(g.parm[3], 2, 0.4);
}

// A Peaks fit of one Gaussian on a line, its parameters made up.
Cfit *SpectrumFit(Cpelkolib &lib, Data &d) {
  Cfit *fit = lib.AddFit("spectrum", "Peaks");
  d = Sample("Peaks", {0, 30, 4, 1.0, 0, 5, 2, 0.1, 0, 0}, 0, 10, 150, 0.02);
  for (int j = 0; j < d.n(); ++j) fit->AddData(d.x[j], d.y[j]);
  for (double p : {1.0, 2.0, 3.0, 4.0, 5.0}) fit->AddParm(p, 0);
  return fit;
}

// A stop request ends the fits of "auto"; with none fitted the guess fails
// and the fit keeps its parameters. A guess without "auto" fits nothing
// and is not stopped.
TEST(GuessPeaks, AutoCountEndsOnAStopRequest) {
  Cpelkolib lib;
  Data d;
  Cfit *fit = SpectrumFit(lib, d);
  const std::vector<double> before(fit->parm, fit->parm + 5);
  std::stop_source stop;
  stop.request_stop();
  const GuessResult stopped = GuessFit(*fit, "Gauss*auto, Linear", stop.get_token());
  EXPECT_EQ(stopped.error, "The guess was stopped before a count of peaks was fitted.");
  EXPECT_TRUE(stopped.counts.empty());
  EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 5), before);
  EXPECT_TRUE(GuessFit(*fit, "Gauss, Linear", stop.get_token()).Ok());
}

TEST(GuessFit, ReplacesTheParametersOnlyOnSuccess) {
  Cpelkolib lib;
  Data d;
  Cfit *fit = SpectrumFit(lib, d);
  const std::vector<double> before(fit->parm, fit->parm + 5);

  const GuessResult bad = GuessFit(*fit, "Gauss*x");
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 5), before);

  const GuessResult g = GuessFit(*fit, "Gauss, Linear");
  ASSERT_TRUE(g.Ok()) << g.error;
  ASSERT_EQ(fit->GetnExp(), 2);
  EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 10), g.parm);
  EXPECT_EQ(std::vector<int>(fit->fix, fit->fix + 10), g.fixed);
  EXPECT_EQ(fit->GetnData(), d.n());
}

// A powder pattern of twelve peaks with a fit range over a few of them:
// the guess, "auto" and its BIC, and the fit from it, are those of the
// same points cut from the file first.
TEST(GuessFit, TakesOnlyThePointsInTheFitRange) {
  std::vector<double> pattern;
  for (int t = 0; t < 12; ++t) {
    const double area = 40 + 25 * ((t * 7) % 5);
    pattern.insert(pattern.end(), {2, area, 8.0 + 8 * t, 0.8 + 0.05 * t, 0.3});
  }
  pattern.insert(pattern.end(), {5, 30, -0.1, 0, 0});
  const Data d = Sample("Peaks", pattern, 0, 105, 2100, 0.3);
  const double lo = 31, hi = 58;
  for (const char *text : {"PseudoVoigt*4, Linear", "PseudoVoigt*auto, Linear"}) {
    SCOPED_TRACE(text);
    Cpelkolib lib;
    Cfit *ranged = lib.AddFit("ranged", "Peaks");
    Cfit *cut = lib.AddFit("cut", "Peaks");
    for (int j = 0; j < d.n(); ++j) {
      ranged->AddData(d.x[j], d.y[j]);
      if (lo <= d.x[j] && d.x[j] <= hi) cut->AddData(d.x[j], d.y[j]);
    }
    ASSERT_TRUE(ranged->SetRange(lo, hi));
    const GuessResult g = GuessFit(*ranged, text), want = GuessFit(*cut, text);
    ASSERT_TRUE(g.Ok() && want.Ok()) << g.error << want.error;
    EXPECT_EQ(g.parm, want.parm);
    EXPECT_EQ(g.count, want.count);
    ASSERT_EQ(g.counts.size(), want.counts.size());
    for (size_t k = 0; k < g.counts.size(); ++k) EXPECT_EQ(g.counts[k].bic, want.counts[k].bic);
    for (int t = 0; t + 1 < ranged->GetnExp(); ++t) {
      const double centre = ranged->parm[t * kPeaksParms + 2];
      EXPECT_TRUE(lo <= centre && centre <= hi) << "term " << t << " at " << centre;
    }
    ASSERT_NE(ranged->LMFit(), kFitFailed);
    ASSERT_NE(cut->LMFit(), kFitFailed);
    ExpectNearAll(std::vector<double>(ranged->parm, ranged->parm + ranged->nParmTotal),
                  std::vector<double>(cut->parm, cut->parm + cut->nParmTotal), 1e-9, 1e-9);
    EXPECT_NEAR(ranged->Error(), cut->Error(), 1e-9 * cut->Error());
  }
}

}  // namespace

namespace {

// n points of `terms` terms of a formula with parameters `parm`, evenly over
// [lo, hi], with noise.
Data FormulaSample(const char *formula, const std::vector<double> &parm, double lo, double hi,
                   int n, double noise) {
  Cformula model;
  EXPECT_EQ(model.SetFormula(formula), 1) << model.GetFormulaError();
  for (double p : parm) model.AddParm(p, 0);
  Data d;
  for (int j = 0; j < n; ++j) {
    d.x.push_back(lo + (hi - lo) * j / (n - 1));
    d.y.push_back(model.Func(d.x.back()) + Noise(j, noise));
  }
  return d;
}

GuessResult FormulaGuessOf(const char *formula, const Data &d, const std::string &text,
                           std::stop_token stop = {}) {
  return GuessFormula(formula, d.x.data(), d.y.data(), d.n(), text, stop);
}

// LM from the guess on the same data.
std::vector<double> FittedFormula(const char *formula, const Data &d, const GuessResult &g) {
  Cformula fit;
  EXPECT_EQ(fit.SetFormula(formula), 1);
  for (int j = 0; j < d.n(); ++j) fit.AddData(d.x[j], d.y[j]);
  for (size_t k = 0; k < g.parm.size(); ++k) fit.AddParm(g.parm[k], g.fixed[k]);
  EXPECT_NE(fit.LMFit(), kFitFailed);
  return {fit.parm, fit.parm + fit.nParmTotal};
}

using Canonical = void (*)(std::vector<double> &);

struct FormulaCase {
  const char *formula;
  const char *terms;
  std::vector<double> truth;
  double lo, hi;
  Canonical canonical;  // one form of parameters that give the same curve
};

void PrintTo(const FormulaCase &c, std::ostream *os) { *os << c.formula << " *" << c.terms; }

// (amp, T, φ) and (−amp, −T, −φ), φ and φ + 2π, amp and φ + π with −amp.
void CanonicalSine(std::vector<double> &p) {
  constexpr double pi = 3.141592653589793;
  if (p[2] < 0) {
    p[2] = -p[2];
    p[0] = -p[0];
    p[3] = -p[3];
  }
  if (p[0] < 0) {
    p[0] = -p[0];
    p[3] += pi;
  }
  p[3] -= 2 * pi * std::floor(p[3] / (2 * pi));
}

class GuessFitsFormulas : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(GuessFitsFormulas, ToTheParametersThatMadeTheData) {
  const FormulaCase &c = GetParam();
  Data clean = FormulaSample(c.formula, c.truth, c.lo, c.hi, 400, 0);
  const auto [low, high] = std::minmax_element(clean.y.begin(), clean.y.end());
  const Data d = FormulaSample(c.formula, c.truth, c.lo, c.hi, 400, 0.01 * (*high - *low));
  const GuessResult g = FormulaGuessOf(c.formula, d, c.terms);
  ASSERT_TRUE(g.Ok()) << g.error;
  EXPECT_EQ(g.fixed, std::vector<int>(c.truth.size(), 0));
  std::vector<double> want = c.truth, guessed = g.parm, fitted = FittedFormula(c.formula, d, g);
  for (std::vector<double> *v : {&want, &guessed, &fitted})
    if (c.canonical) c.canonical(*v);
  ExpectNearAll(guessed, want, 0.03);
  ExpectNearAll(fitted, want, 0.03);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, GuessFitsFormulas,
    ::testing::Values(
        FormulaCase{"A*exp(-x/tau) + c", "1", {3, 1.7, 0.5}, 0, 10, nullptr},
        // A falling step is a rising one turned over: a/(1+e^u) = a − a/(1+e^−u).
        FormulaCase{"a/(1+exp((x-x0)/w)) + b",
                    "1",
                    {4, 5.5, 0.8, 1},
                    0,
                    10,
                    [](std::vector<double> &p) {
                      if (p[2] > 0) return;
                      p[3] += p[0];
                      p[0] = -p[0];
                      p[2] = -p[2];
                    }},
        FormulaCase{
            "amp*exp(-x/t)*sin(2*pi*x/T + phi)", "1", {3, 4, 2.5, 0.6}, 0, 10, CanonicalSine},
        // The same in seconds, far from the scales about 1.
        FormulaCase{"amp*exp(-x/t)*sin(2*pi*x/T + phi)",
                    "1",
                    {3, 4e-6, 2.5e-6, 0.6},
                    0,
                    1e-5,
                    CanonicalSine},
        FormulaCase{"a*x^b + c", "1", {2.5, -1.3, 0.7}, 0.5, 20, nullptr},
        FormulaCase{"A*exp(-(x-mu)^2/(2*s^2))",
                    "1",
                    {5, 4.2, 0.9},
                    0,
                    10,
                    [](std::vector<double> &p) { p[2] = std::fabs(p[2]); }},
        FormulaCase{
            "A/(1+((x-x0)/w)^2)", "2", {6, 3, 0.7, 4, 7, 1.1}, 0, 10, [](std::vector<double> &p) {
              p[2] = std::fabs(p[2]);
              p[5] = std::fabs(p[5]);
              if (p[1] > p[4]) std::swap_ranges(p.begin(), p.begin() + 3, p.begin() + 3);
            }}));

// What a formula guess cannot do, it says, with what to do instead.
TEST(GuessFormula, RefusesWithAMessage) {
  const Data decay = FormulaSample("A*exp(-x/tau) + c", {3, 1.7, 0.5}, 0, 10, 200, 0.01);
  const Data peak = FormulaSample("A*exp(-(x-mu)^2/(2*s^2))", {5, 5, 0.9}, 0, 10, 200, 0.01);
  const Data flat = {{0, 1, 2, 3, 4, 5, 6, 7}, std::vector<double>(8, 2.5)};
  const std::string starts = "give starting values in the Function dialog or with --parameters.";
  const struct {
    const char *formula;
    const Data &data;
    const char *text;
    std::string message;
  } cases[] = {
      {"a*exp(-x/b) + c*exp(-x/d) + e*sin(f*x + g) + h*exp(-(x-i)^2/j)", decay, "1",
       "The formula has 6 parameters that enter it nonlinearly, more than the guess can search "
       "(5); " +
           starts},
      {"a*sqrt(-1 - x*x) + b*x", decay, "1",
       "The formula has no finite value on these data for any start the guess tried; " + starts},
      {"a*x + b", peak, "1",
       "No start the guess tried makes the formula follow the data; " + starts},
      {"A*exp(-x/tau) + c", flat, "1", "The data are flat: there is nothing to guess from."},
      {"A*exp(-x/tau) + c", flat, "3",
       "Too few points: 3 terms need at least 9 points at different x; the data have 8."},
      {"A*exp(-x/tau + c", decay, "1", "The formula cannot be read: column 17: ')' expected."},
      {"", decay, "1", "The fit has no formula to guess for."},
      {"A*exp(-x/tau) + c", decay, "auto",
       "A count of \"auto\" is for peaks; give the number of Formula terms."},
      {"A*exp(-x/tau) + c", decay, "21",
       "\"21\": give the number of terms; a count is a whole number from 1 to 20."},
  };
  for (const auto &c : cases) {
    const GuessResult g = FormulaGuessOf(c.formula, c.data, c.text);
    EXPECT_EQ(g.error, c.message) << c.formula;
    EXPECT_TRUE(g.parm.empty()) << c.formula;
  }
}

// The same data give the same start, bit for bit, and a fit guessed from
// its own formula gets it; a stop request leaves the fit as it was.
TEST(GuessFormula, IsRepeatableAndServesAFormulaFit) {
  const char *formula = "amp*exp(-x/t)*sin(2*pi*x/T + phi)";
  const Data d = FormulaSample(formula, {3, 4, 2.5, 0.6}, 0, 10, 300, 0.05);
  const GuessResult first = FormulaGuessOf(formula, d, "1");
  ASSERT_TRUE(first.Ok()) << first.error;
  EXPECT_EQ(FormulaGuessOf(formula, d, "1").parm, first.parm);

  Cpelkolib lib;
  auto *fit = dynamic_cast<Cformula *>(lib.AddFit("damped", "Formula"));
  ASSERT_TRUE(fit && fit->SetFormula(formula));
  for (int j = 0; j < d.n(); ++j) fit->AddData(d.x[j], d.y[j]);
  for (double p : {1.0, 1.0, 1.0, 1.0}) fit->AddParm(p, 0);
  std::stop_source stop;
  stop.request_stop();
  EXPECT_EQ(GuessFit(*fit, "1", stop.get_token()).error,
            "The guess was stopped before it found a start.");
  EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 4), std::vector<double>(4, 1.0));
  ASSERT_TRUE(GuessFit(*fit, "1").Ok());
  EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 4), first.parm);
}

}  // namespace
