#include "document/runrecords.h"

#include <cstring>
#include <initializer_list>

#include "pelko/pelkolib.h"

namespace {

// FNV-1a over 64-bit words: every bit of a value counts.
class StateHash {
 public:
  void Add(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
  }
  void Add(uint64_t word) { hash = (hash ^ word) * 0x100000001b3ull; }
  uint64_t Value() const { return hash; }

 private:
  uint64_t hash = 0xcbf29ce484222325ull;
};

// The fit as a run leaves it: parameters with their fixed flags, points,
// weights and range. The settings of the minimisers do not count.
uint64_t StateOf(Cfit &fit) {
  StateHash h;
  const int nExp = fit.GetnExp(), nParm = fit.GetnParm(), nData = fit.GetnData();
  for (int n : {nExp, nParm, nData, fit.GetWeights()}) h.Add(static_cast<uint64_t>(n));
  for (int t = 0; t < nExp; ++t) {
    for (int j = 0; j < nParm; ++j) {
      double value = 0, grad = 0;
      int fixed = 0;
      fit.GetParm(t, j, &value, &grad, &fixed);
      h.Add(value);
      h.Add(static_cast<uint64_t>(fixed));
    }
  }
  for (int k = 0; k < nData; ++k)
    for (const double *column : {fit.x, fit.y, fit.e1, fit.e2}) h.Add(column[k]);
  double lo = 0, hi = 0;
  fit.GetRange(&lo, &hi);
  h.Add(lo);
  h.Add(hi);
  return h.Value();
}

}  // namespace

void RunRecords::Set(Cfit &fit, const LastRun &run) { runs[fit.name] = {run, StateOf(fit)}; }

std::optional<LastRun> RunRecords::Get(Cfit &fit) const {
  const auto found = runs.find(fit.name);
  if (found == runs.end() || found->second.state != StateOf(fit)) return std::nullopt;
  return found->second.run;
}

void RunRecords::Forget(const std::string &fit) { runs.erase(fit); }

void RunRecords::Clear() { runs.clear(); }
