// The evaluation loops of the built-in models. A model's term is a struct
// with its P and three static functions:
//   Value(x, term, p)             the term's value;
//   ValueAndDerivs(x, term, p, d)  the value, and ∂/∂p[j] into d[j];
//   Limit(p)                       the clamp into the term's domain.
// The loops inline them, so Error and DError cost no virtual call per term
// and point; the sums run in the same order as Func, DFunc and DError.
#pragma once

#include "engine/pelkolib.h"

// √(2π): the square root of 6.283185307179586, correctly rounded.
inline constexpr double sqrtTwoPi = 2.5066282746310002;

template <class Term>
inline double ModelValue(double x, const double *parm, int nExp) {
  double f = 0.0;
  for (int i = 0; i < nExp; ++i) f += Term::Value(x, i, parm + i * Term::P);
  return f;
}

template <class Term>
double ModelSumSquares(const Cfit &fit) {
  const double *__restrict x = fit.x;
  const double *__restrict y = fit.y;
  const double *__restrict parm = fit.parm;
  const int nData = fit.nData, nExp = fit.nExp;
  double e = 0.0;
  for (int j = 0; j < nData; ++j) {
    const double r = y[j] - ModelValue<Term>(x[j], parm, nExp);
    e += r * r;
  }
  return e;
}

// Subtracts 2·r·∂F/∂p from dparm for every point; value and derivatives of a
// term come from one evaluation, which shares their costly parts.
template <class Term>
void ModelGradient(Cfit &fit, double *__restrict d) {
  const double *__restrict x = fit.x;
  const double *__restrict y = fit.y;
  const double *__restrict parm = fit.parm;
  double *__restrict grad = fit.dparm;
  const int nData = fit.nData, nExp = fit.nExp, n = nExp * Term::P;
  for (int j = 0; j < nData; ++j) {
    double f = 0.0;
    for (int i = 0; i < nExp; ++i)
      f += Term::ValueAndDerivs(x[j], i, parm + i * Term::P, d + i * Term::P);
    const double r2 = 2.0 * (y[j] - f);
    for (int k = 0; k < n; ++k) grad[k] -= r2 * d[k];
  }
}

// A term struct may also have Constrain(p, fixed), which forces values and
// fixed flags of a complete term as it is entered (Cfit::ConstrainTerm).
template <class Term>
void ModelConstrain(double *p, int *fixed) {
  if constexpr (requires { Term::Constrain(p, fixed); }) Term::Constrain(p, fixed);
}

// The members of a built-in model class, all served by its term struct.
#define PELKO_DEFINE_MODEL(Class, Term, type, formula)                                      \
  Class::Class() { nParm = Term::P; }                                                       \
  Cfit *Class::Create() { return new Class; }                                               \
  const char *Class::GetType() { return type; }                                             \
  const char *Class::GetFormula() { return formula; }                                       \
  double Class::FuncTerm(double x, int term, double *p) { return Term::Value(x, term, p); } \
  void Class::DFuncTerm(double x, int term, double *p, double *d) {                         \
    Term::ValueAndDerivs(x, term, p, d);                                                    \
  }                                                                                         \
  void Class::LimitTerm(double *p) { Term::Limit(p); }                                      \
  double Class::SumSquares() { return ModelSumSquares<Term>(*this); }                       \
  void Class::AccumulateGradient(double *d) { ModelGradient<Term>(*this, d); }              \
  void Class::ConstrainTerm(double *p, int *f) { ModelConstrain<Term>(p, f); }
