// Small models of the engine tests that drive the line search.
#pragma once

#include "engine/linesearch.h"
#include "pelko/pelkolib.h"

// A sum of constants, one parameter per term: F = Σ p_i. With one term,
// one point (0, target) and the direction 1, the error along the line is
// (t − target)².
class ConstModel : public Cfit {
 public:
  ConstModel() { nParm = 1; }

  // Sets up the line p = t through one point (0, target).
  void MakeLine(double target) {
    ClearParm();
    ClearData();
    AddParm(0, 0);
    AddData(0, target);
    dparm[0] = 1;
    SetLineStart(*this);
    stop = 0;
  }

  int evaluations = 0;

  const char *GetType() override { return "Const"; }
  const char *GetFormula() override { return "F = Sum p_i\r\n"; }
  double FuncTerm(double, int, double *p) override { return p[0]; }
  void DFuncTerm(double, int, double *, double *d) override { d[0] = 1; }

 protected:
  void LimitTerm(double *) override {}
  double SumSquares() override {
    ++evaluations;
    return Cfit::SumSquares();
  }
};
