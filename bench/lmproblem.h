// The reference problems of the Levenberg-Marquardt benchmark in the
// engine's model forms: the NIST StRD problems the built-in models express,
// from each start vector, and the synthetic problems.
#pragma once

#include <string>
#include <vector>

class Cfit;
class Cpelkolib;

struct CLMBenchProblem {
  std::string id;
  const char *type = nullptr;  // engine model type
  std::vector<double> x, y;
  std::vector<double> start;      // engine parameters
  std::vector<int> fixed;         // per parameter slot
  std::vector<double> certified;  // engine parameters at the reference optimum; empty when unknown
  std::vector<double> certSd;     // their standard errors; empty when not certified
};

// NAME/startK for every problem of StrdNames() and both start vectors.
std::vector<CLMBenchProblem> NistProblems(const std::string &dir);
// Every problem of dir/synthetic.json: its data file, or for a set too large
// to keep, the set made by MakeSyntheticSet.
std::vector<CLMBenchProblem> SyntheticProblems(const std::string &dir);

// A new fit of the problem's type in lib with its data and start vector.
Cfit *MakeFit(Cpelkolib &lib, const CLMBenchProblem &problem);
// Puts the start vector back into a fit made by MakeFit.
void ResetFit(Cfit &fit, const CLMBenchProblem &problem);

// The fewest significant digits agreeing with cert over the free slots.
double FewestDigits(const CLMBenchProblem &problem, const std::vector<double> &est,
                    const std::vector<double> &cert);
