/*
 * Builds, simplifies and differentiates the nodes of a formula graph. Every node passes through
 * Make, which puts the arguments of commutative operations in order, then Simplified, which folds
 * constants and applies identities, then Add, which looks the node up by its full key so that an
 * equal request returns the existing index. Derivative fills, per parameter, a table of derivative
 * node indices in node order, each made by DerivativeOf from the known derivatives of the node's
 * children, with SlopeOf giving f′(u) for functions of one argument. Derivatives are nodes of the
 * same graph, so they share nodes with the value and with each other.
 */
#include "engine/formulagraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/formulaops.h"

namespace {

constexpr double ln10 = 2.302585092994046;
constexpr double twoOverSqrtPi = 1.1283791670955126;  // 2/√π

bool IsCommutative(FormulaOp op) {
  return op == FormulaOp::Add || op == FormulaOp::Mul || op == FormulaOp::Min ||
         op == FormulaOp::Max;
}

}  // namespace

// Expands the op list into one case per operation; Constant, X and Parm take no arguments.
int FormulaArgs(FormulaOp op) {
  switch (op) {
#define PELKO_FORMULA_ARGS(name, args) \
  case FormulaOp::name:                \
    return args;
    PELKO_FORMULA_OPS(PELKO_FORMULA_ARGS)
#undef PELKO_FORMULA_ARGS
    case FormulaOp::Constant:
    case FormulaOp::X:
    case FormulaOp::Parm:
      break;
  }
  return 0;
}

// Mixes op, arguments, value bits and parameter index; two keys with equal hashes are still told
// apart by Key's ==.
std::size_t CFormulaGraph::KeyHash::operator()(const Key &k) const {
  std::size_t h = static_cast<std::size_t>(k.op);
  for (std::size_t v : {static_cast<std::size_t>(k.arg[0]), static_cast<std::size_t>(k.arg[1]),
                        static_cast<std::size_t>(k.arg[2]), static_cast<std::size_t>(k.bits),
                        static_cast<std::size_t>(k.parm)})
    h = h * 1000003u ^ v;
  return h;
}

// The key holds the constant's bit pattern, so −0 and +0 would be distinct nodes; a new node gets
// the next index, Size(), and is appended so that children always precede parents.
int CFormulaGraph::Add(const FormulaNode &node) {
  const Key key{node.op,
                {node.arg[0], node.arg[1], node.arg[2]},
                std::bit_cast<uint64_t>(node.value),
                node.parm};
  const auto [at, made] = index.try_emplace(key, Size());
  if (made) nodes.push_back(node);
  return at->second;
}

int CFormulaGraph::Constant(double value) {
  // One zero: −0 and +0 add and multiply alike.
  if (value == 0) value = 0;
  return Add({FormulaOp::Constant, {-1, -1, -1}, value, -1, false});
}

// X is the only leaf marked as varying; other nodes inherit varying from their arguments.
int CFormulaGraph::X() { return Add({FormulaOp::X, {-1, -1, -1}, 0, -1, true}); }

int CFormulaGraph::Parm(int i) { return Add({FormulaOp::Parm, {-1, -1, -1}, 0, i, false}); }

bool CFormulaGraph::IsConstant(int i, double value) const {
  return (*this)[i].op == FormulaOp::Constant && (*this)[i].value == value;
}

int CFormulaGraph::Make(FormulaOp op, int a, int b, int c) {
  // Ordering commutative arguments by index makes a + b and b + a the same node.
  if (IsCommutative(op) && b < a) std::swap(a, b);
  return Simplified(op, a, b, c);
}

int CFormulaGraph::Simplified(FormulaOp op, int a, int b, int c) {
  const int args = FormulaArgs(op);
  const int arg[3] = {a, b, c};
  bool constant = true, varying = false;
  for (int k = 0; k < args; ++k) {
    constant = constant && (*this)[arg[k]].op == FormulaOp::Constant;
    varying = varying || (*this)[arg[k]].varying;
  }
  // Arguments that are all constants fold at once: Mul of Constant(2) and Constant(3) becomes
  // Constant(6).
  if (constant)
    return Constant(FormulaApply(op, (*this)[a].value, args > 1 ? (*this)[b].value : 0,
                                 args > 2 ? (*this)[c].value : 0));
  switch (op) {
    case FormulaOp::Add:
      if (IsConstant(a, 0)) return b;
      if (IsConstant(b, 0)) return a;
      break;
    case FormulaOp::Sub:
      if (IsConstant(b, 0)) return a;
      if (IsConstant(a, 0)) return Make(FormulaOp::Neg, b);
      // One index means one expression, so a − a folds to 0.
      if (a == b) return Constant(0);
      break;
    case FormulaOp::Mul:
      if (IsConstant(a, 0) || IsConstant(b, 0)) return Constant(0);
      if (IsConstant(a, 1)) return b;
      if (IsConstant(b, 1)) return a;
      if (IsConstant(a, -1)) return Make(FormulaOp::Neg, b);
      if (IsConstant(b, -1)) return Make(FormulaOp::Neg, a);
      break;
    case FormulaOp::Div:
      if (IsConstant(a, 0)) return Constant(0);
      if (IsConstant(b, 1)) return a;
      break;
    case FormulaOp::Neg:
      // −(−a) returns a's own node.
      if ((*this)[a].op == FormulaOp::Neg) return (*this)[a].arg[0];
      break;
    case FormulaOp::Pow:
      if (IsConstant(b, 1)) return a;
      if (IsConstant(b, 0)) return Constant(1);
      // Correctly rounded, as pow is, and many times faster.
      if (IsConstant(b, 2)) return Make(FormulaOp::Mul, a, a);
      if (IsConstant(b, -1)) return Make(FormulaOp::Div, Constant(1), a);
      break;
    default:
      break;
  }
  // Unused argument slots are stored as −1 so that keys of equal nodes compare equal.
  FormulaNode node{op, {a, args > 1 ? b : -1, args > 2 ? c : -1}, 0, -1, varying};
  return Add(node);
}

// Extends this parameter's table from where an earlier call stopped up to node; nodes made
// meanwhile get indices above node and are only reached by later calls.
int CFormulaGraph::Derivative(int node, int parm) {
  std::vector<int> &d = derivatives[parm];
  // Children come before their parents: one pass in node order finds every
  // derivative from those of the children.
  for (int i = static_cast<int>(d.size()); i <= node; ++i) {
    const int di = DerivativeOf(i, parm, d);
    d.push_back(di);
  }
  return d[static_cast<std::size_t>(node)];
}

int CFormulaGraph::DerivativeOf(int i, int parm, const std::vector<int> &d) {
  using O = FormulaOp;
  const FormulaNode n = (*this)[i];
  if (n.op == O::Constant || n.op == O::X) return Constant(0);
  if (n.op == O::Parm) return Constant(n.parm == parm ? 1 : 0);
  const int u = n.arg[0], v = n.arg[1], w = n.arg[2];
  // Children have smaller indices than i, so their derivatives are already in d.
  const int du = d[static_cast<std::size_t>(u)];
  const int dv = v >= 0 ? d[static_cast<std::size_t>(v)] : -1;
  const int dw = w >= 0 ? d[static_cast<std::size_t>(w)] : -1;
  // Nothing of the node depends on the parameter.
  if (IsConstant(du, 0) && (dv < 0 || IsConstant(dv, 0)) && (dw < 0 || IsConstant(dw, 0)))
    return Constant(0);
  const auto M = [this](O op, int a, int b = -1, int c = -1) { return Make(op, a, b, c); };
  const auto times = [&](int a, int b) { return M(O::Mul, a, b); };
  switch (n.op) {
    case O::Add:
      return M(O::Add, du, dv);
    case O::Sub:
      return M(O::Sub, du, dv);
    case O::Mul:
      // Product rule u′·v + u·v′.
      return M(O::Add, times(du, v), times(u, dv));
    case O::Div:  // (u' − f·v')/v
      // Uses the quotient node i itself as f, so (u/v)′ = (u′·v − u·v′)/v² needs no new division
      // by v².
      return M(O::Div, M(O::Sub, du, times(i, dv)), v);
    case O::Neg:
      return M(O::Neg, du);
    case O::Pow:
      // A constant exponent avoids the logarithm: u^3 gives u′·3·u^2.
      if ((*this)[v].op == O::Constant)  // c·u^(c−1)·u'
        return times(du, times(v, M(O::Pow, u, Constant((*this)[v].value - 1))));
      // f·(v'·ln u + v·u'/u)
      return times(i, M(O::Add, times(dv, M(O::Log, u)), times(v, M(O::Div, du, u))));
    case O::Atan2:  // atan2(u, v): (v·u' − u·v')/(u² + v²)
      return M(O::Div, M(O::Sub, times(v, du), times(u, dv)), M(O::Add, times(u, u), times(v, v)));
    case O::Min:
    case O::Max: {
      // The derivative of the argument that is taken.
      const int first = n.op == O::Min ? M(O::LessEq, u, v) : M(O::LessEq, v, u);
      return M(O::Add, times(du, first), times(dv, M(O::Sub, Constant(1), first)));
    }
    case O::Voigt:
      // Chain rule through all three arguments, each with its own partial-derivative node.
      return M(O::Add, times(du, M(O::VoigtDu, u, v, w)),
               M(O::Add, times(dv, M(O::VoigtDwg, u, v, w)), times(dw, M(O::VoigtDwl, u, v, w))));
    default:
      // Functions of one argument: chain rule u′·f′(u).
      return times(du, SlopeOf(i));
  }
}

// Where the slope is cheaper through the node itself it reuses i: exp′ = exp, sqrt′ = 1/(2·sqrt),
// tan′ = 1 + tan², tanh′ = 1 − tanh².
int CFormulaGraph::SlopeOf(int i) {
  using O = FormulaOp;
  const FormulaOp op = (*this)[i].op;
  const int u = (*this)[i].arg[0];
  const auto K = [this](double value) { return Constant(value); };
  const auto M = [this](O o, int a, int b = -1) { return Make(o, a, b); };
  const auto square = [&](int a) { return M(O::Mul, a, a); };
  switch (op) {
    case O::Exp:
      return i;
    case O::Log:
      return M(O::Div, K(1), u);
    case O::Log10:
      return M(O::Div, K(1), M(O::Mul, u, K(ln10)));
    case O::Sqrt:
      return M(O::Div, K(1), M(O::Mul, K(2), i));
    case O::Abs:
      // Sign gives 0 at u = 0, so |u| there has slope 0.
      return M(O::Sign, u);
    case O::Sin:
      return M(O::Cos, u);
    case O::Cos:
      return M(O::Neg, M(O::Sin, u));
    case O::Tan:
      return M(O::Add, K(1), square(i));
    case O::Asin:
      return M(O::Div, K(1), M(O::Sqrt, M(O::Sub, K(1), square(u))));
    case O::Acos:
      return M(O::Div, K(-1), M(O::Sqrt, M(O::Sub, K(1), square(u))));
    case O::Atan:
      return M(O::Div, K(1), M(O::Add, K(1), square(u)));
    case O::Sinh:
      return M(O::Cosh, u);
    case O::Cosh:
      return M(O::Sinh, u);
    case O::Tanh:
      return M(O::Sub, K(1), square(i));
    case O::Erf:
    case O::Erfc:
      // erf′(u) = 2/√π·e^(−u²); erfc′ is its negation.
      return M(O::Mul, K(op == O::Erf ? twoOverSqrtPi : -twoOverSqrtPi),
               M(O::Exp, M(O::Neg, square(u))));
    case O::Gamma:
      // Γ′(u) = Γ(u)·ψ(u), reusing node i as Γ(u).
      return M(O::Mul, i, M(O::Digamma, u));
    case O::Lgamma:
      return M(O::Digamma, u);
    default:
      // Only derivatives hold the rest, and nothing differentiates those.
      return K(std::numeric_limits<double>::quiet_NaN());
  }
}
