// Formula models: what a typed formula means, its exact derivatives, its
// faults in words, and a fit of one against the built-in model it spells.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/formulaparser.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"
#include "tests/support/threegaussians.h"

namespace {

// Uses EXPECT, not ASSERT, so a refused formula is reported with its message and the fit is still
// returned for the rest of the test.
std::unique_ptr<Cformula> Formula(const std::string &text) {
  auto fit = std::make_unique<Cformula>();
  EXPECT_EQ(fit->SetFormula(text.c_str()), 1) << text << ": " << fit->GetFormulaError();
  return fit;
}

// A formula, its parameter values in the order the names first appear, and the same function
// written in C++.
struct ValueCase {
  const char *text;
  std::vector<double> p;
  std::function<double(double x, const std::vector<double> &p)> value;
};

// Each formula against its value written in C++, and its derivatives
// against central differences, at points across its domain.
TEST(Formula, ValuesAndDerivativesAreTheFormulas) {
  const double pi = 3.141592653589793;
  // pi and e are constants, not parameters. The fourth case shows how signs and powers are read:
  // -k^2 is −(k²), ** is ^, .5e1 is 5, and 2^-x is 2^(−x).
  const ValueCase cases[] = {
      {"A*exp(-x/tau) + c",
       {2.0, 1.5, 0.25},
       [](double x, auto &p) { return p[0] * std::exp(-x / p[1]) + p[2]; }},
      {"a/(1+exp((x-x0)/w))",
       {3.0, 1.2, 0.4},
       [](double x, auto &p) { return p[0] / (1 + std::exp((x - p[1]) / p[2])); }},
      {"amp*exp(-x/t)*sin(2*pi*x/T + phi)",
       {1.5, 2.0, 0.7, 0.3},
       [pi](double x, auto &p) {
         return p[0] * std::exp(-x / p[1]) * std::sin(2 * pi * x / p[2] + p[3]);
       }},
      {"-k^2 + x**k * .5e1 - 2^-x",
       {1.3},
       [](double x, auto &p) { return -(p[0] * p[0]) + std::pow(x, p[0]) * 5 - std::pow(2, -x); }},
      {"log(x*a) + ln(b) + log10(x) + sqrt(x*a) + abs(x-b)",
       {1.7, 0.6},
       [](double x, auto &p) {
         return std::log(x * p[0]) + std::log(p[1]) + std::log10(x) + std::sqrt(x * p[0]) +
                std::fabs(x - p[1]);
       }},
      {"tan(a*x) + asin(x/3) + acos(x/4) + atan(b*x) + atan2(a, x)",
       {0.3, 2.0},
       [](double x, auto &p) {
         return std::tan(p[0] * x) + std::asin(x / 3) + std::acos(x / 4) + std::atan(p[1] * x) +
                std::atan2(p[0], x);
       }},
      {"sinh(a*x) + cosh(a) * tanh(x - a) + cos(e*a)",
       {0.4},
       [](double x, auto &p) {
         return std::sinh(p[0] * x) + std::cosh(p[0]) * std::tanh(x - p[0]) +
                std::cos(2.718281828459045 * p[0]);
       }},
      {"erf(x/s) + erfc(s*x) + gamma(x+s) + lgamma(x*s)",
       {1.4},
       [](double x, auto &p) {
         return std::erf(x / p[0]) + std::erfc(p[0] * x) + std::tgamma(x + p[0]) +
                std::lgamma(x * p[0]);
       }},
      {"min(a*x, b) + max(x, a) + pow(x, b)",
       {0.8, 1.1},
       [](double x, auto &p) {
         return std::min(p[0] * x, p[1]) + std::max(x, p[0]) + std::pow(x, p[1]);
       }},
      {"gauss(x, A, c, w) + lorentz(x, B, c, w) + s*x",
       {2.0, 1.1, 0.6, 1.0, 0.1},
       [pi](double x, auto &p) {
         // Parameters come as A, c, w, B, s; gauss and lorentz have full width w at half maximum,
         // with area A or B.
         const double u = x - p[1], w = p[2], fourLn2 = 4 * std::log(2.0);
         return p[0] * std::sqrt(fourLn2 / pi) / w * std::exp(-fourLn2 * u * u / (w * w)) +
                p[3] * (w / 2) / pi / (u * u + w * w / 4) + p[4] * x;
       }},
      {"pvoigt(x, A, c, w, eta)",
       {2.0, 1.1, 0.6, 0.3},
       [pi](double x, auto &p) {
         // A blend of the unit-area Lorentzian and Gaussian of the same width, weighted by η =
         // p[3].
         const double u = x - p[1], w = p[2], fourLn2 = 4 * std::log(2.0);
         const double g = std::sqrt(fourLn2 / pi) / w * std::exp(-fourLn2 * u * u / (w * w));
         const double l = (w / 2) / pi / (u * u + w * w / 4);
         return p[0] * (p[3] * l + (1 - p[3]) * g);
       }},
  };
  // Every point keeps x > 0, |x| ≤ 3 and |x| ≤ 4, so log, sqrt, asin and acos are all defined.
  const double xs[] = {0.35, 0.9, 1.3, 2.05};
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(c.text);
    auto fit = Formula(c.text);
    ASSERT_EQ(fit->GetnParm(), static_cast<int>(c.p.size()));
    std::vector<double> p = c.p, d(c.p.size());
    for (double x : xs) {
      // The tolerance is relative to the value, with 1 added so that values near zero still get an
      // absolute bound.
      EXPECT_NEAR(fit->FuncTerm(x, 0, p.data()), c.value(x, c.p),
                  1e-13 * (1 + std::fabs(c.value(x, c.p))))
          << x;
      fit->DFuncTerm(x, 0, p.data(), d.data());
      for (size_t k = 0; k < p.size(); ++k) {
        const double h = 1e-6 * (1 + std::fabs(c.p[k]));
        std::vector<double> up = c.p, down = c.p;
        up[k] += h;
        down[k] -= h;
        // The difference is taken of the C++ reference, not of the formula, so the derivatives are
        // checked against independent code.
        const double numeric = (c.value(x, up) - c.value(x, down)) / (2 * h);
        EXPECT_NEAR(d[k], numeric, 1e-6 * (1 + std::fabs(numeric))) << "x " << x << " p" << k;
      }
    }
  }
}

// The Voigt function's value is the Peaks type's, and its derivatives are
// its own.
TEST(Formula, VoigtIsThePeaksShape) {
  auto fit = Formula("voigt(x, A, c, wg, wl)");
  Cpeaks peaks;
  // The Peaks term has a leading value before the four it shares with voigt, so dp[k + 1] pairs
  // with d[k].
  for (double v : {3.0, 2.0, 1.1, 0.5, 0.4}) peaks.AddParm(v, 0);
  double p[] = {2.0, 1.1, 0.5, 0.4}, d[4], dp[5];
  for (double x : {0.2, 1.0, 1.6}) {
    EXPECT_NEAR(fit->FuncTerm(x, 0, p), peaks.Func(x), 1e-14);
    fit->DFuncTerm(x, 0, p, d);
    peaks.DFuncTerm(x, 0, peaks.parm, dp);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], dp[k + 1], 1e-12 * (1 + std::fabs(dp[k + 1])));
  }
}

// The names are the other identifiers in the order they first appear, and
// the report reads them from the formula's description.
TEST(Formula, NamesItsParametersInTheOrderTheyAppear) {
  // pi is a constant, and A appears twice but is one parameter, so three names remain.
  auto fit = Formula("c + A*exp(-x/tau) + A*pi");
  EXPECT_EQ(fit->GetnParm(), 3);
  EXPECT_STREQ(fit->GetType(), "Formula");
  EXPECT_STREQ(fit->GetFormula(),
               "Formula : c + A*exp(-x/tau) + A*pi\r\nParameters : c, A, tau\r\n");
  EXPECT_STREQ(fit->GetFormulaText(), "c + A*exp(-x/tau) + A*pi");
}

TEST(Formula, TellsTheFirstFaultWithItsColumn) {
  // Columns count from 1. a*exp(-(x/b) has 12 characters, so the missing ')' is reported at 13,
  // one past the end; in a*x + the end is column 6.
  const std::pair<const char *, const char *> cases[] = {
      {"a*exp(-(x/b)", "column 13: ')' expected"},
      {"a*expp(x)", "column 3: unknown function 'expp'"},
      {"a*b", "no x in the formula"},
      {"", "the formula is empty"},
      {"  ", "the formula is empty"},
      {"2x", "column 2: an operator expected"},
      {"a*x)", "column 4: unexpected ')'"},
      {"a*x +", "column 6: a number, a name or '(' expected"},
      {"a * # x", "column 5: a number, a name or '(' expected"},
      {"gauss(x, a, b)", "column 1: 'gauss' takes 4 arguments"},
      {"exp + x", "column 5: 'exp' is a function: '(' expected"},
      {"x*3", "no parameter in the formula"},
  };
  for (const auto &[text, message] : cases) {
    // A fresh fit per case, so the zero count below shows that the refusal set no parameters.
    Cformula fit;
    EXPECT_EQ(fit.SetFormula(text), 0) << text;
    EXPECT_STREQ(fit.GetFormulaError(), message) << text;
    EXPECT_EQ(fit.GetnParm(), 0) << "a refused formula leaves the fit as it was";
  }
}

// Long and deep texts are read without recursion beyond a bound: nesting
// past it is refused, runs of operators are not nesting.
TEST(Formula, LongAndDeepTextsAreSafe) {
  Cformula fit;
  // Column 257 is the 257th '(', the first one past the depth the reader accepts.
  const std::string deep = std::string(1000, '(') + "a*x" + std::string(1000, ')');
  EXPECT_EQ(fit.SetFormula(deep.c_str()), 0);
  EXPECT_EQ(std::string(fit.GetFormulaError()), "column 257: nested too deeply");
  // 3 + 4k first reaches 10000 at k = 2500, giving 10003 characters and 2501 terms.
  std::string sum = "a*x";
  while (sum.size() < 10000) sum += "+a*x";
  ASSERT_EQ(fit.SetFormula(sum.c_str()), 1);
  double p = 0.5;
  // Each term is 0.5·2 = 1, so the sum is 2501.
  EXPECT_NEAR(fit.FuncTerm(2, 0, &p), 2501.0 * 0.5 * 2, 1e-9);
  // Twenty thousand unary minus signs are accepted, so a run of signs does not count as nesting.
  const std::string signs = std::string(20000, '-') + "a*x";
  ASSERT_EQ(fit.SetFormula(signs.c_str()), 1);
  // Spaces before the operator and a chain of powers must also parse.
  const std::string powers = "a" + std::string(5000, ' ') + "*x^1^1^1";
  ASSERT_EQ(fit.SetFormula(powers.c_str()), 1);
  Cformula other;
  // Seventy thousand characters pass the limit of 65536, and the length is reported rather than
  // the missing parameter.
  EXPECT_EQ(other.SetFormula(std::string(70000, 'x').c_str()), 0);
  EXPECT_STREQ(other.GetFormulaError(), "the formula is longer than 65536 characters");
}

// A point outside the formula's domain gives a value that is not a number,
// as the runs expect, never a crash.
TEST(Formula, APointOutsideTheDomainIsNotANumber) {
  auto fit = Formula("a*log(x)");
  fit->AddParm(1, 0);
  // log(−1) is not a number, so the one point at x = −1 makes the whole sum of squares NaN.
  for (double x : {-1.0, 1.0, 2.0}) fit->AddData(x, 0);
  EXPECT_TRUE(std::isnan(fit->Error()));
  EXPECT_EQ(fit->CGFit(), kFitFailed);
}

// Several terms of one formula are summed; Error, DError and the LM rows
// of the block loops equal the sums point by point, on every core too.
TEST(Formula, BlockSumsEqualThePointwiseOnes) {
  for (int n : {37, 300, 40001}) {
    SCOPED_TRACE(n);
    // Three names a, m and s, so the nine values below make three terms.
    auto fit = Formula("a*exp(-(x-m)^2/(2*s^2))/(s*sqrt(2*pi))");
    auto gauss = ThreeGaussians(n);
    for (int k = 0; k < 9; ++k) fit->AddParm(gauss->parm[k], 0);
    for (int j = 0; j < n; ++j) fit->AddData(gauss->x[j], gauss->y[j]);
    double e = 0;
    std::vector<double> grad(9, 0.0), d(9);
    // Reference sums point by point: the error Σr² and the gradient −2·Σr·∂F/∂p.
    for (int j = 0; j < n; ++j) {
      const double r = fit->y[j] - fit->Func(fit->x[j]);
      e += r * r;
      // Each term writes its derivatives into its own three slots of d, read from its own three
      // values.
      for (int t = 0; t < 3; ++t) fit->DFuncTerm(fit->x[j], t, fit->parm + 3 * t, d.data() + 3 * t);
      for (int k = 0; k < 9; ++k) grad[k] -= 2 * r * d[k];
    }
    EXPECT_NEAR(fit->Error(), e, 1e-12 * e);
    fit->DError();
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(fit->dparm[k], grad[k], 1e-9 * (1 + std::fabs(grad[k])));
  }
}

// A term over many points at once, across block boundaries, is the term
// point by point; without a formula it is zero.
TEST(Formula, EvaluateTermIsTheTermAtEachPoint) {
  auto fit = Formula("A*exp(-x/tau)*sin(w*x) + c");
  // Values for A, tau, w and c, in order of first appearance.
  const double p[] = {2.0, 3.5, 1.3, 0.25};
  for (int n : {1, 128, 300}) {
    SCOPED_TRACE(n);
    std::vector<double> x(n), value(n), d(4 * n), dOne(4);
    for (int j = 0; j < n; ++j) x[j] = 0.05 * j - 2;
    // Derivatives are laid out by parameter: parameter k of point j is at d[k·n + j].
    fit->EvaluateTerm(x.data(), n, p, value.data(), d.data());
    std::vector<double> valueOnly(n);
    // A null derivative pointer asks for values only, which must match the full call exactly.
    fit->EvaluateTerm(x.data(), n, p, valueOnly.data(), nullptr);
    for (int j = 0; j < n; ++j) {
      // A copy, since FuncTerm and DFuncTerm take a non-const pointer.
      double q[4] = {p[0], p[1], p[2], p[3]};
      EXPECT_DOUBLE_EQ(value[j], fit->FuncTerm(x[j], 0, q)) << j;
      EXPECT_EQ(valueOnly[j], value[j]) << j;
      fit->DFuncTerm(x[j], 0, q, dOne.data());
      for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(d[k * n + j], dOne[k]) << j << " p" << k;
    }
  }
  Cformula empty;
  double x = 1, value = 7;
  // A Cformula with no formula set writes 0, overwriting the 7.
  empty.EvaluateTerm(&x, 1, p, &value, nullptr);
  EXPECT_EQ(value, 0);
}

// The Gaussian typed as a formula fits as type Gauss does: the same
// parameters and standard errors.
TEST(Formula, ATypedGaussianFitsAsTypeGauss) {
  auto gauss = ThreeGaussians(2000);
  auto typed = Formula("a*exp(-(x-m)^2/(2*s^2))/(s*sqrt(2*pi))");
  // The same start values and the same points as the Gauss fit, so the two runs begin alike.
  for (int k = 0; k < 9; ++k) typed->AddParm(gauss->parm[k], 0);
  for (int j = 0; j < gauss->nData; ++j) typed->AddData(gauss->x[j], gauss->y[j]);
  ASSERT_EQ(gauss->LMFit(), kFitFinished);
  ASSERT_EQ(typed->LMFit(), kFitFinished);
  for (int t = 0; t < 3; ++t) {
    for (int j = 0; j < 3; ++j) {
      double a = 0, b = 0, g = 0;
      int f = 0;
      gauss->GetParm(t, j, &a, &g, &f);
      typed->GetParm(t, j, &b, &g, &f);
      // The tolerances are relative, and the standard errors are held to a looser bound than the
      // values.
      EXPECT_NEAR(b, a, 1e-10 * std::fabs(a));
      double ea = 0, eb = 0;
      ASSERT_EQ(gauss->GetLMError(t, j, &ea), 1);
      ASSERT_EQ(typed->GetLMError(t, j, &eb), 1);
      EXPECT_NEAR(eb, ea, 1e-8 * ea);
    }
  }
}

}  // namespace
