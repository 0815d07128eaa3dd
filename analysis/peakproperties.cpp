#include "analysis/peakproperties.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "analysis/curvenumerics.h"
#include "analysis/gausswidth.h"
#include "pelko/pelkolib.h"

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;
constexpr double gaussNorm = 0.9394372786996513;  // √(4·ln 2/π)
constexpr double quadratureTol = 1e-13;

// Terms are measured by the engine's own code, so that what is measured is
// the curve that is drawn and fitted. FuncTerm and DFuncTerm keep no state:
// one object of a type serves every call of a thread.
Cfit &PeaksModel() {
  static thread_local std::unique_ptr<Cfit> model(Cpeaks::Create());
  return *model;
}

Cfit &PoissonModel() {
  static thread_local std::unique_ptr<Cfit> model(Cpoisson::Create());
  return *model;
}

// The value of a term of `model`'s type with parameters p (copied, since
// the engine takes them writable).
double TermValue(Cfit &model, double x, const double *p) {
  double q[kPeaksParms];
  for (int j = 0; j < model.GetnParm(); ++j) q[j] = p[j];
  return model.FuncTerm(x, 0, q);
}

std::optional<PeakProperties> Gauss(const double *p) {
  const double f = p[0], mu = p[1], sigma = p[2];
  if (!(sigma != 0) || !std::isfinite(sigma)) return std::nullopt;
  return PeakProperties{mu, f / (sigma * sqrtTwoPi), fwhmPerSigma * std::fabs(sigma),
                        std::copysign(f, sigma)};
}

// In ln x a log-normal density over x is a Gaussian of the same σ centred
// at μ − σ², which puts its maximum and half-height points in closed form.
std::optional<PeakProperties> Lognormal(const double *p) {
  const double f = p[0], mu = p[1], sigma = p[2];
  if (!(sigma != 0) || !std::isfinite(sigma)) return std::nullopt;
  const double mode = std::exp(mu - sigma * sigma);
  return PeakProperties{mode, f / (mode * sigma * sqrtTwoPi) * std::exp(-0.5 * sigma * sigma),
                        2 * mode * std::sinh(halfWidthInSigma * std::fabs(sigma)),
                        std::copysign(f, sigma)};
}

// A unimodal term known by its values, of unit amplitude, from `lo` on:
// its half-height points and its integral.
PeakProperties Measured(const Curve &unit, double lo, double center, double amplitude,
                        double scale) {
  const double height = unit(center);
  const double left = LevelCrossing(unit, center, 0.5 * height, -scale, lo);
  const double right =
      LevelCrossing(unit, center, 0.5 * height, scale, std::numeric_limits<double>::infinity());
  const double fwhm = right - left;
  // Out to where the tails no longer count, in pieces of one width.
  double area = Integrate(unit, std::max(lo, center - 60 * fwhm), center, quadratureTol);
  for (int k = 0; k < 100000; ++k) {
    const double piece = Integrate(unit, center + k * fwhm, center + (k + 1) * fwhm, quadratureTol);
    // Far out a term may overflow to not a number (the Poisson term's a^t).
    if (!std::isfinite(piece)) break;
    area += piece;
    if (!(std::fabs(piece) > 1e-17 * std::fabs(area))) break;
  }
  return {center, amplitude * height, fwhm, amplitude * area};
}

// The Poisson term is a smooth peak in x from b − 1 on; its slope in x is
// minus its derivative by b, whose sign change is its maximum.
std::optional<PeakProperties> Poisson(const double *p) {
  const double f = p[0], a = p[1], b = p[2];
  if (!(a > 0) || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  const double unitParm[3] = {1, a, b};
  const Curve unit = [&](double x) { return TermValue(PoissonModel(), x, unitParm); };
  const Curve slope = [&](double x) {
    double q[3] = {1, a, b}, d[3];
    PoissonModel().DFuncTerm(x, 0, q, d);
    return -d[2];
  };
  // The term starts from 0 at b − 1 and rises just above it.
  double rise = 1e-3;
  while (!(slope(b - 1 + rise) > 0) && rise > 1e-300) rise *= 0.5;
  const double lo = b - 1 + rise;
  double hi = b + a + 1;
  while (slope(hi) > 0) hi += hi - lo;
  const double center = Bisect(slope, lo, hi);
  return Measured(unit, b - 1, center, f, std::sqrt(a) + 0.5);
}

std::optional<PeakProperties> PeakShape(const double *p) {
  const int shape = PeakShapeOf(p[0]);
  const double area = p[1], center = p[2], width = p[3], eta = p[4];
  if (IsBackgroundShape(shape)) return std::nullopt;
  const bool hasWidth =
      shape == kShapeVoigt ? width >= 0 && eta >= 0 && width + eta > 0 : width > 0;
  if (!std::isfinite(center) || !std::isfinite(width + eta) || !hasWidth) return std::nullopt;
  const double gauss = gaussNorm / width, lorentz = 2 / (std::numbers::pi * width);
  switch (shape) {
    case kShapeGauss:
      return PeakProperties{center, area * gauss, width, area};
    case kShapeLorentz:
      return PeakProperties{center, area * lorentz, width, area};
    case kShapePseudoVoigt:
      return PeakProperties{center, area * (eta * lorentz + (1 - eta) * gauss), width, area};
  }
  // The Voigt profile's FWHM has no closed form; it is at most the sum of
  // its parts' widths.
  const double unitParm[5] = {kShapeVoigt, 1, center, width, eta};
  const Curve unit = [&](double x) { return TermValue(PeaksModel(), x, unitParm); };
  const double half = 0.5 * unit(center);
  const double reach = 0.5 * (width + eta) * (1 + 1e-9);
  const double halfWidth = Bisect([&](double u) { return unit(center + u) - half; }, 0, reach);
  return PeakProperties{center, area * 2 * half, 2 * halfWidth, area};
}

}  // namespace

std::optional<PeakProperties> TermPeakProperties(std::string_view type, const double *p) {
  if (type == "Peaks") return PeakShape(p);
  if (type == "Gauss") return Gauss(p);
  if (type == "Lognormal") return Lognormal(p);
  if (type == "Poisson") return Poisson(p);
  return std::nullopt;
}
