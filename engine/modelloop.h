// The evaluation loops of the built-in models. A model's term is a struct
// with its P and three static functions:
//   Value(x, term, p)             the term's value;
//   ValueAndDerivs(x, term, p, d)  the value, and ∂/∂p[j] into d[j];
//   Limit(p)                       the clamp into the term's domain.
// The loops inline them, so Error, DError and the Levenberg-Marquardt rows
// cost no virtual call per term and point; over a range of points the sums
// run in the same order as Func, DFunc and DError, and large data is split
// into chunks as parallel.h describes.
#pragma once

#include "engine/parallel.h"
#include "pelko/pelkolib.h"

// √(2π): the square root of 6.283185307179586, correctly rounded.
inline constexpr double sqrtTwoPi = 2.5066282746310002;

template <class Term>
inline double ModelValue(double x, const double *parm, int nExp) {
  double f = 0.0;
  for (int i = 0; i < nExp; ++i) f += Term::Value(x, i, parm + i * Term::P);
  return f;
}

// The sums run over the points in use (Cfit::UsedPoints); Weighted divides
// each residual, and each row of derivatives, by the point's σ. The
// unweighted loops are those of every point as they always were.
template <class Term, bool Weighted>
double ModelSumSquaresOf(const CFitPoints &pts, const double *__restrict parm, int nExp, int begin,
                         int end) {
  const double *__restrict x = pts.x;
  const double *__restrict y = pts.y;
  const double *__restrict sigma = pts.sigma;
  double e = 0.0;
  for (int j = begin; j < end; ++j) {
    double r = y[j] - ModelValue<Term>(x[j], parm, nExp);
    if constexpr (Weighted) r /= sigma[j];
    e += r * r;
  }
  return e;
}

template <class Term>
double ModelSumSquares(const Cfit &fit, const CFitPoints &pts, int begin, int end) {
  return pts.sigma ? ModelSumSquaresOf<Term, true>(pts, fit.parm, fit.nExp, begin, end)
                   : ModelSumSquaresOf<Term, false>(pts, fit.parm, fit.nExp, begin, end);
}

// Subtracts 2·r·∂F/∂p (2·r·∂F/∂p/σ² when weighted) from grad for every point
// of [begin, end); value and derivatives of a term come from one
// evaluation, which shares their costly parts.
template <class Term, bool Weighted>
void ModelGradientOf(const CFitPoints &pts, const double *__restrict parm, int nExp, int begin,
                     int end, double *__restrict grad, double *__restrict d) {
  const double *__restrict x = pts.x;
  const double *__restrict y = pts.y;
  const double *__restrict sigma = pts.sigma;
  const int n = nExp * Term::P;
  for (int j = begin; j < end; ++j) {
    double f = 0.0;
    for (int i = 0; i < nExp; ++i)
      f += Term::ValueAndDerivs(x[j], i, parm + i * Term::P, d + i * Term::P);
    double r2 = 2.0 * (y[j] - f);
    if constexpr (Weighted) r2 /= sigma[j] * sigma[j];
    for (int k = 0; k < n; ++k) grad[k] -= r2 * d[k];
  }
}

template <class Term>
void ModelGradient(const Cfit &fit, const CFitPoints &pts, int begin, int end, double *grad,
                   double *d) {
  if (pts.sigma)
    ModelGradientOf<Term, true>(pts, fit.parm, fit.nExp, begin, end, grad, d);
  else
    ModelGradientOf<Term, false>(pts, fit.parm, fit.nExp, begin, end, grad, d);
}

template <class Term>
void ModelResiduals(const Cfit &fit, const CFitPoints &pts, int begin, int end,
                    double *__restrict f) {
  for (int j = begin; j < end; ++j) {
    f[j - begin] = ModelValue<Term>(pts.x[j], fit.parm, fit.nExp) - pts.y[j];
    if (pts.sigma) f[j - begin] /= pts.sigma[j];
  }
}

template <class Term>
void ModelJacobian(const Cfit &fit, const CFitPoints &pts, int begin, int end, const int *cols,
                   int nCols, double *__restrict jac, long ld, double *__restrict d) {
  const int nExp = fit.nExp;
  for (int j = begin; j < end; ++j) {
    for (int i = 0; i < nExp; ++i)
      Term::ValueAndDerivs(pts.x[j], i, fit.parm + i * Term::P, d + i * Term::P);
    for (int c = 0; c < nCols; ++c) {
      double &cell = jac[(j - begin) + c * ld];
      cell = d[cols[c]];
      if (pts.sigma) cell /= pts.sigma[j];
    }
  }
}

// A term struct may also have Constrain(p, fixed), which forces values and
// fixed flags of a complete term as it is entered (Cfit::ConstrainTerm).
template <class Term>
void ModelConstrain(double *p, int *fixed) {
  if constexpr (requires { Term::Constrain(p, fixed); }) Term::Constrain(p, fixed);
}

// A term struct may also have Widens(p, index), true where its limit on
// that parameter is a default that a bound may widen (Cfit::LimitWidens).
template <class Term>
bool ModelWidens(const double *p, int index) {
  if constexpr (requires { Term::Widens(p, index); }) return Term::Widens(p, index);
  return false;
}

// The members of a built-in model class, all served by its term struct.
#define PELKO_DEFINE_MODEL(Class, Term, type, formula)                                           \
  Class::Class() {                                                                               \
    nParm = Term::P;                                                                             \
    threadSafeTerms = true;                                                                      \
  }                                                                                              \
  Cfit *Class::Create() { return new Class; }                                                    \
  const char *Class::GetType() { return type; }                                                  \
  const char *Class::GetFormula() { return formula; }                                            \
  double Class::FuncTerm(double x, int term, double *p) { return Term::Value(x, term, p); }      \
  void Class::DFuncTerm(double x, int term, double *p, double *d) {                              \
    Term::ValueAndDerivs(x, term, p, d);                                                         \
  }                                                                                              \
  void Class::LimitTerm(double *p) { Term::Limit(p); }                                           \
  double Class::SumSquares() {                                                                   \
    const CFitPoints pts = UsedPoints();                                                         \
    return ChunkSum(                                                                             \
        pts.n, [this, &pts](int b, int e) { return ModelSumSquares<Term>(*this, pts, b, e); });  \
  }                                                                                              \
  void Class::AccumulateGradient(double *d) {                                                    \
    const int slots = nExp * Term::P;                                                            \
    const CFitPoints pts = UsedPoints();                                                         \
    DataVectorSum(pts.n, true, slots, dparm, d, slots,                                           \
                  [this, &pts](int b, int e, double *g, double *s) {                             \
                    ModelGradient<Term>(*this, pts, b, e, g, s);                                 \
                  });                                                                            \
  }                                                                                              \
  void Class::ResidualRows(int begin, int end, double *f) {                                      \
    ModelResiduals<Term>(*this, UsedPoints(), begin, end, f);                                    \
  }                                                                                              \
  void Class::JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld, \
                           double *scratch) {                                                    \
    ModelJacobian<Term>(*this, UsedPoints(), begin, end, cols, nCols, jac, ld, scratch);         \
  }                                                                                              \
  void Class::ConstrainTerm(double *p, int *f) { ModelConstrain<Term>(p, f); }                   \
  bool Class::LimitWidens(const double *p, int index) { return ModelWidens<Term>(p, index); }
