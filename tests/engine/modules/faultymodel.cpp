// A plug-in model with one fault, chosen when the module is built:
// TYPE_FAULT or FORMULA_FAULT 1 makes GetType or GetFormula throw, 2 makes
// it return null; PARMS is the number of parameters per term.
#include <stdexcept>

#include "pelko/pelkolib.h"

#ifndef TYPE_FAULT
#define TYPE_FAULT 0
#endif
#ifndef FORMULA_FAULT
#define FORMULA_FAULT 0
#endif
#ifndef PARMS
#define PARMS 1
#endif

namespace {

const char *Text(int fault, const char *text) {
  if (fault == 1) throw std::runtime_error("no text");
  return fault == 2 ? nullptr : text;
}

class Cfaulty : public Cfit {
 public:
  Cfaulty() { nParm = PARMS; }
  const char *GetType() override { return Text(TYPE_FAULT, "Faulty"); }
  const char *GetFormula() override { return Text(FORMULA_FAULT, "F = 0\r\n"); }
  double FuncTerm(double, int, double *) override { return 0; }
  void DFuncTerm(double, int, double *, double *d) override {
    for (int j = 0; j < nParm; ++j) d[j] = 0;
  }

 protected:
  void LimitTerm(double *) override {}
};

}  // namespace

PELKO_PLUGIN_EXPORT Cfit *PELKO_CreateFit() { return new Cfaulty; }
