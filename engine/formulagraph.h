// A formula of x and named parameters as a graph of shared nodes. A node
// asked for twice is the same node, constants are folded and the trivial
// identities (a + 0, a·1, a·0, −(−a)) applied as nodes are made, so that a
// formula's value and its derivatives by every parameter, all nodes of one
// graph, share their common parts. Children are made before their parents:
// node order is an evaluation order. Internal to the engine.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Every operation a node may hold, with its number of arguments. The ops
// after Digamma only appear in derivatives.
#define PELKO_FORMULA_OPS(X)                                                          \
  X(Add, 2)                                                                           \
  X(Sub, 2)                                                                           \
  X(Mul, 2)                                                                           \
  X(Div, 2)                                                                           \
  X(Neg, 1)                                                                           \
  X(Pow, 2)                                                                           \
  X(Exp, 1)                                                                           \
  X(Log, 1)                                                                           \
  X(Log10, 1)                                                                         \
  X(Sqrt, 1)                                                                          \
  X(Abs, 1)                                                                           \
  X(Sin, 1)                                                                           \
  X(Cos, 1)                                                                           \
  X(Tan, 1)                                                                           \
  X(Asin, 1)                                                                          \
  X(Acos, 1)                                                                          \
  X(Atan, 1)                                                                          \
  X(Atan2, 2)                                                                         \
  X(Sinh, 1)                                                                          \
  X(Cosh, 1)                                                                          \
  X(Tanh, 1)                                                                          \
  X(Erf, 1)                                                                           \
  X(Erfc, 1)                                                                          \
  X(Gamma, 1)                                                                         \
  X(Lgamma, 1)                                                                        \
  X(Min, 2)                                                                           \
  X(Max, 2)                                                                           \
  X(Voigt, 3) /* unit-area Voigt profile at offset u, Gaussian and Lorentzian FWHM */ \
  X(Digamma, 1)                                                                       \
  X(Sign, 1)                                                                          \
  X(LessEq, 2) /* 1 where a <= b, else 0 */                                           \
  X(VoigtDu, 3)                                                                       \
  X(VoigtDwg, 3)                                                                      \
  X(VoigtDwl, 3)

enum class FormulaOp : uint8_t {
  Constant,
  X,
  Parm,
#define PELKO_FORMULA_ENUM(name, args) name,
  PELKO_FORMULA_OPS(PELKO_FORMULA_ENUM)
#undef PELKO_FORMULA_ENUM
};

struct FormulaNode {
  FormulaOp op;
  int arg[3];    // the children, -1 where unused
  double value;  // a Constant's
  int parm;      // a Parm's index
  bool varying;  // depends on x
};

// The number of arguments of op (0 for Constant, X and Parm).
int FormulaArgs(FormulaOp op);

class CFormulaGraph {
 public:
  int Constant(double value);
  int X();
  int Parm(int index);
  int Make(FormulaOp op, int a, int b = -1, int c = -1);

  // ∂node/∂(parameter index), made in this graph; without recursion, so
  // that a long formula cannot overflow the stack.
  int Derivative(int node, int index);

  const FormulaNode &operator[](int i) const { return nodes[static_cast<std::size_t>(i)]; }
  int Size() const { return static_cast<int>(nodes.size()); }
  bool IsConstant(int i, double value) const;

 private:
  struct Key {
    FormulaOp op;
    int arg[3];
    uint64_t bits;
    int parm;
    bool operator==(const Key &) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key &k) const;
  };

  int Add(const FormulaNode &node);
  int Simplified(FormulaOp op, int a, int b, int c);
  // ∂node/∂(parameter index) from the derivatives d of its children.
  int DerivativeOf(int node, int index, const std::vector<int> &d);
  // f'(u) of a node f(u) of one argument.
  int SlopeOf(int node);

  std::vector<FormulaNode> nodes;
  std::unordered_map<Key, int, KeyHash> index;
  // Per parameter index, the derivative of each node as far as known.
  std::unordered_map<int, std::vector<int>> derivatives;
};
