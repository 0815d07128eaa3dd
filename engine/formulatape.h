// A formula compiled for evaluation over blocks of points: the nodes its
// outputs (its value, and its derivatives by the parameters when asked)
// need, in evaluation order. Nodes that do not depend on x are worked out
// once per term and call, the others one block of points at a time, each a
// plain loop over the block. Internal to the engine.
#pragma once

#include <vector>

#include "engine/formulagraph.h"

// Points evaluated at once.
inline constexpr int kFormulaBlock = 128;

class CFormulaTape {
 public:
  CFormulaTape() = default;
  CFormulaTape(const CFormulaGraph &graph, const std::vector<int> &outputs);

  int Outputs() const { return static_cast<int>(outputs.size()); }
  // Each output at x[0 … n−1] (n at most kFormulaBlock) for the parameters
  // p, into out[k][0 … n−1]. Safe on several threads at once.
  void Evaluate(const double *x, int n, const double *p, double *const *out) const;

 private:
  struct Step {
    FormulaOp op;
    int slot;      // the value's register (varying) or scalar (uniform)
    int arg[3];    // argument slots; negative ~k for the uniform scalar k, kUnused
    double value;  // a Constant's
    int parm;      // a Parm's index
  };
  static constexpr int kUnused = -(1 << 30);
  struct Output {
    int slot;  // as an argument: negative ~k for the uniform scalar k
  };

  std::vector<Step> uniform;  // in order, into scalars
  std::vector<Step> varying;  // in order, into registers of a block each
  std::vector<Output> outputs;
  int scalars = 0, registers = 0;
};
