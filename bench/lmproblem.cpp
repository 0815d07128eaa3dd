/*
 * Builds the benchmark's reference problems and the fits that run them. NIST problems come from
 * the StRD loader, one per start vector, mapped into engine slots by StrdToEngine. Synthetic
 * problems come from synthetic.json, read with plain string searches; their data come from a
 * two-column file, or are generated when the file is absent. MakeFit fills a fit once, ResetFit
 * restores its start before each timed run, and FewestDigits scores the result.
 */
#include "bench/lmproblem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bench/syntheticset.h"
#include "pelko/pelkolib.h"
#include "tests/support/strd.h"

namespace {

// The numbers of the JSON array that follows "key": in text.
std::vector<double> JsonNumbers(const std::string &text, const std::string &key) {
  std::vector<double> values;
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return values;
  // The array runs from the first '[' after the key to the first ']' after it; if ']' comes first,
  // nothing is returned.
  const size_t open = text.find('[', at), close = text.find(']', at);
  if (open == std::string::npos || close == std::string::npos || open > close) return values;
  const char *p = text.c_str() + open + 1;
  const char *end = text.c_str() + close;
  while (p < end) {
    char *next;
    const double v = std::strtod(p, &next);
    // Separators parse as nothing and are stepped over one character at a time, so [1.5, -2]
    // yields 1.5 and -2.
    if (next == p) {
      ++p;
    } else {
      values.push_back(v);
      p = next;
    }
  }
  return values;
}

// The number after "key": in text; 0 when there is none.
double JsonNumber(const std::string &text, const std::string &key) {
  const size_t at = text.find("\"" + key + "\":");
  // The offset skips the opening quote, the key, the closing quote and the colon: for key n, that
  // is four characters.
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

// The string value of "key": in text.
std::string JsonString(const std::string &text, const std::string &key) {
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  const size_t open = text.find('"', at + key.size() + 3);
  const size_t close = text.find('"', open + 1);
  return open == std::string::npos || close == std::string::npos
             ? std::string()
             : text.substr(open + 1, close - open - 1);
}

bool ReadColumns(const std::string &path, std::vector<double> &x, std::vector<double> &y) {
  std::ifstream in(path);
  double xv, yv;
  while (in >> xv >> yv) {
    x.push_back(xv);
    y.push_back(yv);
  }
  // Returns false for an absent or empty file; reading stops at the first pair that does not
  // parse.
  return !x.empty();
}

}  // namespace

std::vector<CLMBenchProblem> NistProblems(const std::string &dir) {
  std::vector<CLMBenchProblem> problems;
  for (const std::string &name : StrdNames()) {
    CStrdProblem strd;
    if (!LoadStrd(dir, name, strd)) continue;
    for (size_t s = 0; s < strd.start.size(); ++s) {
      CLMBenchProblem p;
      p.id = name + "/start" + std::to_string(s + 1);
      p.type = strd.type;
      p.x = strd.x;
      p.y = strd.y;
      p.start = StrdToEngine(strd, strd.start[s]);
      p.certified = StrdToEngine(strd, strd.certified);
      for (const CStrdSlot &slot : strd.slots) {
        // Slots with no NIST parameter (negative index) are fixed, with standard error 0. Other
        // slots scale by the factor's magnitude, so factor -2 and 0.1 give 0.2.
        p.fixed.push_back(slot.nist < 0);
        p.certSd.push_back(slot.nist < 0 ? 0 : std::abs(slot.factor) * strd.certSd[slot.nist]);
      }
      problems.push_back(std::move(p));
    }
  }
  return problems;
}

std::vector<CLMBenchProblem> SyntheticProblems(const std::string &dir) {
  std::ifstream in(dir + "/synthetic.json");
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<CLMBenchProblem> problems;
  // One object per problem, from its "id" to the next.
  for (size_t at = json.find("\"id\":"); at != std::string::npos;) {
    const size_t next = json.find("\"id\":", at + 1);
    const std::string object = json.substr(at, next == std::string::npos ? next : next - at);
    at = next;
    CLMBenchProblem p;
    p.id = JsonString(object, "id");
    const std::string model = JsonString(object, "model");
    p.start = JsonNumbers(object, "start");
    p.certified = JsonNumbers(object, "certified");
    if (model == "gauss3area") {
      p.type = "Gauss";
    } else if (model == "exp3") {
      // a*exp(-b x): the engine's rate is -b.
      p.type = "Exponential";
      // Negates indices 1, 3, 5 and so on: start {10, 0.5, 4, 0.2} becomes {10, -0.5, 4, -0.2}.
      for (size_t k = 1; k < p.start.size(); k += 2) p.start[k] = -p.start[k];
      for (size_t k = 1; k < p.certified.size(); k += 2) p.certified[k] = -p.certified[k];
    } else {
      continue;
    }
    // A problem is skipped unless start is nonempty and as long as certified.
    if (p.start.empty() || p.start.size() != p.certified.size()) continue;
    if (!ReadColumns(dir + "/" + JsonString(object, "file"), p.x, p.y)) {
      // Not kept in the repository: made here, up to 100,000 points.
      const int n = static_cast<int>(JsonNumber(object, "n"));
      if (n > 100000) continue;
      CSyntheticSet set = MakeSyntheticSet(model, n);
      if (set.x.empty()) continue;
      p.x = std::move(set.x);
      p.y = std::move(set.y);
      // Data made with other noise than the published set has no certified optimum, so certified
      // is emptied.
      if (!set.asPublished) {
        p.id += "-ownnoise";
        p.certified.clear();
      }
    }
    p.fixed.assign(p.start.size(), 0);
    problems.push_back(std::move(p));
  }
  return problems;
}

Cfit *MakeFit(Cpelkolib &lib, const CLMBenchProblem &problem) {
  Cfit *fit = lib.AddFit(problem.id.c_str(), problem.type);
  if (!fit) return nullptr;
  for (size_t j = 0; j < problem.x.size(); ++j) fit->AddData(problem.x[j], problem.y[j]);
  for (size_t k = 0; k < problem.start.size(); ++k)
    fit->AddParm(problem.start[k], problem.fixed[k]);
  return fit;
}

void ResetFit(Cfit &fit, const CLMBenchProblem &problem) {
  const int p = fit.GetnParm();
  // Flat index k is term k / p, parameter k % p: with p 3, k 7 is term 2, parameter 1. The fixed
  // flags are restored too.
  for (size_t k = 0; k < problem.start.size(); ++k)
    fit.UpdateParm(static_cast<int>(k) / p, static_cast<int>(k) % p, problem.start[k],
                   problem.fixed[k]);
}

double FewestDigits(const CLMBenchProblem &problem, const std::vector<double> &est,
                    const std::vector<double> &cert) {
  // 11 is the ceiling: when no free slot is compared, the result stays 11.
  double digits = 11;
  for (size_t k = 0; k < cert.size(); ++k)
    if (!problem.fixed[k]) digits = std::min(digits, AgreeingDigits(est[k], cert[k]));
  return digits;
}
