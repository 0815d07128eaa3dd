// What each operation of a formula computes: the one definition, inlined
// both where constants are folded and in the loops over points, where the
// operation is known at compile time and the switch disappears. Internal
// to the engine.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/formulagraph.h"
#include "engine/gammafunctions.h"
#include "engine/peakprofiles.h"

// ψ(z) for every z where Γ is finite: the reflection ψ(1 − z) − π·cot(π·z)
// below ½.
inline double DigammaAnywhere(double z) {
  if (z >= 0.5) return Digamma(z);
  return Digamma(1 - z) - 3.141592653589793 / std::tan(3.141592653589793 * z);
}

// Op applied to a, b and c (those it takes): small enough to inline into
// the loops over points, where Op is known at compile time.
template <FormulaOp Op>
inline double OpValue(double a, double b, double c) {
  (void)b;
  (void)c;
  if constexpr (Op == FormulaOp::Add) {
    return a + b;
  } else if constexpr (Op == FormulaOp::Sub) {
    return a - b;
  } else if constexpr (Op == FormulaOp::Mul) {
    return a * b;
  } else if constexpr (Op == FormulaOp::Div) {
    return a / b;
  } else if constexpr (Op == FormulaOp::Neg) {
    return -a;
  } else if constexpr (Op == FormulaOp::Pow) {
    return std::pow(a, b);
  } else if constexpr (Op == FormulaOp::Exp) {
    return std::exp(a);
  } else if constexpr (Op == FormulaOp::Log) {
    return std::log(a);
  } else if constexpr (Op == FormulaOp::Log10) {
    return std::log10(a);
  } else if constexpr (Op == FormulaOp::Sqrt) {
    return std::sqrt(a);
  } else if constexpr (Op == FormulaOp::Abs) {
    return std::fabs(a);
  } else if constexpr (Op == FormulaOp::Sin) {
    return std::sin(a);
  } else if constexpr (Op == FormulaOp::Cos) {
    return std::cos(a);
  } else if constexpr (Op == FormulaOp::Tan) {
    return std::tan(a);
  } else if constexpr (Op == FormulaOp::Asin) {
    return std::asin(a);
  } else if constexpr (Op == FormulaOp::Acos) {
    return std::acos(a);
  } else if constexpr (Op == FormulaOp::Atan) {
    return std::atan(a);
  } else if constexpr (Op == FormulaOp::Atan2) {
    return std::atan2(a, b);
  } else if constexpr (Op == FormulaOp::Sinh) {
    return std::sinh(a);
  } else if constexpr (Op == FormulaOp::Cosh) {
    return std::cosh(a);
  } else if constexpr (Op == FormulaOp::Tanh) {
    return std::tanh(a);
  } else if constexpr (Op == FormulaOp::Erf) {
    return std::erf(a);
  } else if constexpr (Op == FormulaOp::Erfc) {
    return std::erfc(a);
  } else if constexpr (Op == FormulaOp::Gamma) {
    return std::tgamma(a);
  } else if constexpr (Op == FormulaOp::Lgamma) {
    return std::lgamma(a);
  } else if constexpr (Op == FormulaOp::Min) {
    // NaN wins, so that a point outside the model's domain is not hidden.
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN()
                                          : std::min(a, b);
  } else if constexpr (Op == FormulaOp::Max) {
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN()
                                          : std::max(a, b);
  } else if constexpr (Op == FormulaOp::Voigt) {
    return Voigt(a, b, c).v;
  } else if constexpr (Op == FormulaOp::Digamma) {
    return DigammaAnywhere(a);
  } else if constexpr (Op == FormulaOp::Sign) {
    return a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0;
  } else if constexpr (Op == FormulaOp::LessEq) {
    return a <= b ? 1.0 : 0.0;
  } else if constexpr (Op == FormulaOp::VoigtDu) {
    return -Voigt(a, b, c).dc;
  } else if constexpr (Op == FormulaOp::VoigtDwg) {
    return Voigt(a, b, c).dwg;
  } else if constexpr (Op == FormulaOp::VoigtDwl) {
    return Voigt(a, b, c).dwl;
  } else {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

// op applied to a, b and c, op known at run time.
inline double FormulaApply(FormulaOp op, double a, double b, double c) {
  switch (op) {
#define PELKO_FORMULA_APPLY(name, args) \
  case FormulaOp::name:                 \
    return OpValue<FormulaOp::name>(a, b, c);
    PELKO_FORMULA_OPS(PELKO_FORMULA_APPLY)
#undef PELKO_FORMULA_APPLY
    case FormulaOp::Constant:
    case FormulaOp::X:
    case FormulaOp::Parm:
      break;
  }
  return std::numeric_limits<double>::quiet_NaN();
}
