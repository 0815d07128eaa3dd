/*
 * Compiles the nodes of a formula graph that the requested outputs reach into two ordered step
 * lists, then runs them for one block of points. Nodes that do not vary with x become uniform
 * steps, each writing one scalar; the rest become varying steps, each writing a register of
 * kFormulaBlock doubles. A slot number tells the two apart: a register is k ≥ 0 and a scalar is ~k
 * < 0. Evaluate runs every uniform step, then every varying step, then copies or fills each
 * output. Each thread keeps its own work buffer: scalars first, then registers.
 */
#include "engine/formulatape.h"

#include <algorithm>

#include "engine/formulaops.h"

namespace {

using O = FormulaOp;

// An argument inside the block loop: a register, or a scalar where ptr is
// null.
struct Arg {
  // Null means the argument is the uniform value in scalar, so operator[] gives the same value at
  // every point.
  const double *ptr;
  double scalar;
  double operator[](int j) const { return ptr ? ptr[j] : scalar; }
};

// out = op(a, b, c) over the block. The branches on which arguments are
// registers are taken once per block, not per point.
template <FormulaOp Op>
void Run(int n, double *__restrict out, Arg a, Arg b, Arg c) {
  const auto f = [](double u, double v, double w) { return OpValue<Op>(u, v, w); };
  // The Voigt operations take three arguments, each of which may be a register or a scalar, so
  // they index through operator[] per point. Every other operation takes at most two arguments and
  // gets 0 as the third.
  constexpr int args =
      Op == O::Voigt || Op == O::VoigtDu || Op == O::VoigtDwg || Op == O::VoigtDwl ? 3 : 0;
  if constexpr (args == 3) {
    for (int j = 0; j < n; ++j) out[j] = f(a[j], b[j], c[j]);
  } else if (a.ptr && b.ptr) {
    for (int j = 0; j < n; ++j) out[j] = f(a.ptr[j], b.ptr[j], 0);
  } else if (a.ptr) {
    const double s = b.scalar;
    for (int j = 0; j < n; ++j) out[j] = f(a.ptr[j], s, 0);
  } else {
    const double s = a.scalar;
    for (int j = 0; j < n; ++j) out[j] = f(s, b.ptr[j], 0);
  }
}

// The registers and scalars of the thread evaluating.
thread_local std::vector<double> work;

}  // namespace

CFormulaTape::CFormulaTape(const CFormulaGraph &graph, const std::vector<int> &roots) {
  // The nodes the outputs reach, marked from the top down: children have
  // lower indexes than their parents.
  const int size = graph.Size();
  // One downward pass is enough because a node's children have lower indexes. With root 5 and
  // arguments {2, 4}, node 4 is reached later in the same loop.
  std::vector<char> needed(static_cast<std::size_t>(size), 0);
  for (int r : roots) needed[static_cast<std::size_t>(r)] = 1;
  for (int i = size - 1; i >= 0; --i) {
    if (!needed[static_cast<std::size_t>(i)]) continue;
    for (int a : graph[i].arg)
      if (a >= 0) needed[static_cast<std::size_t>(a)] = 1;
  }
  std::vector<int> slot(static_cast<std::size_t>(size), 0);
  for (int i = 0; i < size; ++i) {
    if (!needed[static_cast<std::size_t>(i)]) continue;
    const FormulaNode &node = graph[i];
    Step step{node.op, 0, {0, 0, 0}, node.value, node.parm};
    for (int k = 0; k < 3; ++k)
      step.arg[k] = node.arg[k] >= 0 ? slot[static_cast<std::size_t>(node.arg[k])] : kUnused;
    if (node.varying) {
      step.slot = registers++;
      slot[static_cast<std::size_t>(i)] = step.slot;
      varying.push_back(step);
    } else {
      step.slot = scalars++;
      // Scalar 0 is stored as −1 and scalar 2 as −3. kUnused lies far below any such value.
      slot[static_cast<std::size_t>(i)] = ~step.slot;
      uniform.push_back(step);
    }
  }
  for (int r : roots) outputs.push_back({slot[static_cast<std::size_t>(r)]});
}

void CFormulaTape::Evaluate(const double *x, int n, const double *p, double *const *out) const {
  // For example, 3 scalars and 2 registers need 3 + 2·128 = 259 doubles. The buffer only grows,
  // and it is thread_local, so concurrent calls never share it.
  const std::size_t need =
      static_cast<std::size_t>(scalars) + static_cast<std::size_t>(registers) * kFormulaBlock;
  if (work.size() < need) work.resize(need);
  double *scalar = work.data();
  double *reg = scalar + scalars;
  // The arguments of a uniform step are uniform.
  const auto value = [&](int s) { return s == kUnused ? 0.0 : scalar[~s]; };
  // Uniform steps come first because varying steps read their scalars.
  for (const Step &s : uniform) {
    switch (s.op) {
      case O::Constant:
        scalar[s.slot] = s.value;
        break;
      case O::Parm:
        scalar[s.slot] = p[s.parm];
        break;
      default:
        scalar[s.slot] = FormulaApply(s.op, value(s.arg[0]), value(s.arg[1]), value(s.arg[2]));
        break;
    }
  }
  const auto arg = [&](int s) {
    if (s == kUnused) return Arg{nullptr, 0};
    if (s < 0) return Arg{nullptr, scalar[~s]};
    return Arg{reg + static_cast<std::ptrdiff_t>(s) * kFormulaBlock, 0};
  };
  for (const Step &s : varying) {
    double *to = reg + static_cast<std::ptrdiff_t>(s.slot) * kFormulaBlock;
    const Arg a = arg(s.arg[0]), b = arg(s.arg[1]), c = arg(s.arg[2]);
    switch (s.op) {
      case O::X:
        // Only the first n doubles of a register are written; later steps and the outputs read no
        // further.
        std::copy(x, x + n, to);
        break;
#define PELKO_FORMULA_RUN(name, args) \
  case O::name:                       \
    Run<O::name>(n, to, a, b, c);     \
    break;
        PELKO_FORMULA_OPS(PELKO_FORMULA_RUN)
#undef PELKO_FORMULA_RUN
      case O::Constant:
      // Constant and Parm are computed in the uniform pass, so a varying step of either does
      // nothing here.
      case O::Parm:
        break;
    }
  }
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const int s = outputs[k].slot;
    // A uniform output is the same value at all n points.
    if (s < 0)
      std::fill(out[k], out[k] + n, scalar[~s]);
    else
      std::copy(reg + static_cast<std::ptrdiff_t>(s) * kFormulaBlock,
                reg + static_cast<std::ptrdiff_t>(s) * kFormulaBlock + n, out[k]);
  }
}
