// A model of the program's own kind: Gauss terms through the virtual term
// operations, in one piece unless it says that its terms may run on several
// threads at once.
#pragma once

#include <memory>

#include "pelko/pelkolib.h"

class CVirtualGauss : public Cfit {
 public:
  explicit CVirtualGauss(bool threadSafe = false) {
    nParm = 3;
    threadSafeTerms = threadSafe;
  }
  const char *GetType() override { return "VirtualGauss"; }
  const char *GetFormula() override { return "\r\n"; }
  double FuncTerm(double x, int t, double *p) override { return gauss_->FuncTerm(x, t, p); }
  void DFuncTerm(double x, int t, double *p, double *d) override { gauss_->DFuncTerm(x, t, p, d); }

 protected:
  void LimitTerm(double *) override {}

 private:
  std::unique_ptr<Cfit> gauss_{Cgauss::Create()};
};
