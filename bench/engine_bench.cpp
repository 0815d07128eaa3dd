// The engine's inner loop: Error and DError of every built-in model (Peaks
// with terms of one shape each time) beside a plain loop of the same formula
// over the same arrays, in ns per term-point, with their ratio printed at
// the end; a conjugate-gradient run to convergence on three Gaussians with
// 10,000 noisy points; Error and DError on a million points on one thread
// and on two; and the growth of the parameter store.
#include <benchmark/benchmark.h>
#include <cerf.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gammafunctions.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/support/testdata.h"

namespace {

// √(2π), the normalising factor of the Gaussian-type terms below.
const double sqrtTwoPi = std::sqrt(6.283185307179586);

// Each model's term as it is written down, value and derivatives apart.
struct Gauss {
  // p[0]/(σ√(2π))·exp(−u²/2σ²) with σ = p[2] and u measured from p[1], so the term's area over x
  // is p[0].
  static double Value(double x, int, const double *p) {
    const double u = x - p[1];
    return p[0] / (p[2] * sqrtTwoPi) * std::exp(-0.5 * u * u / p[2] / p[2]);
  }
  // g is the unit-area Gaussian, so d[0] = g; the centre enters only through u; d[2]
  // differentiates both the 1/σ factor and the exponent.
  static void Derivs(double x, int, const double *p, double *d) {
    const double u = x - p[1], s = p[2];
    const double g = std::exp(-0.5 * u * u / s / s) / (s * sqrtTwoPi);
    d[0] = g;
    d[1] = p[0] * g * u / s / s;
    d[2] = p[0] * g * (u * u / (s * s * s) - 1 / s);
  }
};

struct Poisson {
  static double Value(double x, int, const double *p) {
    const double t = x - p[2];
    // p[1]^t·e^(−p[1])/Γ(t+1), scaled by p[0] and shifted by p[2]; the term is zero unless t > −1,
    // and a NaN t also fails the test and gives zero.
    return t + 1 > 0 ? std::pow(p[1], t) * p[0] * std::exp(-p[1] - LogGamma(t + 1)) : 0;
  }
  static void Derivs(double x, int, const double *p, double *d) {
    const double t = x - p[2];
    if (!(t + 1 > 0)) {
      d[0] = d[1] = d[2] = 0;
      return;
    }
    // q is the term without p[0]; d[2] follows by the chain rule through t = x − p[2]: −ln p[1]
    // from the power, +Digamma(t+1) from −LogGamma(t+1).
    const double q = std::pow(p[1], t) * std::exp(-p[1] - LogGamma(t + 1));
    d[0] = q;
    d[1] = (t / p[1] - 1) * p[0] * q;
    d[2] = (Digamma(t + 1) - std::log(p[1])) * p[0] * q;
  }
};

struct Lognormal {
  static double Value(double x, int, const double *p) {
    // ln x needs x > 0; this test also sends a NaN x to zero.
    if (!(x > 0)) return 0;
    // A Gaussian in ln x with mean p[1] and width p[2], divided by x so that its area over x stays
    // p[0].
    const double l = std::log(x) - p[1];
    return p[0] / (x * p[2] * sqrtTwoPi) * std::exp(-0.5 * l * l / p[2] / p[2]);
  }
  static void Derivs(double x, int, const double *p, double *d) {
    if (!(x > 0)) {
      d[0] = d[1] = d[2] = 0;
      return;
    }
    const double l = std::log(x) - p[1], s = p[2];
    // As in Gauss, with l in place of u and the extra 1/x carried inside g.
    const double g = std::exp(-0.5 * l * l / s / s) / (x * s * sqrtTwoPi);
    d[0] = g;
    d[1] = p[0] * g * l / s / s;
    d[2] = p[0] * g * (l * l / (s * s * s) - 1 / s);
  }
};

// Square and multiply over the bits of i: for x = 2, i = 5 (binary 101), r takes s = 2, then s =
// 16, giving 32.
double PowInt(double x, int i) {
  double r = 1, s = x;
  for (unsigned n = i; n; n >>= 1, s *= s)
    if (n & 1) r *= s;
  return r;
}

struct Poly {
  // Term t contributes p[0]·x^t: the term index is the power, and each term has one parameter.
  static double Value(double x, int term, const double *p) { return p[0] * PowInt(x, term); }
  static void Derivs(double x, int term, const double *, double *d) { d[0] = PowInt(x, term); }
};

struct Exp {
  static double Value(double x, int, const double *p) { return p[0] * std::exp(p[1] * x); }
  static void Derivs(double x, int, const double *p, double *d) {
    d[0] = std::exp(p[1] * x);
    d[1] = p[0] * x * std::exp(p[1] * x);
  }
};

struct Power {
  static double Value(double x, int, const double *p) { return p[0] * std::pow(x, p[1]); }
  static void Derivs(double x, int, const double *p, double *d) {
    d[0] = std::pow(x, p[1]);
    // The log factor is left out at x = 0, where ln x has no finite value.
    d[1] = x != 0 ? std::log(x) * p[0] * std::pow(x, p[1]) : 0;
  }
};

struct Sin {
  static double Value(double x, int, const double *p) { return p[0] * std::sin(p[1] * x + p[2]); }
  static void Derivs(double x, int, const double *p, double *d) {
    const double s = p[1] * x + p[2];
    d[0] = std::sin(s);
    d[1] = p[0] * x * std::cos(s);
    d[2] = p[0] * std::cos(s);
  }
};

// Peaks terms of one shape (area, centre, widths after the unread code).
const double fourLn2 = 4 * std::log(2.0);

// Each term is five values: the shape code, area p[1], centre p[2], FWHM p[3] and p[4]; the
// unit-area Gaussian falls to half its height at u = ±1/2.
struct PeaksGauss {
  static double Value(double x, int, const double *p) {
    const double u = (x - p[2]) / p[3];
    return p[1] * std::sqrt(fourLn2 / 3.141592653589793) / p[3] * std::exp(-fourLn2 * u * u);
  }
  static void Derivs(double x, int, const double *p, double *d) {
    const double u = (x - p[2]) / p[3];
    const double g = std::sqrt(fourLn2 / 3.141592653589793) / p[3] * std::exp(-fourLn2 * u * u);
    // The shape code and p[4], which the Gaussian does not read, get zero derivatives.
    d[0] = 0;
    d[1] = g;
    d[2] = p[1] * g * 2 * fourLn2 * u / p[3];
    // From the 1/p[3] factor (−1) and from u, which shrinks as p[3] grows (+8 ln2·u²), over p[3].
    d[3] = p[1] * g * (2 * fourLn2 * u * u - 1) / p[3];
    d[4] = 0;
  }
};

struct PeaksLorentz {
  static double Value(double x, int, const double *p) {
    // g is the half width at half maximum; (g/π)/(u² + g²) has unit area, so the term's area is
    // p[1].
    const double u = x - p[2], g = 0.5 * p[3];
    return p[1] / 3.141592653589793 * g / (u * u + g * g);
  }
  static void Derivs(double x, int, const double *p, double *d) {
    const double u = x - p[2], g = 0.5 * p[3], den = u * u + g * g;
    const double l = g / (3.141592653589793 * den);
    d[0] = 0;
    d[1] = l;
    d[2] = p[1] * 2 * u * l / den;
    // 0.5·∂/∂g of (g/π)/den, since g = p[3]/2.
    d[3] = p[1] * 0.5 * (u * u - g * g) / (3.141592653589793 * den * den);
    d[4] = 0;
  }
};

// libcerf's own Voigt function, and Faddeeva's w for the derivatives.
struct PeaksVoigt {
  static double Value(double x, int, const double *p) {
    // σ = p[3]/(2√(2 ln 2)) turns the Gaussian FWHM into a standard deviation; γ = p[4]/2 turns
    // the Lorentzian FWHM into a half width.
    return p[1] * voigt(x - p[2], p[3] / (2 * std::sqrt(2 * std::log(2.0))), 0.5 * p[4]);
  }
  static void Derivs(double x, int, const double *p, double *d) {
    // The Voigt profile is Re w(z)/(σ√(2π)) with z = (u + iγ)/(σ√2); dw is Faddeeva's derivative
    // dw/dz = −2z·w + 2i/√π.
    const double s = p[3] / (2 * std::sqrt(2 * std::log(2.0))), s2 = s * std::sqrt(2.0);
    const std::complex<double> z((x - p[2]) / s2, 0.5 * p[4] / s2);
    const std::complex<double> w(re_w_of_z(z.real(), z.imag()), im_w_of_z(z.real(), z.imag()));
    const std::complex<double> dw =
        -2.0 * z * w + std::complex<double>(0, 2 / std::sqrt(3.141592653589793));
    const double norm = 1 / (s * sqrtTwoPi);
    d[0] = 0;
    d[1] = norm * w.real();
    // z moves by −1/s2 per unit of centre.
    d[2] = -p[1] * norm * dw.real() / s2;
    // σ enters through norm, giving −w, and through z ∝ 1/σ, giving −dw·z; both are over σ, then
    // times dσ/dp[3].
    d[3] = p[1] * norm / s * (-(dw * z).real() - w.real()) / (2 * std::sqrt(2 * std::log(2.0)));
    // z moves by i/(2·s2) per unit of p[4], so the real part of dw·i gives −Im dw.
    d[4] = -0.5 * p[1] * norm * dw.imag() / s2;
  }
};

// The reference loops: the sum of squared residuals, and the gradient with
// one scratch array per call, as plain code over the fit's own arrays.
template <class Term>
double ReferenceError(const Cfit &fit) {
  const int nParm = fit.nParm, nExp = fit.nExp;
  double e = 0;
  // Every point counts, with no weights and no range.
  for (int j = 0; j < fit.nData; ++j) {
    double f = 0;
    for (int i = 0; i < nExp; ++i) f += Term::Value(fit.x[j], i, fit.parm + i * nParm);
    const double r = fit.y[j] - f;
    e += r * r;
  }
  return e;
}

template <class Term>
void ReferenceDError(const Cfit &fit, double *grad) {
  const int nParm = fit.nParm, nExp = fit.nExp, n = nExp * nParm;
  // d mirrors parm's term-major layout, so d[k] lines up with grad[k]; it is allocated anew on
  // every call.
  std::vector<double> d(n);
  for (int k = 0; k < n; ++k) grad[k] = 0;
  for (int j = 0; j < fit.nData; ++j) {
    double f = 0;
    for (int i = 0; i < nExp; ++i) f += Term::Value(fit.x[j], i, fit.parm + i * nParm);
    const double r = fit.y[j] - f;
    for (int i = 0; i < nExp; ++i) Term::Derivs(fit.x[j], i, fit.parm + i * nParm, &d[i * nParm]);
    // ∂(Σr²)/∂p = −2·r·∂f/∂p, added point by point.
    for (int k = 0; k < n; ++k) grad[k] -= 2 * r * d[k];
  }
}

// One row per model: its engine factory, the starting parameters of three terms, the x range of
// the data, and the plain loops built for its Term type.
struct ModelBench {
  const char *name;
  CreateFunc create;
  std::vector<double> parm;  // three terms
  double x0, x1;             // data range
  double (*error)(const Cfit &);
  void (*derror)(const Cfit &, double *);
};

template <class Term>
ModelBench Make(const char *name, CreateFunc create, std::vector<double> parm, double x0,
                double x1) {
  // Instantiates both reference loops for Term, so each row pairs engine code and plain code for
  // the same formula.
  return {name, create, std::move(parm), x0, x1, ReferenceError<Term>, ReferenceDError<Term>};
}

const std::vector<ModelBench> &Models() {
  // Built once; main registers runs from it and the reporter reads it again to lay out its table.
  // Lognormal and Power start at x = 0.01 to keep ln x finite. The Peaks lists carry the shape
  // codes 0, 1 and 3, which are Gauss, Lorentz and Voigt in the shape catalogue.
  static const std::vector<ModelBench> models = {
      Make<Gauss>("Gauss", Cgauss::Create, {3, 3, 0.6, 5, 5, 0.9, 2, 7, 0.5}, 0, 10),
      Make<Poisson>("Poisson", Cpoisson::Create, {3, 2.5, 0.4, 1.2, 4, 1, 2, 6, 0}, 0, 20),
      Make<Lognormal>("Lognormal", Clognormal::Create, {2, 0.1, 0.6, 0.7, 1, 0.3, 1, 1.5, 0.5},
                      0.01, 10),
      Make<Poly>("Polynomial", Cpoly::Create, {1.5, -0.7, 0.25}, -2, 2),
      Make<Exp>("Exponential", Cexp::Create, {1.2, -0.8, 0.4, 0.3, 0.8, -2}, 0, 3),
      Make<Power>("Power", Cpower::Create, {1.2, 0.6, -0.4, 1.7, 0.3, -0.5}, 0.01, 10),
      Make<Sin>("Sin", Csin::Create, {1.3, 2.1, 0.4, -0.6, 0.7, 1.2, 0.5, 5, 0.3}, 0, 10),
      Make<PeaksGauss>("PeaksGauss", Cpeaks::Create,
                       {0, 3, 3, 1.4, 0, 0, 5, 5, 2.1, 0, 0, 2, 7, 1.2, 0}, 0, 10),
      Make<PeaksLorentz>("PeaksLorentz", Cpeaks::Create,
                         {1, 3, 3, 1.4, 0, 1, 5, 5, 2.1, 0, 1, 2, 7, 1.2, 0}, 0, 10),
      Make<PeaksVoigt>("PeaksVoigt", Cpeaks::Create,
                       {3, 3, 3, 1.4, 0.5, 3, 5, 5, 2.1, 0.8, 3, 2, 7, 1.2, 0.3}, 0, 10),
  };
  return models;
}

std::unique_ptr<Cfit> MakeFit(const ModelBench &m, int n) {
  std::unique_ptr<Cfit> fit(m.create());
  // Parameters go in before the data, since Func evaluates y from them.
  for (double p : m.parm) fit->AddParm(p, 0);
  for (int j = 0; j < n; ++j) {
    // j/n < 1, so x1 itself is never reached: n = 4 on [0, 10] gives 0, 2.5, 5 and 7.5.
    const double x = m.x0 + (m.x1 - m.x0) * j / n;
    // A small deterministic ripple keeps the residuals from all being zero.
    fit->AddData(x, fit->Func(x) + 0.01 * std::sin(17.0 * j));
  }
  return fit;
}

void PerTermPoint(benchmark::State &state, const Cfit &fit) {
  // The rate flag multiplies nData·nExp by the iterations and divides by the time, and kInvert
  // flips the result into seconds per term-point: 3,000 term-points in 30 µs give 10 ns.
  state.counters["per_term_point"] = benchmark::Counter(
      static_cast<double>(fit.nData) * fit.nExp,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchError(benchmark::State &state, const ModelBench &m, bool reference) {
  auto fit = MakeFit(m, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(reference ? m.error(*fit) : fit->Error());
  PerTermPoint(state, *fit);
}

void BenchDError(benchmark::State &state, const ModelBench &m, bool reference) {
  auto fit = MakeFit(m, state.range(0));
  // The reference loop fills grad; the engine writes its gradient into its own dparm.
  std::vector<double> grad(fit->nParmTotal);
  for (auto _ : state) {
    if (reference) {
      m.derror(*fit, grad.data());
      benchmark::DoNotOptimize(grad.data());
    } else {
      fit->DError();
      benchmark::DoNotOptimize(fit->dparm);
    }
    // Makes the stores of the gradient count as observed, so they stay in the timed loop.
    benchmark::ClobberMemory();
  }
  PerTermPoint(state, *fit);
}

// The Gaussian through the virtual term operations, counting evaluations:
// the same numbers as Cgauss, so the same run.
class CountingGauss : public Cfit {
 public:
  // Three parameters per term, as each Gauss term reads.
  CountingGauss() { nParm = 3; }
  const char *GetType() override { return "Gauss"; }
  const char *GetFormula() override { return ""; }
  double FuncTerm(double x, int term, double *p) override { return fit_->FuncTerm(x, term, p); }
  void DFuncTerm(double x, int term, double *p, double *d) override {
    fit_->DFuncTerm(x, term, p, d);
  }
  // Zeroed by BenchCGFit before each run.
  int errors = 0, gradients = 0;

 protected:
  void LimitTerm(double *p) override {
    // Keeps the first parameter, the area in the Gauss formula, non-negative.
    if (p[0] < 0) p[0] = 0;
  }
  double SumSquares() override {
    ++errors;
    return Cfit::SumSquares();
  }
  void AccumulateGradient(double *d) override {
    ++gradients;
    Cfit::AccumulateGradient(d);
  }

 private:
  // A separate Gauss used only for its term formulas; its own data and parameters are never set
  // here, because p is passed in explicitly.
  std::unique_ptr<Cfit> fit_{Cgauss::Create()};
};

// Three (area, centre, width) triples; set again at the start of each timed run so every run
// starts from the same point.
const std::vector<double> gauss3Start = {3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575};

bool LoadPoints(Cfit &fit, const std::string &file) {
  std::ifstream in(file);
  double x, y;
  while (in >> x >> y) fit.AddData(x, y);
  return fit.GetnData() > 0;
}

void StartAt(Cfit &fit, const std::vector<double> &start) {
  // Clears the parameters first; without this they would pile up across iterations.
  fit.ClearParm();
  for (double p : start) fit.AddParm(p, 0);
}

// Wall time of the run on the built-in model; iterations and error and
// gradient evaluations from the counting model, which runs the same steps.
void BenchCGFit(benchmark::State &state, bool counting) {
  const std::string file = TestDataPath("synthetic/gauss3_M10000.txt");
  std::unique_ptr<Cfit> fit(counting ? static_cast<Cfit *>(new CountingGauss) : Cgauss::Create());
  if (!LoadPoints(*fit, file)) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  // The default first step of 0.1 overshoots on 10,000 points, whose
  // gradient is large; 1e-4 keeps the first bracket on the minimum's side.
  fit->SetCGParm(1e-4, 1e-20);
  // Stays −1 only if the loop never runs.
  int result = -1;
  for (auto _ : state) {
    StartAt(*fit, gauss3Start);
    if (counting) static_cast<CountingGauss &>(*fit).errors = 0;
    if (counting) static_cast<CountingGauss &>(*fit).gradients = 0;
    result = fit->CGFit();
  }
  state.counters["result"] = result;
  state.counters["iterations"] = fit->GetCount();
  state.counters["error"] = fit->Error();
  if (counting) {
    auto &c = static_cast<CountingGauss &>(*fit);
    state.counters["error_evals"] = c.errors - 1;  // without the Error just above
    state.counters["gradient_evals"] = c.gradients;
  }
}

// Error and DError of three Gaussians on a million points on one thread
// and on two: the gain of the fixed split.
// The timed loop: Error, or DError when gradient.
void TimeErrorOrGradient(benchmark::State &state, Cfit &fit, bool gradient) {
  for (auto _ : state) {
    if (gradient) {
      fit.DError();
      benchmark::DoNotOptimize(fit.dparm);
    } else {
      benchmark::DoNotOptimize(fit.Error());
    }
    benchmark::ClobberMemory();
  }
}

void BenchThreads(benchmark::State &state, bool gradient) {
  // range(1) is the thread count: 1 or 2, as main registers the runs.
  SetWorkerLimit(static_cast<int>(state.range(1)));
  auto fit = MakeFit(Models().front(), static_cast<int>(state.range(0)));
  TimeErrorOrGradient(state, *fit, gradient);
  // Resets the limit after timing, so this run's count does not carry over into the benchmarks
  // that follow.
  SetWorkerLimit(0);
}

// Error and DError of three Gaussians under the fit settings: none, weights
// from error bars, a range holding half the points, and both; the first is
// the loop of a fit that never had them.
void BenchSettings(benchmark::State &state, bool gradient) {
  auto fit = MakeFit(Models().front(), static_cast<int>(state.range(0)));
  const auto fitted = MakeFit(Models().front(), static_cast<int>(state.range(0)));
  // Drops MakeFit's points, which have no bars, and copies the same x and y back with bars of
  // ±0.01, so that weights from bars have something to use.
  fit->ClearData();
  for (int j = 0; j < fitted->nData; ++j)
    fit->AddData(fitted->x[j], fitted->y[j], fitted->y[j] - 0.01, fitted->y[j] + 0.01);
  // Bit 1 turns on weights and bit 2 the range [2.5, 7.5], half of [0, 10]; mode 3 sets both.
  const int mode = static_cast<int>(state.range(1));
  fit->SetWeights(mode & 1 ? kWeightsBars : kWeightsNone);
  if (mode & 2) fit->SetRange(2.5, 7.5);
  TimeErrorOrGradient(state, *fit, gradient);
  state.counters["points_used"] = fit->GetnUsed();
}

// Filling the parameter store of a fit with 100,000 three-parameter terms,
// as loading such a document does.
void BenchAddParm(benchmark::State &state) {
  for (auto _ : state) {
    std::unique_ptr<Cfit> fit(Cgauss::Create());
    // A new fit each iteration, so the store grows from empty; main asks for 300,000 values, which
    // is 100,000 terms of three.
    for (int i = 0; i < state.range(0); ++i) fit->AddParm(i, 0);
    benchmark::DoNotOptimize(fit->parm);
  }
}

// Prints Error and DError per term-point beside the reference loop, and
// their ratio, once every run has been reported.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      const auto it = run.counters.find("per_term_point");
      if (it != run.counters.end())
        perTermPoint_[run.run_name.function_name + "/" + run.run_name.args] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (perTermPoint_.empty()) return;
    std::printf("\n%-12s %8s  %9s %9s %6s  %9s %9s %6s\n", "model", "points", "Error", "loop",
                "ratio", "DError", "loop", "ratio");
    for (const ModelBench &m : Models()) {
      for (long n : sizes) {
        // Rebuilds the same keys: "Error" + "/Gauss/1000" gives "Error/Gauss/1000".
        const std::string suffix = std::string("/") + m.name + "/" + std::to_string(n);
        const double e = Get("Error" + suffix), er = Get("ErrorLoop" + suffix);
        const double d = Get("DError" + suffix), dr = Get("DErrorLoop" + suffix);
        // Skips the rows whose runs were filtered out, since Get returns 0 for those.
        if (e == 0 && d == 0) continue;
        std::printf("%-12s %8ld  %9.2f %9.2f %6.2f  %9.2f %9.2f %6.2f\n", m.name, n, e * 1e9,
                    er * 1e9, e / er, d * 1e9, dr * 1e9, d / dr);
      }
    }
    std::printf("(ns per term-point; ratio = engine / plain loop)\n");
  }

  // Shared by main's registration and the table, so the keys on both sides agree.
  static constexpr long sizes[] = {1000, 10000, 100000, 1000000};

 private:
  double Get(const std::string &name) const {
    const auto it = perTermPoint_.find(name);
    return it == perTermPoint_.end() ? 0 : it->second;
  }
  std::map<std::string, double> perTermPoint_;
};

}  // namespace

int main(int argc, char **argv) {
  for (const ModelBench &m : Models()) {
    for (long n : RatioReporter::sizes) {
      // Four runs for each model and size (10 models × 4 sizes × 4 = 160): the engine and the
      // plain loop, for both Error and DError.
      const struct {
        const char *name;
        void (*run)(benchmark::State &, const ModelBench &, bool);
        bool reference;
      } variants[] = {{"Error", BenchError, false},
                      {"ErrorLoop", BenchError, true},
                      {"DError", BenchDError, false},
                      {"DErrorLoop", BenchDError, true}};
      for (const auto &v : variants) {
        benchmark::RegisterBenchmark((std::string(v.name) + "/" + m.name).c_str(), v.run, m,
                                     v.reference)
            ->Arg(n)
            ->MinTime(0.2)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  // One iteration each: a single fit to convergence, with StartAt resetting the parameters inside
  // the loop.
  benchmark::RegisterBenchmark("CGFit/Gauss3/10000", BenchCGFit, false)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CGFit/Gauss3/10000/virtual_counting", BenchCGFit, true)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);

  for (bool gradient : {false, true})
    benchmark::RegisterBenchmark(gradient ? "ThreadsDError/Gauss" : "ThreadsError/Gauss",
                                 BenchThreads, gradient)
        ->ArgNames({"points", "threads"})
        ->Args({1000000, 1})
        ->Args({1000000, 2})
        ->MinTime(0.5)
        ->Unit(benchmark::kMillisecond);
  for (bool gradient : {false, true})
    benchmark::RegisterBenchmark(gradient ? "SettingsDError/Gauss" : "SettingsError/Gauss",
                                 BenchSettings, gradient)
        ->ArgNames({"points", "mode"})
        ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3}})
        ->MinTime(0.3)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddParm", BenchAddParm)->Arg(300000)->Unit(benchmark::kMillisecond);

  // Runs after every registration above, so command-line filters apply to all of them.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The reporter prints the ratio table once every run has been reported.
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
