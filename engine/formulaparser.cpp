/*
 * Parses formula text by recursive descent straight into a CFormulaGraph, so each sub-expression
 * becomes a simplified, shared node as soon as it is read. Precedence runs from Sum (+, −) through
 * Product (*, /), Unary (signs) and Power (^ or **, grouped from the right) to Primary (numbers,
 * names, calls and parentheses). A name is x, pi, e, a function from a fixed table, or else a
 * parameter numbered in the order it first appears. The first fault throws a Fault carrying its
 * column, which ParseFormula turns into the error text and an empty result.
 */
#include "engine/formulaparser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/peakprofiles.h"
#include "pelko/pelkolib.h"

namespace {

using O = FormulaOp;

constexpr double pi = 3.141592653589793;
constexpr double e = 2.718281828459045;

// The peak shapes of the Peaks type, as functions of formulas.
enum class Peak { Gauss, Lorentz, PVoigt, Voigt };

struct Function {
  std::string_view name;
  int args;
  std::optional<O> op;  // none for the peaks, which are made of other ops
  Peak peak = Peak::Gauss;
};

// Looked up by a linear search on the exact name; log and ln give the same operation, and the four
// peaks are built from other nodes by PeakOf.
constexpr Function functions[] = {
    {"exp", 1, O::Exp},
    {"log", 1, O::Log},
    {"ln", 1, O::Log},
    {"log10", 1, O::Log10},
    {"sqrt", 1, O::Sqrt},
    {"abs", 1, O::Abs},
    {"sin", 1, O::Sin},
    {"cos", 1, O::Cos},
    {"tan", 1, O::Tan},
    {"asin", 1, O::Asin},
    {"acos", 1, O::Acos},
    {"atan", 1, O::Atan},
    {"atan2", 2, O::Atan2},
    {"sinh", 1, O::Sinh},
    {"cosh", 1, O::Cosh},
    {"tanh", 1, O::Tanh},
    {"erf", 1, O::Erf},
    {"erfc", 1, O::Erfc},
    {"gamma", 1, O::Gamma},
    {"lgamma", 1, O::Lgamma},
    {"min", 2, O::Min},
    {"max", 2, O::Max},
    {"pow", 2, O::Pow},
    {"gauss", 4, std::nullopt, Peak::Gauss},
    {"lorentz", 4, std::nullopt, Peak::Lorentz},
    {"pvoigt", 5, std::nullopt, Peak::PVoigt},
    {"voigt", 5, std::nullopt, Peak::Voigt},
};

const Function *FunctionNamed(std::string_view name) {
  for (const Function &f : functions)
    if (f.name == name) return &f;
  return nullptr;
}

// The cast to unsigned char keeps isalpha and isalnum defined for bytes above 127.
bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Thrown at the first fault; caught by ParseFormula.
struct Fault {
  std::string text;
};

class CParser {
 public:
  // Names go into out.names and nodes into out.graph, so out must outlive the parser.
  CParser(std::string_view text, FormulaParse &out) : text(text), out(out), g(out.graph) {}

  int Formula() {
    Skip();
    if (at == text.size()) throw Fault{"the formula is empty"};
    const int root = Sum();
    // Text left after a whole Sum is an error, with its own message for a stray ')'.
    if (at < text.size()) Fail(text[at] == ')' ? "unexpected ')'" : "an operator expected");
    return root;
  }

  bool sawX = false;

 private:
  [[noreturn]] void Fail(const std::string &what) const {
    // Columns count from 1: a fault at at = 0 reports column 1.
    throw Fault{"column " + std::to_string(at + 1) + ": " + what};
  }

  void Skip() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }

  // Matches the token exactly and skips the whitespace after it, so at always rests on the start
  // of the next token.
  bool Take(std::string_view token) {
    if (text.substr(at, token.size()) != token) return false;
    at += token.size();
    Skip();
    return true;
  }

  void Expect(char c) {
    if (!Take(std::string_view(&c, 1))) Fail(std::string("'") + c + "' expected");
  }

  void Enter() {
    // depth counts open parentheses and calls, the only places the descent recurses, so deep
    // nesting fails here instead of overflowing the stack.
    if (++depth > kFormulaMaxDepth) Fail("nested too deeply");
  }

  // Left-associative: a − b − c is read as (a − b) − c.
  int Sum() {
    int left = Product();
    for (;;) {
      if (Take("+"))
        left = g.Make(O::Add, left, Product());
      else if (Take("-"))
        left = g.Make(O::Sub, left, Product());
      else
        return left;
    }
  }

  int Product() {
    int left = Unary();
    for (;;) {
      // "**" is a power, read by Power.
      if (text.substr(at, 2) != "**" && Take("*"))
        left = g.Make(O::Mul, left, Unary());
      else if (Take("/"))
        left = g.Make(O::Div, left, Unary());
      else
        return left;
    }
  }

  // A run of signs, read in a loop so that it needs no stack: true when
  // they make a minus.
  bool TakeSigns() {
    bool negative = false;
    for (;;) {
      // Each minus toggles the sign: "--x" and "-+-x" are positive.
      if (Take("-"))
        negative = !negative;
      else if (!Take("+"))
        return negative;
    }
  }

  // Signs bind less tightly than powers: -x^2 is −(x²).
  int Unary() {
    const bool negative = TakeSigns();
    // For -x^2 the sign is read first, Power reads x^2, and the result is negated.
    const int value = Power();
    return negative ? g.Make(O::Neg, value) : value;
  }

  // Powers group from the right: a^b^c is a^(b^c). The exponent may carry
  // signs (2^-x).
  int Power() {
    // Operands are collected in a loop instead of by recursion, so a long chain of powers needs no
    // stack depth.
    std::vector<int> operands{Primary()};
    std::vector<bool> negated{false};
    while (Take("^") || Take("**")) {
      negated.push_back(TakeSigns());
      operands.push_back(Primary());
    }
    int value = operands.back();
    if (negated.back()) value = g.Make(O::Neg, value);
    // Folds from the right: 2^-3^x has operands {2, 3, x} and negated {false, true, false}, giving
    // 2^(−(3^x)).
    for (std::size_t k = operands.size() - 1; k-- > 0;) {
      value = g.Make(O::Pow, operands[k], value);
      if (negated[k]) value = g.Make(O::Neg, value);
    }
    return value;
  }

  int Primary() {
    if (at == text.size()) Fail("a number, a name or '(' expected");
    const char c = text[at];
    if (c == '(') {
      Enter();
      Take("(");
      const int value = Sum();
      Expect(')');
      --depth;
      return value;
    }
    // A leading '.' is a number, as in .5.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number();
    if (IdentifierStart(c)) return Name();
    Fail("a number, a name or '(' expected");
  }

  int Number() {
    double value = 0;
    const char *begin = text.data() + at;
    // from_chars reads decimal and exponent forms such as 1e5; a sign is never reached here, as
    // signs are taken by TakeSigns.
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument || end == begin) Fail("a number expected");
    // Out of range: from_chars leaves value alone; the number overflows to
    // infinity or underflows to 0 as a data file's would.
    if (ec == std::errc::result_out_of_range)
      value = std::strtod(std::string(begin, end).c_str(), nullptr);
    // end lies past the digits even when out of range, so at advances over the whole number.
    at += static_cast<std::size_t>(end - begin);
    Skip();
    return g.Constant(value);
  }

  int Name() {
    const std::size_t start = at;
    while (at < text.size() && IdentifierPart(text[at])) ++at;
    const std::string name(text.substr(start, at - start));
    Skip();
    const bool call = at < text.size() && text[at] == '(';
    const Function *f = FunctionNamed(name);
    if (call) {
      if (!f) {
        // at goes back to the name's start so that the column points at the name.
        at = start;
        Fail("unknown function '" + name + "'");
      }
      return Call(*f, start);
    }
    if (f) Fail("'" + name + "' is a function: '(' expected");
    // x, pi and e are checked before parameters, so none of them can become a parameter.
    if (name == "x") {
      sawX = true;
      return g.X();
    }
    if (name == "pi") return g.Constant(pi);
    if (name == "e") return g.Constant(e);
    auto it = std::find(out.names.begin(), out.names.end(), name);
    if (it == out.names.end()) {
      // The limit is checked only when a new name would be added.
      if (static_cast<int>(out.names.size()) >= Cpelkolib::maxParm)
        Fail("more than " + std::to_string(Cpelkolib::maxParm) + " parameters");
      out.names.push_back(name);
      it = out.names.end() - 1;
    }
    // A parameter's index is its position in names: in a*exp(b*x)+a, a is 0 and b is 1.
    return g.Parm(static_cast<int>(it - out.names.begin()));
  }

  int Call(const Function &f, std::size_t start) {
    Enter();
    Take("(");
    std::vector<int> args;
    // An empty argument list is read and then fails the count check below.
    if (!Take(")")) {
      do args.push_back(Sum());
      while (Take(","));
      Expect(')');
    }
    --depth;
    if (static_cast<int>(args.size()) != f.args) {
      at = start;
      Fail("'" + std::string(f.name) + "' takes " + std::to_string(f.args) +
           (f.args == 1 ? " argument" : " arguments"));
    }
    // Table operations take one or two arguments; a one-argument operation gets −1 as its second.
    if (f.op) return g.Make(*f.op, args[0], f.args > 1 ? args[1] : -1);
    return PeakOf(f.peak, args);
  }

  // area × a unit-area profile of the offset from the centre, as the
  // Peaks type defines them.
  int PeakOf(Peak peak, const std::vector<int> &a) {
    // Arguments are position, area, centre, width and, for the five-argument peaks, a fifth value;
    // u is the offset from the centre.
    const int u = g.Make(O::Sub, a[0], a[2]);
    switch (peak) {
      case Peak::Gauss:
        return g.Make(O::Mul, a[1], GaussProfile(u, a[3]));
      case Peak::Lorentz:
        return g.Make(O::Mul, a[1], LorentzProfile(u, a[3]));
      case Peak::PVoigt: {
        const int eta = a[4];
        // η·L + (1 − η)·G, both with the width a[3].
        const int mix =
            g.Make(O::Add, g.Make(O::Mul, eta, LorentzProfile(u, a[3])),
                   g.Make(O::Mul, g.Make(O::Sub, g.Constant(1), eta), GaussProfile(u, a[3])));
        return g.Make(O::Mul, a[1], mix);
      }
      case Peak::Voigt:
        break;
    }
    return g.Make(O::Mul, a[1], g.Make(O::Voigt, u, a[3], a[4]));
  }

  // √(4 ln 2/π)/w · exp(−4 ln 2·(u/w)²)
  int GaussProfile(int u, int w) {
    const int t = g.Make(O::Div, u, w);
    const int bell =
        g.Make(O::Exp, g.Make(O::Neg, g.Make(O::Mul, g.Constant(fourLn2), g.Make(O::Mul, t, t))));
    return g.Make(O::Mul, g.Make(O::Div, g.Constant(gaussNorm), w), bell);
  }

  // (w/2)/π / (u² + (w/2)²)
  int LorentzProfile(int u, int w) {
    // Half the full width, used both as the numerator and squared in the denominator.
    const int half = g.Make(O::Mul, g.Constant(0.5), w);
    const int den = g.Make(O::Add, g.Make(O::Mul, u, u), g.Make(O::Mul, half, half));
    return g.Make(O::Div, g.Make(O::Mul, g.Constant(invPi), half), den);
  }

  std::string_view text;
  FormulaParse &out;
  CFormulaGraph &g;
  std::size_t at = 0;
  int depth = 0;
};

}  // namespace

FormulaParse ParseFormula(std::string_view text) {
  FormulaParse out;
  // The length is checked before any parsing, bounding the work done on one text.
  if (text.size() > kFormulaMaxLength) {
    out.error = "the formula is longer than " + std::to_string(kFormulaMaxLength) + " characters";
    return out;
  }
  CParser parser(text, out);
  try {
    out.root = parser.Formula();
    // A formula that parses but never mentions x is rejected.
    if (!parser.sawX) out.error = "no x in the formula";
  } catch (const Fault &fault) {
    out.error = fault.text;
  }
  // On any fault root becomes −1 and names are cleared; nodes made before the fault stay in the
  // graph.
  if (!out.error.empty()) {
    out.root = -1;
    out.names.clear();
  }
  return out;
}
