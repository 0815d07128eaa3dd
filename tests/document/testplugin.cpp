// A plug-in model module of the document tests: a straight line per term.
// It is built outside the program's folder, so only tests that load it by
// path see its type. Built once more as a type of another name
// (DOC_TEST_TYPE), for a folder of several modules.
#include "pelko/pelkolib.h"

#ifndef DOC_TEST_TYPE
#define DOC_TEST_TYPE "DocTestLine"
#endif

namespace {
class Cline : public Cfit {
 public:
  Cline() { nParm = 2; }
  const char *GetType() override { return DOC_TEST_TYPE; }
  const char *GetFormula() override { return "Formula : Sum(i=0,N-1) a_i*x+b_i\r\n"; }
  double FuncTerm(double x, int, double *p) override { return p[0] * x + p[1]; }
  void DFuncTerm(double x, int, double *, double *d) override {
    d[0] = x;
    d[1] = 1;
  }

 protected:
  void LimitTerm(double *) override {}
};
}  // namespace

PELKO_PLUGIN_EXPORT Cfit *PELKO_CreateFit() { return new Cline; }
