// The Peaks model: areas, the Voigt profile's limits, the clamps, and the
// shape code that no caller and no minimiser can free or change.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

using std::numbers::pi;

std::unique_ptr<Cfit> PeaksFit(const std::vector<double> &parm, int fixed = 0) {
  std::unique_ptr<Cfit> fit(Cpeaks::Create());
  for (double p : parm) fit->AddParm(p, fixed);
  return fit;
}

std::vector<double> Parms(Cfit &fit) { return {fit.parm, fit.parm + fit.nExp * fit.nParm}; }
std::vector<int> Flags(Cfit &fit) { return {fit.fix, fit.fix + fit.nExp * fit.nParm}; }

// ∫ term dx over the whole line, by x = centre + s·tan θ: the midpoint rule
// on (−π/2, π/2), where the integrand of a peak with tails as heavy as a
// Lorentzian's is smooth and periodic, so the rule converges fast.
double Integral(Cfit &fit, std::vector<double> p, double centre, double s) {
  const int n = 20000;
  const double h = pi / n;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const double t = -pi / 2 + (k + 0.5) * h, c = std::cos(t);
    sum += fit.FuncTerm(centre + s * std::tan(t), 0, p.data()) * s / (c * c);
  }
  return sum * h;
}

TEST(Peaks, AreaIsTheFirstShapeParameter) {
  const std::vector<std::vector<double>> terms = {
      {0, 2.5, 1.0, 0.7, 0},   {0, 1.0, -3.0, 5.0, 0},   {1, 2.5, 1.0, 0.7, 0},
      {1, 0.3, 4.0, 0.05, 0},  {2, 1.7, 0.0, 1.2, 0.3},  {2, 1.7, 0.0, 1.2, 1},
      {3, 3.0, 2.0, 1.0, 0.5}, {3, 3.0, 2.0, 0.1, 2.0},  {3, 3.0, 2.0, 2.0, 0.01},
      {3, 0.8, -1.0, 0, 0.6},  {3, 0.8, -1.0, 0.6, 0.0},
  };
  auto fit = PeaksFit({});
  for (const auto &p : terms) {
    const double width = p[3] + p[4];
    EXPECT_NEAR(Integral(*fit, p, p[2], width), p[1], 1e-10 * p[1])
        << "shape " << p[0] << ", width " << p[3];
  }
}

// The Voigt profile becomes its parts when the other width vanishes, and it
// does so continuously.
TEST(Peaks, VoigtMeetsItsGaussianAndLorentzianLimits) {
  auto fit = PeaksFit({});
  for (double x : {-3.0, -0.4, 0.0, 0.25, 1.0, 6.0}) {
    double voigt[5] = {3, 2, 0.1, 0.9, 0}, gauss[5] = {0, 2, 0.1, 0.9, 0};
    EXPECT_NEAR(fit->FuncTerm(x, 0, voigt), fit->FuncTerm(x, 0, gauss), 1e-14) << x;
    double voigtL[5] = {3, 2, 0.1, 0, 0.9}, lorentz[5] = {1, 2, 0.1, 0.9, 0};
    EXPECT_EQ(fit->FuncTerm(x, 0, voigtL), fit->FuncTerm(x, 0, lorentz)) << x;
    double nearlyL[5] = {3, 2, 0.1, 1e-7, 0.9};
    EXPECT_NEAR(fit->FuncTerm(x, 0, nearlyL), fit->FuncTerm(x, 0, lorentz), 1e-12) << x;
  }
}

// The derivative of f at p by differences Richardson-extrapolated over
// steps h, h/2, h/4, h/8: central (errors in h², h⁴, …) or, where f is
// not defined below p, forward (errors in h, h², …).
template <class F>
double Derivative(F f, double p, double h, bool central) {
  double d[4];
  for (int k = 0; k < 4; ++k) {
    const double step = h / (1 << k);
    d[k] = central ? (f(p + step) - f(p - step)) / (2 * step) : (f(p + step) - f(p)) / step;
  }
  for (int level = 1; level < 4; ++level) {
    const double factor = central ? std::pow(4.0, level) : std::pow(2.0, level);
    for (int k = 3; k >= level; --k) d[k] = (factor * d[k] - d[k - 1]) / (factor - 1);
  }
  return d[3];
}

// Derivatives of a Voigt term by its centre and both widths, each from a
// millionth of the Lorentzian's width to a thousand times it, near the
// centre and far out in the wings: against extrapolated differences of the
// profile, and against the Lorentzian and Gaussian as either width vanishes.
TEST(Peaks, VoigtDerivativesHoldOverEveryWidth) {
  auto fit = PeaksFit({});
  const double widths[] = {1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3};
  for (double wg : widths) {
    for (double wl : widths) {
      const double s = wg + wl;
      double peak[5] = {3, 1, 0, wg, wl};
      const double scale = fit->FuncTerm(0, 0, peak) / s;
      for (double k : {0.0, 0.3, 1.0, 3.0, 20.0}) {
        const double x = k * s;
        SCOPED_TRACE(testing::Message() << "wG " << wg << ", wL " << wl << ", x " << x);
        double d[5];
        fit->DFuncTerm(x, 0, peak, d);
        const auto at = [&](int slot) {
          return [&, slot](double v) {
            double p[5] = {3, 1, 0, wg, wl};
            p[slot] = v;
            return fit->FuncTerm(x, 0, p);
          };
        };
        const double want[5] = {0, 0, Derivative(at(2), 0, 1e-3 * s, true),
                                Derivative(at(3), wg, 1e-3 * s, false),
                                Derivative(at(4), wl, 1e-3 * s, false)};
        for (int slot : {2, 3, 4})
          EXPECT_NEAR(d[slot], want[slot], 1e-7 * std::fabs(want[slot]) + 1e-9 * scale)
              << "slot " << slot;
        // The limits: the same slope as the Lorentzian's or the Gaussian's.
        if (wg <= 1e-9 * wl) {
          double lorentz[5] = {1, 1, 0, wl, 0}, dl[5];
          fit->DFuncTerm(x, 0, lorentz, dl);
          EXPECT_NEAR(d[2], dl[2], 1e-8 * std::fabs(dl[2])) << "centre, Lorentzian limit";
          EXPECT_NEAR(d[4], dl[3], 1e-8 * std::fabs(dl[3])) << "wL, Lorentzian limit";
        }
        if (wl <= 1e-9 * wg) {
          double gauss[5] = {0, 1, 0, wg, 0}, dg[5];
          fit->DFuncTerm(x, 0, gauss, dg);
          EXPECT_NEAR(d[2], dg[2], 1e-8 * std::fabs(dg[2]) + 1e-9 * scale)
              << "centre, Gaussian limit";
          EXPECT_NEAR(d[3], dg[3], 1e-8 * std::fabs(dg[3]) + 1e-9 * scale) << "wG, Gaussian limit";
        }
      }
    }
  }
}

// Entered values are constrained as their term completes, and again by
// every UpdateParm on a complete term.
TEST(Peaks, ShapeCodeAndUnusedParametersAreFixedWhateverIsEntered) {
  const double nan = std::nan("");
  struct Case {
    std::vector<double> in;
    std::vector<double> parm;
    std::vector<int> fix;
  } cases[] = {
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 0}, {1, 0, 0, 0, 1}},
      {{2, 1, 2, 3, 0.4}, {2, 1, 2, 3, 0.4}, {1, 0, 0, 0, 0}},
      {{4, 1, 2, 3, 4}, {4, 1, 0, 0, 0}, {1, 0, 1, 1, 1}},
      {{5, 1, 2, 3, 4}, {5, 1, 2, 0, 0}, {1, 0, 0, 1, 1}},
      {{7, 1, 2, 3, 4}, {7, 1, 2, 0, 0}, {1, 0, 0, 1, 1}},
      {{2.6, 1, 2, 3, 4}, {3, 1, 2, 3, 4}, {1, 0, 0, 0, 0}},  // the nearest code
      {{1.49, 1, 2, 3, 4}, {1, 1, 2, 3, 0}, {1, 0, 0, 0, 1}},
      {{-4, 1, 2, 3, 4}, {0, 1, 2, 3, 0}, {1, 0, 0, 0, 1}},
      {{42, 1, 2, 3, 4}, {7, 1, 2, 0, 0}, {1, 0, 0, 1, 1}},
      {{nan, 1, 2, 3, 4}, {0, 1, 2, 3, 0}, {1, 0, 0, 0, 1}},
  };
  for (const Case &c : cases) {
    auto fit = PeaksFit(c.in);
    EXPECT_EQ(Parms(*fit), c.parm) << c.in[0];
    EXPECT_EQ(Flags(*fit), c.fix) << c.in[0];
  }

  // A term is constrained once it is complete, not before: the constant
  // begun here keeps its third value.
  auto fit = PeaksFit({0, 1, 2, 3, 0, 4, 5, 6});
  EXPECT_EQ(fit->GetnExp(), 1);
  fit->UpdateParm(1, 2, 7, 0);
  EXPECT_EQ(fit->parm[7], 7);
  EXPECT_EQ(fit->fix[7], 0);

  // Freeing the code or changing the shape goes through the same rule:
  // the code first, then the parameters the new shape uses.
  fit->UpdateParm(0, 0, 3, 0);
  EXPECT_EQ(fit->parm[0], 3);
  EXPECT_EQ(fit->fix[0], 1);
  EXPECT_EQ(fit->fix[4], 1);  // unused by Gauss, and still fixed
  fit->UpdateParm(0, 4, 0.5, 0);
  EXPECT_EQ(fit->parm[4], 0.5);
  EXPECT_EQ(fit->fix[4], 0);
  fit->UpdateParm(0, 0, 4, 0);  // a constant: all but a fixed at 0
  EXPECT_EQ(Parms(*fit), (std::vector<double>{4, 1, 0, 0, 0}));
  EXPECT_EQ(Flags(*fit), (std::vector<int>{1, 0, 1, 1, 1}));
}

// Through a run, Limit clamps whatever was written into the store directly.
TEST(Peaks, LimitKeepsEveryShapeInItsDomain) {
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{0, -1, -2, -3, 0}, {0, 0, -2, 0, 0}},   {{1, -1, 2, -3, 5}, {1, 0, 2, 0, 0}},
      {{2, 1, 2, 3, -0.5}, {2, 1, 2, 3, 0}},    {{2, 1, 2, 3, 1.5}, {2, 1, 2, 3, 1}},
      {{3, -1, 2, -3, -4}, {3, 0, 2, 0, 0}},    {{4, -1, 2, 3, 4}, {4, -1, 0, 0, 0}},
      {{6, -1, -2, -3, 4}, {6, -1, -2, -3, 0}}, {{7, -1, -2, 3, 4}, {7, -1, -2, 0, 0}},
      {{6.7, 1, 1, 1, 1}, {7, 1, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    auto fit = PeaksFit({0, 0, 0, 0, 0}, 1);
    for (int j = 0; j < kPeaksParms; ++j) fit->parm[j] = c.in[j];
    fit->AddData(1, 1);
    fit->SetSAParm(0.1, 1, 1, 1);
    // A width clamped to 0 leaves an error that is not a number, which the
    // run reports; only the clamp matters here.
    fit->SAFit();
    EXPECT_EQ(Parms(*fit), c.out) << c.in[0];
  }
}

// Two peaks of different shapes on a sloping background, entered with every
// flag free: each minimiser fits the free parameters and leaves the codes
// and the unused parameters as they are.
class PeaksMinimiser : public ::testing::TestWithParam<int> {};

TEST_P(PeaksMinimiser, NeverChangesAShapeCode) {
  const std::vector<double> truth = {0, 3.0, 4.0, 1.2, 0, 1, 2.0, 6.5, 0.8, 0, 5, 0.5, 0.05, 0, 0};
  const std::vector<double> start = {0, 2.5, 4.2, 1.0, 0, 1, 2.4, 6.3, 1.0, 0, 5, 0.4, 0.04, 0, 0};
  auto model = PeaksFit(truth);
  auto fit = PeaksFit(start);
  for (int j = 0; j <= 200; ++j) {
    const double x = 0.05 * j;
    fit->AddData(x, model->Func(x));
  }
  const std::vector<int> flags = Flags(*fit);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1}));
  fit->SetSAParm(2.0, 1e-3, 300, 100);  // moves far larger than a code step
  fit->SetCGParm(1e-3, 1e-20);
  const int result = GetParam() == 0 ? fit->CGFit() : GetParam() == 1 ? fit->SAFit() : fit->LMFit();
  EXPECT_NE(result, kFitFailed);
  EXPECT_EQ(Flags(*fit), flags);
  for (int k = 0; k < fit->nParmTotal; ++k) {
    if (flags[k]) {
      EXPECT_EQ(fit->parm[k], start[k]) << "slot " << k;
    }
  }
  if (GetParam() == 2) {
    // Only the free slots enter the fit, so its covariance exists.
    EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
    for (int k = 0; k < fit->nParmTotal; ++k) EXPECT_NEAR(fit->parm[k], truth[k], 1e-6) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllMinimisers, PeaksMinimiser, ::testing::Values(0, 1, 2), [](const auto &info) {
      return std::string(info.param == 0 ? "CG" : info.param == 1 ? "SA" : "LM");
    });

}  // namespace
