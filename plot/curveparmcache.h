// Copies of the fits' parameters that a view keeps from one paint to the
// next. Its curves are evaluated from a copy, never under a fit's lock, and
// a paint never waits for the lock: a run may hold it for long (annealing
// holds it for a whole sweep), and then the paint draws the copy it took
// last.
#pragma once

#include <map>
#include <vector>

class Cfit;
class Cpelkolib;

class CurveParmCache {
 public:
  // The parameters of fit's complete terms: copied now when its lock is
  // free, else the copy kept while it has the fit's shape; null when there
  // is none.
  const std::vector<double> *For(Cfit &fit);
  // Forgets the fits that lib no longer holds.
  void KeepOnly(Cpelkolib &lib);

 private:
  std::map<const Cfit *, std::vector<double>> copies;
};

// The parameters of fit's complete terms, term-major; the caller holds the
// fit's lock while a run may be active.
std::vector<double> CopyTermParms(Cfit &fit);
