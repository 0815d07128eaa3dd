// How each fit's last run ended: the method it ran with ("lm", "cg", "sa")
// and the minimiser's result (one of the engine's kFit codes), which the
// Results window and the report show and the document file keeps. A record
// speaks for the fit only as the run left it: once the fit's parameters,
// fixed flags, data, weights or range change, it is no longer given out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class Cfit;

struct LastRun {
  std::string method;
  int32_t result = 0;
  bool operator==(const LastRun &) const = default;
};

class RunRecords {
 public:
  // The run just ended on the fit as it now stands.
  void Set(Cfit &fit, const LastRun &run);
  // None when the fit was not run, or changed since.
  std::optional<LastRun> Get(Cfit &fit) const;
  void Forget(const std::string &fit);
  void Clear();

 private:
  struct Entry {
    LastRun run;
    uint64_t state;  // what the fit held at the end of the run, hashed
  };
  std::map<std::string, Entry, std::less<>> runs;
};
