/*
 * Reads NIST StRD problems and maps their parameters onto the engine's. A table gives each
 * supported problem an engine model type and one slot per engine parameter, naming the NIST
 * parameter that fills it and the factor applied. LoadStrd parses a .dat file into data, two start
 * vectors, certified values, their deviations and the certified residual sum. StrdToEngine and
 * StrdFromEngine convert vectors through the slots, and AgreeingDigits scores an estimate.
 */
#include "tests/support/strd.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

struct CStrdForm {
  const char *name;
  const char *type;
  std::vector<CStrdSlot> slots;
};

const double rootTwoPi = std::sqrt(2 * std::numbers::pi);

// b1*exp(-b2 x) + ... maps onto a*exp(b x) with b = -b2; a constant is a
// term with its rate fixed at 0; the Gaussian's area is height times sqrt(2 pi).
const std::vector<CStrdForm> &Forms() {
  // In MGH17 the slots give the engine [b0, 0, b1, −b3, b2, −b4]: slot 1 is the constant term's
  // rate fixed at 0, and the NIST order is regrouped term by term.
  static const std::vector<CStrdForm> forms = {
      {"Lanczos1",
       "Exponential",
       {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}, {3, -1, 0}, {4, 1, 0}, {5, -1, 0}}},
      {"Lanczos2",
       "Exponential",
       {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}, {3, -1, 0}, {4, 1, 0}, {5, -1, 0}}},
      {"Lanczos3",
       "Exponential",
       {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}, {3, -1, 0}, {4, 1, 0}, {5, -1, 0}}},
      {"DanWood", "Power", {{0, 1, 0}, {1, 1, 0}}},
      {"Eckerle4", "Gauss", {{0, rootTwoPi, 0}, {2, 1, 0}, {1, 1, 0}}},
      {"MGH17",
       "Exponential",
       {{0, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {3, -1, 0}, {2, 1, 0}, {4, -1, 0}}},
  };
  return forms;
}

}  // namespace

const std::vector<std::string> &StrdNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const CStrdForm &f : Forms()) n.push_back(f.name);
    return n;
  }();
  return names;
}

bool LoadStrd(const std::string &dir, const std::string &name, CStrdProblem &problem) {
  const auto form = std::find_if(Forms().begin(), Forms().end(),
                                 [&](const CStrdForm &f) { return name == f.name; });
  std::ifstream in(dir + "/" + name + ".dat");
  // Returns false before touching problem when the name is not in the table or the file cannot be
  // opened.
  if (form == Forms().end() || !in) return false;
  // Reset, so nothing from an earlier load survives.
  problem = CStrdProblem{};
  problem.name = name;
  problem.type = form->type;
  problem.slots = form->slots;
  problem.start.resize(2);

  // Parameter lines "bK = start1 start2 certified sd"; the data follow the
  // line "Data: y x", one "y x" pair per line.
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, second;
    words >> first;
    if (data) {
      std::istringstream pair(line);
      double xv, yv;
      // Data lines give y before x; a line that does not start with two numbers is passed over.
      if (pair >> yv >> xv) {
        problem.x.push_back(xv);
        problem.y.push_back(yv);
      }
    } else if (first == "Data:") {
      data = (words >> second) && second == "y";
    } else if (first == "Residual" && line.find("Sum of Squares:") != std::string::npos) {
      std::istringstream(line.substr(line.find(':') + 1)) >> problem.certRss;
    } else if (first.size() > 1 && first[0] == 'b' && std::isdigit(first[1])) {
      double s1, s2, c, sd;
      if (words >> second >> s1 >> s2 >> c >> sd && second == "=") {
        problem.start[0].push_back(s1);
        problem.start[1].push_back(s2);
        problem.certified.push_back(c);
        problem.certSd.push_back(sd);
      }
    }
  }
  // Highest NIST index used plus one, e.g. 5 for MGH17.
  int nist = 0;
  for (const CStrdSlot &s : problem.slots) nist = std::max(nist, s.nist + 1);
  // A file without data, or with another parameter count, fails.
  return !problem.x.empty() && static_cast<int>(problem.certified.size()) == nist;
}

std::vector<double> StrdToEngine(const CStrdProblem &problem, const std::vector<double> &b) {
  std::vector<double> e;
  for (const CStrdSlot &s : problem.slots) e.push_back(s.nist < 0 ? s.value : s.factor * b[s.nist]);
  return e;
}

std::vector<double> StrdFromEngine(const CStrdProblem &problem, const std::vector<double> &e,
                                   bool magnitude) {
  std::vector<double> b(problem.certified.size());
  for (size_t k = 0; k < problem.slots.size(); ++k) {
    const CStrdSlot &s = problem.slots[k];
    // Dividing by the factor undoes StrdToEngine; magnitude drops the signs that negative factors
    // leave on standard errors.
    if (s.nist >= 0) b[s.nist] = magnitude ? std::abs(e[k] / s.factor) : e[k] / s.factor;
  }
  return b;
}

double AgreeingDigits(double est, double cert) {
  if (est == cert) return 11;
  // E.g. est 1.0001 against cert 1 gives 4 digits; cert 0 with a nonzero est gives an infinite
  // relative error, which is clamped to 0.
  const double digits = -std::log10(std::abs(est - cert) / std::abs(cert));
  return std::isnan(digits) ? 0 : std::clamp(digits, 0.0, 11.0);
}
