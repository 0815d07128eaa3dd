// The built-in models: texts, values, derivatives, clamps, and the inlined
// error and gradient loops against the term operations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

using std::numbers::pi;

// One table row per built-in model: parm holds nParm values per term, laid out term after term, so
// the term count is parm.size() / nParm (Gauss 6 / 3 = 2, Polynomial 5 / 1 = 5, Peaks 40 / 5 = 8).
// value computes one term at x from that term's slice of parameters.
struct ModelCase {
  const char *type;
  CreateFunc create;
  int nParm;
  const char *formula;
  std::vector<double> parm;  // two terms
  std::vector<double> xs;
  std::function<double(double x, int term, const double *p)> value;
};

// Lets GoogleTest name a failing case by its model type rather than dumping the struct's bytes.
void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.type; }

// somePoints includes negatives and zero, for models defined on the whole line; positivePoints is
// used where the terms take a log or a non-integer power of x or of x − b.
const std::vector<double> somePoints = {-2.5, -1, -0.3, 0, 0.4, 1, 1.7, 2.2, 3.9};
const std::vector<double> positivePoints = {0.05, 0.3, 0.8, 1, 1.6, 2.5, 4, 7.5};

// A unit-area Gaussian of standard deviation s and a unit-area Lorentzian
// of half width g, at offset u from the centre.
double UnitGauss(double u, double s) {
  return std::exp(-u * u / (2 * s * s)) / (s * std::sqrt(2 * pi));
}
double UnitLorentz(double u, double g) { return g / (pi * (u * u + g * g)); }

// The Voigt profile as the convolution it is: the trapezoidal rule, exact
// to rounding for a Gaussian weight sampled this finely.
double UnitVoigt(double u, double s, double g) {
  // Steps of σ/16 with k running over ±224 sample the Gaussian weight out to ±14σ, beyond which
  // its tail adds nothing at double precision.
  const double h = s / 16;
  double sum = 0;
  for (int k = -16 * 14; k <= 16 * 14; ++k) sum += UnitGauss(k * h, s) * UnitLorentz(u - k * h, g);
  return sum * h;
}

// A Peaks term written from its shape's definition, FWHM = 2√(2 ln 2)·σ
// for the Gaussian and 2γ for the Lorentzian.
double PeaksTermValue(double x, const double *p) {
  // A Peaks term is laid out as shape, a, b, c, d; u is the offset from the centre b.
  const double a = p[1], b = p[2], c = p[3], d = p[4], u = x - b;
  // Converts the FWHM c to a standard deviation; for example, c = 1.1 gives σ ≈ 1.1 / 2.3548 ≈
  // 0.467.
  const double sigma = c / (2 * std::sqrt(2 * std::log(2.0)));
  // The shape code is stored as a double among the parameters, so it is truncated to pick the
  // case.
  switch (static_cast<int>(p[0])) {
    case 0:
      return a * UnitGauss(u, sigma);
    case 1:
      return a * UnitLorentz(u, c / 2);
    case 2:
      return a * (d * UnitLorentz(u, c / 2) + (1 - d) * UnitGauss(u, sigma));
    case 3:
      // For Voigt, c is the Gaussian FWHM and d the Lorentzian FWHM, so the Lorentzian half width
      // is d / 2.
      return a * UnitVoigt(u, sigma, d / 2);
    case 4:
      return a;
    case 5:
      return a + b * x;
    case 6:
      return a + b * x + c * x * x;
    case 7:
      return a * std::exp(-x / b);
  }
  // An unknown shape code gives NaN, which fails any EXPECT_NEAR against it.
  return std::nan("");
}

// Each reference lambda is written straight from the formula text, independently of the engine's
// term code.
const ModelCase models[] = {
    {"Gauss",
     Cgauss::Create,
     3,
     "Formula : Sum(i=0,N-1) f_i/(sqrt(2*PI)*sig_i)*exp(-(x-mu_i)^2/(2*sig_i^2))\r\n"
     "Parameters : f_i(>=0), mu_i, sig_i\r\n",
     {2.0, 0.3, 0.8, 1.5, -1.2, 1.4},
     somePoints,
     [](double x, int, const double *p) {
       return p[0] / (std::sqrt(2 * pi) * p[2]) *
              std::exp(-(x - p[1]) * (x - p[1]) / (2 * p[2] * p[2]));
     }},
    {"Poisson",
     Cpoisson::Create,
     3,
     "Formula : Sum(i=0,N-1) f_i*a_i^(x-b_i)/Gamma(x-b_i+1)*exp(-a_i)\r\n"
     "Parameters : f_i(>=0), a_i(>0), b_i(>=0)\r\n",
     {3.0, 2.5, 0.4, 1.2, 0.7, 0.0},
     positivePoints,
     [](double x, int, const double *p) {
       // Γ(t + 1) replaces t! so that non-integer offsets x − b are allowed.
       const double t = x - p[2];
       return p[0] * std::pow(p[1], t) / std::tgamma(t + 1) * std::exp(-p[1]);
     }},
    {"Lognormal",
     Clognormal::Create,
     3,
     "Formula : Sum(i=0,N-1) f_i/(sqrt(2*PI)*sig_i*x)*exp(-(log(x)-mu_i)^2/(2*sig_i^2))\r\n"
     "Parameters : f_i(>=0), mu_i, sig_i\r\n",
     {2.0, 0.1, 0.6, 0.7, 1.0, 0.3},
     positivePoints,
     [](double x, int, const double *p) {
       const double l = std::log(x) - p[1];
       return p[0] / (std::sqrt(2 * pi) * p[2] * x) * std::exp(-l * l / (2 * p[2] * p[2]));
     }},
    {"Polynomial",
     Cpoly::Create,
     1,
     "Formula : Sum(i=0,N-1) a_i*x^i \r\nParameters : a_i\r\n",
     {1.5, -0.7, 0.25, 0.125, -0.03},
     somePoints,
     [](double x, int term, const double *p) { return p[0] * std::pow(x, term); }},
    {"Exponential",
     Cexp::Create,
     2,
     "Formula : Sum(i=0,N-1) a_i*exp(b_i*x)\r\nParameters : a_i, b_i\r\n",
     {1.2, -0.8, 0.4, 0.3},
     somePoints,
     [](double x, int, const double *p) { return p[0] * std::exp(p[1] * x); }},
    {"Power",
     Cpower::Create,
     2,
     "Formula : Sum(i=0,N-1) a_i*x^b_i)\r\nParameters : a_i, b_i\r\n",
     {1.2, 0.6, -0.4, 1.7},
     positivePoints,
     [](double x, int, const double *p) { return p[0] * std::pow(x, p[1]); }},
    {"Sin",
     Csin::Create,
     3,
     "Formula : Sum(i=0,N-1) a_i*sin(b_i*x+c_i)\r\nParameters : a_i, b_i, c_i(0<=c_i<=PI/2)\r\n",
     {1.3, 2.1, 0.4, -0.6, 0.7, 1.2},
     somePoints,
     [](double x, int, const double *p) { return p[0] * std::sin(p[1] * x + p[2]); }},
    // One term of every shape.
    {"Peaks",
     Cpeaks::Create,
     5,
     "Formula : Sum(i=0,N-1) shape_i(x; a_i, b_i, c_i, d_i)\r\n"
     "Parameters : shape_i (always fixed), then by shape (unused ones fixed at 0):\r\n"
     "  0 Gauss, 1 Lorentz : area(>=0), centre, FWHM(>=0)\r\n"
     "  2 PseudoVoigt : area(>=0), centre, FWHM(>=0), eta(0<=eta<=1)\r\n"
     "  3 Voigt : area(>=0), centre, Gaussian FWHM(>=0), Lorentzian FWHM(>=0)\r\n"
     "  4 Constant : a;  5 Linear : a + b*x;  6 Quadratic : a + b*x + c*x^2\r\n"
     "  7 Exponential : a*exp(-x/tau) with a, tau\r\n",
     {0, 2.0, 0.3, 1.1, 0, 1, 1.5, -1.2, 0.9, 0, 2, 1.2,  0.8,  1.4,  0.35, 3, 2.2, 0.1, 1.3, 0.8,
      4, 0.4, 0,   0,   0, 5, 0.3, -0.2, 0,   0, 6, -0.1, 0.25, 0.05, 0,    7, 0.7, 2.5, 0,   0},
     somePoints,
     [](double x, int, const double *p) { return PeaksTermValue(x, p); }},
};

// Every test gets a fresh model loaded with the row's parameters and data points.
class ModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    // create returns a raw pointer, which the unique_ptr takes over.
    fit.reset(GetParam().create());
    // Flag 0 leaves each parameter free; Clamped below passes 1 to fix them.
    for (double p : GetParam().parm) fit->AddParm(p, 0);
    // Data y = 0.3 + 0.1x (for example, 0.4 at x = 1) keeps the residuals non-zero, so the error
    // and gradient sums are not trivially zero.
    for (double x : GetParam().xs) fit->AddData(x, 0.3 + 0.1 * x);
  }
  std::unique_ptr<Cfit> fit;
};

TEST_P(ModelTest, TypeFormulaAndParameterCount) {
  EXPECT_STREQ(fit->GetType(), GetParam().type);
  EXPECT_STREQ(fit->GetFormula(), GetParam().formula);
  EXPECT_EQ(fit->GetnParm(), GetParam().nParm);
  // nExp must follow from how many parameters were added; Peaks gives 40 / 5 = 8.
  EXPECT_EQ(fit->GetnExp(), static_cast<int>(GetParam().parm.size()) / GetParam().nParm);
}

TEST_P(ModelTest, ValuesFollowTheFormula) {
  const int nExp = fit->GetnExp(), nParm = fit->GetnParm();
  for (double x : GetParam().xs) {
    double sum = 0;
    for (int i = 0; i < nExp; ++i) {
      // Term i reads its parameters from the slice starting at i * nParm.
      const double expected = GetParam().value(x, i, fit->parm + i * nParm);
      // The tolerance is 1e-12 relative, with a floor of 1; Poisson gets an extra 1e-9 relative
      // because the engine builds it through its own ln Γ rather than std::tgamma.
      const double tol = 1e-12 * std::max(1.0, std::fabs(expected)) +
                         (GetParam().create == Cpoisson::Create ? 1e-9 * std::fabs(expected) : 0);
      EXPECT_NEAR(fit->Func_i(x, i), expected, tol) << "x = " << x << ", term " << i;
      sum += fit->FuncTerm(x, i, fit->parm + i * nParm);
    }
    // Exact equality: Func must be the terms added in index order from 0.
    EXPECT_EQ(fit->Func(x), sum);
  }
}

TEST_P(ModelTest, DerivativesMatchFiniteDifferences) {
  const int nExp = fit->GetnExp(), nParm = fit->GetnParm();
  for (double x : GetParam().xs) {
    for (int i = 0; i < nExp; ++i) {
      double *p = fit->parm + i * nParm;
      // Sized for the Peaks term, which has the most parameters per term here.
      double d[kPeaksParms];
      fit->DFuncTerm(x, i, p, d);
      for (int j = 0; j < nParm; ++j) {
        // The central difference uses a step scaled to the parameter's size; its error is O(h²),
        // well inside the 1e-7 relative tolerance.
        const double keep = p[j], h = 1e-6 * std::max(1.0, std::fabs(keep));
        p[j] = keep + h;
        const double up = fit->FuncTerm(x, i, p);
        p[j] = keep - h;
        const double down = fit->FuncTerm(x, i, p);
        // Restores the parameter before the next one is probed, so each derivative is measured at
        // the original point.
        p[j] = keep;
        EXPECT_NEAR(d[j], (up - down) / (2 * h), 1e-7 * std::max(1.0, std::fabs(d[j])))
            << "x = " << x << ", term " << i << ", parameter " << j;
      }
    }
  }
}

// The inlined loops must give exactly the numbers of the term operations
// summed in the defined order.
TEST_P(ModelTest, ErrorAndGradientEqualTheTermSumsBitForBit) {
  // Recomputes the error and gradient from the per-term operations, in the order the engine is
  // required to use.
  const int nExp = fit->GetnExp(), nParm = fit->GetnParm(), n = nExp * nParm;
  double error = 0;
  std::vector<double> grad(n, 0.0), d(n);
  for (int j = 0; j < fit->GetnData(); ++j) {
    double f = 0;
    for (int i = 0; i < nExp; ++i) f += fit->FuncTerm(fit->x[j], i, fit->parm + i * nParm);
    // The residual is data minus model; the error is the sum of the squared residuals.
    const double r = fit->y[j] - f;
    error += r * r;
    for (int i = 0; i < nExp; ++i)
      fit->DFuncTerm(fit->x[j], i, fit->parm + i * nParm, d.data() + i * nParm);
    // ∂(r²)/∂p_k = −2 r ∂f/∂p_k, accumulated over the data points in order.
    for (int k = 0; k < n; ++k) grad[k] -= 2 * r * d[k];
  }
  // EXPECT_EQ rather than NEAR: any reordering of the additions would show up in the last bits.
  EXPECT_EQ(fit->Error(), error);
  // DError leaves the gradient in dparm rather than returning it.
  fit->DError();
  for (int k = 0; k < n; ++k) EXPECT_EQ(fit->dparm[k], grad[k]) << "slot " << k;
}

// The test name suffix is the model type, e.g. ValuesFollowTheFormula/Gauss.
INSTANTIATE_TEST_SUITE_P(Builtin, ModelTest, ::testing::ValuesIn(models),
                         [](const auto &info) { return std::string(info.param.type); });

// Limit applies through a run: with every parameter fixed, one annealing
// sweep does nothing but clamp. (A run that ends at an error that is not
// finite says so.)
std::vector<double> Clamped(CreateFunc create, std::vector<double> parm) {
  std::unique_ptr<Cfit> fit(create());
  // Flag 1 fixes every parameter, so the run can only apply the limits.
  for (double p : parm) fit->AddParm(p, 1);
  fit->AddData(1, 1);
  fit->SetSAParm(0.1, 1, 1, 1);
  const int result = fit->SAFit();
  // NaN parameters make the error non-finite, in which case the run must report kFitFailed.
  EXPECT_EQ(result, std::isfinite(fit->Error()) ? kFitFinished : kFitFailed);
  // Copies back only as many slots as were passed in.
  return std::vector<double>(fit->parm, fit->parm + parm.size());
}

// Gauss and Lognormal raise f to 0; Poisson lifts a to 1e-6 and b to 0; Sin holds c in [0, π/2],
// so 2 becomes π/2; Polynomial, Exponential and Power clamp nothing.
TEST(ModelLimit, ClampsIntoTheDomain) {
  const double nan = std::nan("");
  struct Case {
    CreateFunc create;
    std::vector<double> in, out;
  } cases[] = {
      {Cgauss::Create, {-2, -3, -0.5}, {0, -3, -0.5}},
      {Clognormal::Create, {-1, -1, -1}, {0, -1, -1}},
      {Cpoisson::Create, {-1, 0, -2}, {0, 1e-6, 0}},
      {Cpoisson::Create, {1, 0.5, 3}, {1, 0.5, 3}},
      {Cpoisson::Create, {1, -4, 0}, {1, 1e-6, 0}},
      {Csin::Create, {-1, -2, -0.1}, {-1, -2, 0}},
      {Csin::Create, {1, 1, 2}, {1, 1, 1.5707963267948966}},
      {Cpoly::Create, {-5}, {-5}},
      {Cexp::Create, {-5, -5}, {-5, -5}},
      {Cpower::Create, {-5, -5}, {-5, -5}},
  };
  for (const Case &c : cases) {
    // Vector equality is exact, so each clamp bound must be met to the bit.
    EXPECT_EQ(Clamped(c.create, c.in), c.out);
  }
  // A comparison with a NaN is false: nothing is clamped.
  for (CreateFunc create : {Cgauss::Create, Cpoisson::Create, Csin::Create}) {
    for (double p : Clamped(create, {nan, nan, nan})) EXPECT_TRUE(std::isnan(p));
  }
}

// Polynomial term i is a_i·x^i, so the term index, not the slice, sets the power.
TEST(ModelEdge, PolynomialTermNumberIsThePower) {
  std::unique_ptr<Cfit> fit(Cpoly::Create());
  for (double a : {1.5, -2.0, 0.25}) fit->AddParm(a, 0);
  // The coefficients and points are chosen so every product and sum is exact in binary; for
  // example, x = −3 gives 1.5 + (6 + 2.25) = 9.75.
  for (double x : {-3.0, 0.0, 0.5, 2.0}) EXPECT_EQ(fit->Func(x), 1.5 + (-2.0 * x + 0.25 * x * x));
  double d = -1;
  // The derivative with respect to a_0 is x^0, which is 1 even at x = 0.
  fit->DFuncTerm(0, 0, fit->parm, &d);
  EXPECT_EQ(d, 1.0);
  // The derivative for term 2 at x = 0 is 0² = 0.
  fit->DFuncTerm(0, 2, fit->parm + 2, &d);
  EXPECT_EQ(d, 0.0);
  // Powers built by squaring stay exact for exactly representable results.
  fit->DFuncTerm(2, 13, fit->parm, &d);
  EXPECT_EQ(d, 8192.0);
}

// Outside their domain the terms are 0 with derivatives 0.
TEST(ModelEdge, ZeroOutsideTheDomain) {
  // Both the value and every derivative slot must be exactly 0, not NaN or infinity.
  struct Case {
    CreateFunc create;
    std::vector<double> p;
    double x;
  } cases[] = {
      {Clognormal::Create, {2, 0.1, 0.6}, 0},
      {Clognormal::Create, {2, 0.1, 0.6}, -1},
      {Clognormal::Create, {2, 0.1, 0.6}, std::nan("")},
      {Cpoisson::Create, {2, 1.5, 3}, 2},  // t + 1 = 0
      {Cpoisson::Create, {2, 1.5, 3}, -7},
      {Cpoisson::Create, {2, 1.5, std::nan("")}, 1},
      {Cpower::Create, {2, 1.5}, 0},  // b > 0 at x = 0
  };
  for (Case &c : cases) {
    std::unique_ptr<Cfit> fit(c.create());
    // The sentinel 9s reveal any derivative slot that DFuncTerm leaves unwritten.
    double d[kPeaksParms] = {9, 9, 9, 9, 9};
    // FuncTerm is called with an outside parameter array; the fit holds no parameters or data.
    EXPECT_EQ(fit->FuncTerm(c.x, 0, c.p.data()), 0.0) << fit->GetType() << " at " << c.x;
    fit->DFuncTerm(c.x, 0, c.p.data(), d);
    for (int j = 0; j < fit->GetnParm(); ++j) EXPECT_EQ(d[j], 0.0) << fit->GetType() << " d" << j;
  }
}

TEST(ModelEdge, PoissonAtIntegerStepsIsTheProbabilityTimesArea) {
  std::unique_ptr<Cfit> fit(Cpoisson::Create());
  // Parameters are f = 2.5, a = 1.7, b = 1; x = 1 + t makes t an integer, so the term is
  // f·aᵗ·e^(−a)/t!.
  double p[3] = {2.5, 1.7, 1.0};
  double factorial = 1;
  for (int t = 0; t < 8; ++t) {
    // Builds t! incrementally; for example, t = 3 gives 6.
    if (t > 0) factorial *= t;
    EXPECT_NEAR(fit->FuncTerm(1.0 + t, 0, p), 2.5 * std::pow(1.7, t) * std::exp(-1.7) / factorial,
                1e-10);
  }
  // Just above t + 1 = 0 the term is finite.
  EXPECT_TRUE(std::isfinite(fit->FuncTerm(1e-9, 0, p)));
}

// ln Γ and ψ are private to the engine; with f = 1 and a = 1 the Poisson
// term is exp(−1 − ln Γ(t + 1)) and its b-derivative over its f-derivative
// is ψ(t + 1).
double LogGammaOf(double z) {
  // With b = 0 and x = z − 1, the term is e^(−1)/Γ(z), so −1 − log(term) = ln Γ(z).
  double p[3] = {1, 1, 0};
  std::unique_ptr<Cfit> fit(Cpoisson::Create());
  return -1 - std::log(fit->FuncTerm(z - 1, 0, p));
}

double DigammaOf(double z) {
  double p[3] = {1, 1, 0}, d[3];
  std::unique_ptr<Cfit> fit(Cpoisson::Create());
  fit->DFuncTerm(z - 1, 0, p, d);
  // d[0] is the term over f; with a = 1 the factor ln a vanishes, so d[2] is the term times ψ(z),
  // and their ratio is ψ(z).
  return d[2] / d[0];
}

TEST(SpecialFunctions, LogGamma) {
  // ln Γ(1) = ln Γ(2) = 0, and Γ(5) = 4! = 24.
  EXPECT_NEAR(LogGammaOf(1), 0, 1e-10);
  EXPECT_NEAR(LogGammaOf(2), 0, 1e-10);
  EXPECT_NEAR(LogGammaOf(5), std::log(24.0), 1e-10);
  for (double z : {0.3, 2.5, 7.25, 30.0}) EXPECT_NEAR(LogGammaOf(z), std::lgamma(z), 1e-9) << z;
}

TEST(SpecialFunctions, Digamma) {
  EXPECT_NEAR(DigammaOf(1), -0.57721566490153286, 1e-14);
  EXPECT_NEAR(DigammaOf(0.5), -1.9635100260214235, 1e-14);
  // Checks the recurrence ψ(z + 1) = ψ(z) + 1/z at z = 1.
  EXPECT_NEAR(DigammaOf(2), 1 + DigammaOf(1), 1e-14);
  // Both sides of the switch to the asymptotic series, and far out.
  EXPECT_NEAR(DigammaOf(13), 2.5259950133091453, 1e-13);
  EXPECT_NEAR(DigammaOf(13.5), 2.5651956512749123, 1e-13);
  EXPECT_NEAR(DigammaOf(100), 4.600161852738087, 1e-13);
  // Near the pole at 0 the recurrence ψ(z) = ψ(z + 1) − 1/z holds.
  const double z = 1.0 / 1024;
  // The looser tolerance allows for ψ(z) being about −1024 here.
  EXPECT_NEAR(DigammaOf(z), DigammaOf(1 + z) - 1 / z, 1e-9);
}

}  // namespace
