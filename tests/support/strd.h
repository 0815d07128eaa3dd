// The NIST StRD nonlinear-regression problems that the built-in models
// express, read from their .dat files and mapped onto the models' parameters.
#pragma once

#include <string>
#include <vector>

// How one engine parameter slot is made from the NIST parameters: factor
// times parameter `nist`, or the fixed value `value` when nist is -1.
struct CStrdSlot {
  int nist;
  double factor;
  double value;
};

struct CStrdProblem {
  std::string name;
  const char *type = nullptr;    // engine model type
  std::vector<CStrdSlot> slots;  // engine parameter vector, term-major
  std::vector<double> x, y;
  std::vector<std::vector<double>> start;  // NIST start vectors
  std::vector<double> certified;           // NIST parameters
  std::vector<double> certSd;              // their certified standard deviations
  double certRss = 0;
};

// The names of the problems the built-in models express.
const std::vector<std::string> &StrdNames();

// Reads dir/NAME.dat; false when the file is missing or malformed.
bool LoadStrd(const std::string &dir, const std::string &name, CStrdProblem &problem);

// The engine parameters for NIST parameters b.
std::vector<double> StrdToEngine(const CStrdProblem &problem, const std::vector<double> &b);
// The NIST parameters for engine values e (parameters or standard errors,
// taken by magnitude when `magnitude`).
std::vector<double> StrdFromEngine(const CStrdProblem &problem, const std::vector<double> &e,
                                   bool magnitude);

// Significant digits of est agreeing with cert, -log10 of the relative
// error, in [0, 11] (11 is the precision of the certified values).
double AgreeingDigits(double est, double cert);
