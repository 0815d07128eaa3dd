// Formula models: any formula of x and named parameters, evaluated over
// blocks of points by a compiled tape of its value and exact derivatives.
#include <algorithm>
#include <vector>

#include "engine/formulaparser.h"
#include "engine/formulatape.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"

// Both tapes come from the same parse graph, so the derivative tape's outputs are the value, then
// ∂/∂p_k in parameter order.
struct Cformula::Compiled {
  CFormulaTape value;        // the term's value
  CFormulaTape derivatives;  // its value, then ∂/∂p_j for every parameter
};

namespace {

// The value of every term at x[0 … n−1] summed into f.
void SumTerms(const CFormulaTape &tape, const double *x, int n, const double *parm, int nExp,
              int nParm, double *f) {
  // term holds one block, so n must not exceed kFormulaBlock; every caller passes at most that.
  double term[kFormulaBlock];
  double *out[1] = {term};
  std::fill(f, f + n, 0.0);
  for (int t = 0; t < nExp; ++t) {
    // Term t's parameters start at parm + t·nParm: with nParm = 3, term 2 reads parm[6 … 8].
    tape.Evaluate(x, n, parm + t * nParm, out);
    for (int j = 0; j < n; ++j) f[j] += term[j];
  }
}

// The summed value into f and each term's derivatives into
// d[(t·P + k)·kFormulaBlock + j].
void SumTermsWithDerivatives(const CFormulaTape &tape, const double *x, int n, const double *parm,
                             int nExp, int nParm, double *f, double *d) {
  double term[kFormulaBlock];
  // out[0] receives the term's value and out[k + 1] its derivative by parameter k, written
  // straight into that term's slot of d, so d must hold nExp·nParm blocks.
  std::vector<double *> out(static_cast<std::size_t>(nParm) + 1);
  out[0] = term;
  std::fill(f, f + n, 0.0);
  for (int t = 0; t < nExp; ++t) {
    for (int k = 0; k < nParm; ++k)
      out[static_cast<std::size_t>(k) + 1] =
          d + (static_cast<std::ptrdiff_t>(t) * nParm + k) * kFormulaBlock;
    tape.Evaluate(x, n, parm + t * nParm, out.data());
    for (int j = 0; j < n; ++j) f[j] += term[j];
  }
}

// One buffer per thread, so parallel chunks never share it; it only grows and is reused across
// calls, and a pointer to it stays valid until a larger request on the same thread.
thread_local std::vector<double> derivativeBlock;

double *DerivativeBlock(int slots) {
  const std::size_t need = static_cast<std::size_t>(slots) * kFormulaBlock;
  if (derivativeBlock.size() < need) derivativeBlock.resize(need);
  return derivativeBlock.data();
}

}  // namespace

Cformula::Cformula() { threadSafeTerms = true; }

Cformula::~Cformula() = default;

Cfit *Cformula::Create() { return new Cformula; }

// Both tapes are built before any state changes, so a formula that fails to parse or to match the
// fit leaves the previous formula, count and names in place and only sets error.
int Cformula::SetFormula(const char *given) {
  FormulaParse parse = ParseFormula(given ? given : "");
  if (!parse.error.empty()) {
    error = parse.error;
    return 0;
  }
  const int count = static_cast<int>(parse.names.size());
  // Without a parameter the formula has nothing to fit; a parameter per term
  // is also what every model type has at least.
  if (count == 0) {
    error = "no parameter in the formula";
    return 0;
  }
  // Once the fit has parameters, the per-term layout is fixed, so a new formula must have the same
  // parameter count.
  if (nParmTotal > 0 && count != nParm) {
    error = "the fit has terms of " + std::to_string(nParm) + " parameters";
    return 0;
  }
  auto made = std::make_unique<Compiled>();
  std::vector<int> roots{parse.root};
  made->value = CFormulaTape(parse.graph, roots);
  // Derivative roots are appended in parameter order, giving derivative-tape output k + 1 =
  // ∂/∂p_k.
  for (int k = 0; k < count; ++k) roots.push_back(parse.graph.Derivative(parse.root, k));
  made->derivatives = CFormulaTape(parse.graph, roots);
  // Compiling happens outside the lock; only the swap of the compiled formula and its text and
  // names is guarded.
  std::lock_guard<std::recursive_mutex> guard(lock);
  compiled = std::move(made);
  nParm = count;
  // given is not null here: a null text parses as empty and fails above.
  text = given;
  error.clear();
  description = "Formula : " + text + "\r\nParameters : ";
  for (int k = 0; k < count; ++k) description += (k ? ", " : "") + parse.names[k];
  description += "\r\n";
  names = std::move(parse.names);
  return 1;
}

int Cformula::SetParmCount(int count) {
  // The count can only be set before any formula is compiled and before the fit holds parameters,
  // and only within 1 … maxParm.
  if (compiled || nParmTotal > 0 || count < 1 || count > Cpelkolib::maxParm) return 0;
  nParm = count;
  return 1;
}

// derivatives, when given, holds nParm rows of n values: ∂/∂p_k at point j is derivatives[k·n +
// j]; points are evaluated a block at a time.
void Cformula::EvaluateTerm(const double *xs, int n, const double *p, double *value,
                            double *derivatives) {
  // Without a formula the term is zero everywhere, derivatives included.
  if (!compiled) {
    std::fill(value, value + n, 0.0);
    if (derivatives)
      std::fill(derivatives, derivatives + static_cast<std::ptrdiff_t>(nParm) * n, 0.0);
    return;
  }
  const CFormulaTape &tape = derivatives ? compiled->derivatives : compiled->value;
  std::vector<double *> out(static_cast<std::size_t>(tape.Outputs()));
  // With n = 2·kFormulaBlock + 5, this runs three blocks, the last of 5 points, each writing at
  // offset b of every output row.
  for (int b = 0; b < n; b += kFormulaBlock) {
    out[0] = value + b;
    for (std::size_t k = 1; k < out.size(); ++k)
      out[k] = derivatives + static_cast<std::ptrdiff_t>(k - 1) * n + b;
    tape.Evaluate(xs + b, std::min(kFormulaBlock, n - b), p, out.data());
  }
}

const char *Cformula::GetFormulaText() { return text.c_str(); }

const char *Cformula::GetFormulaError() { return error.c_str(); }

const char *Cformula::GetType() { return "Formula"; }

const char *Cformula::GetFormula() { return description.c_str(); }

const char *Cformula::GetParmName(int index) {
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index].c_str() : "";
}

double Cformula::FuncTerm(double x, int, double *p) {
  if (!compiled) return 0;
  double value = 0;
  double *out[1] = {&value};
  compiled->value.Evaluate(&x, 1, p, out);
  return value;
}

// Writes ∂/∂p_k into d[k] for k < nParm; the value output is required by the tape but dropped.
void Cformula::DFuncTerm(double x, int, double *p, double *d) {
  if (!compiled) return;
  double value = 0;
  std::vector<double *> out{&value};
  for (int k = 0; k < nParm; ++k) out.push_back(d + k);
  compiled->derivatives.Evaluate(&x, 1, p, out.data());
}

// A formula has no domain of its own: bounds are the fit's.
void Cformula::LimitTerm(double *) {}

// Weighted sum of squares Σ((y − f)/σ)² over the used points, summed per chunk of points and
// within it a block at a time.
double Cformula::SumSquares() {
  if (!compiled) return Cfit::SumSquares();
  const CFitPoints pts = UsedPoints();
  return ChunkSum(pts.n, [this, &pts](int begin, int end) {
    double f[kFormulaBlock];
    double e = 0;
    for (int b = begin; b < end; b += kFormulaBlock) {
      const int n = std::min(kFormulaBlock, end - b);
      SumTerms(compiled->value, pts.x + b, n, parm, nExp, nParm, f);
      for (int j = 0; j < n; ++j) {
        double r = pts.y[b + j] - f[j];
        if (pts.sigma) r /= pts.sigma[b + j];
        e += r * r;
      }
    }
    return e;
  });
}

// Gradient of the sum of squares, −Σ 2(y − f)/σ²·∂f/∂p, added into dparm through one slot per term
// parameter, slot t·nParm + k.
void Cformula::AccumulateGradient(double *scratch) {
  if (!compiled) return Cfit::AccumulateGradient(scratch);
  const int slots = nExp * nParm;
  const CFitPoints pts = UsedPoints();
  DataVectorSum(pts.n, true, slots, dparm, scratch, slots,
                [this, &pts, slots](int begin, int end, double *grad, double *) {
                  double f[kFormulaBlock], r2[kFormulaBlock];
                  double *d = DerivativeBlock(slots);
                  for (int b = begin; b < end; b += kFormulaBlock) {
                    const int n = std::min(kFormulaBlock, end - b);
                    SumTermsWithDerivatives(compiled->derivatives, pts.x + b, n, parm, nExp, nParm,
                                            f, d);
                    for (int j = 0; j < n; ++j) {
                      // For y = 5, f = 3 and σ = 2, r2 = 2·2/4 = 1.
                      r2[j] = 2.0 * (pts.y[b + j] - f[j]);
                      if (pts.sigma) r2[j] /= pts.sigma[b + j] * pts.sigma[b + j];
                    }
                    // Point by point per slot, in data order, as a loop over
                    // the points would add them.
                    for (int k = 0; k < slots; ++k) {
                      const double *dk = d + static_cast<std::ptrdiff_t>(k) * kFormulaBlock;
                      for (int j = 0; j < n; ++j) grad[k] -= r2[j] * dk[j];
                    }
                  }
                });
}

// Writes (f − y)/σ for points begin … end − 1 into f[0 … end − begin − 1], the sign opposite to
// that used by SumSquares.
void Cformula::ResidualRows(int begin, int end, double *f) {
  if (!compiled) return Cfit::ResidualRows(begin, end, f);
  const CFitPoints pts = UsedPoints();
  for (int b = begin; b < end; b += kFormulaBlock) {
    const int n = std::min(kFormulaBlock, end - b);
    double *row = f + (b - begin);
    SumTerms(compiled->value, pts.x + b, n, parm, nExp, nParm, row);
    for (int j = 0; j < n; ++j) {
      row[j] -= pts.y[b + j];
      if (pts.sigma) row[j] /= pts.sigma[b + j];
    }
  }
}

// Column c of jac, with leading dimension ld, gets ∂f/∂(slot cols[c]) divided by σ for each point
// in the range; scratch is only passed on when no formula is compiled.
void Cformula::JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld,
                            double *scratch) {
  if (!compiled) return Cfit::JacobianRows(begin, end, cols, nCols, jac, ld, scratch);
  const int slots = nExp * nParm;
  const CFitPoints pts = UsedPoints();
  double f[kFormulaBlock];
  double *d = DerivativeBlock(slots);
  for (int b = begin; b < end; b += kFormulaBlock) {
    const int n = std::min(kFormulaBlock, end - b);
    SumTermsWithDerivatives(compiled->derivatives, pts.x + b, n, parm, nExp, nParm, f, d);
    for (int c = 0; c < nCols; ++c) {
      const double *dk = d + static_cast<std::ptrdiff_t>(cols[c]) * kFormulaBlock;
      double *column = jac + (b - begin) + c * ld;
      for (int j = 0; j < n; ++j) column[j] = pts.sigma ? dk[j] / pts.sigma[b + j] : dk[j];
    }
  }
}
