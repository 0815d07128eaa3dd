// How one draw takes the parameters of the fits while a run may write
// them: a view's repaint from the copies its cache keeps, never waiting for
// a fit's lock, any other draw under each fit's lock.
#pragma once

#include <mutex>
#include <vector>

class Cfit;
class Cpelkolib;
class CurveParmCache;

class FitParmSource {
 public:
  // curves: the view's cache, or null for a draw that may wait.
  explicit FitParmSource(CurveParmCache *curves) : curves(curves) {}

  // Takes guard's fit lock: output waits for it, a view only tries it so
  // that the window never waits for a run; false when not taken.
  bool LockFit(std::unique_lock<std::recursive_mutex> &guard) const;
  // Copies into parms the parameters to evaluate fit's terms with and
  // returns how many complete terms they hold; 0 when there are none to
  // draw with now. guard holds the fit's lock on return when the terms may
  // not be evaluated beside a run.
  int TermParms(Cfit &fit, std::vector<double> &parms,
                std::unique_lock<std::recursive_mutex> &guard);
  // Forgets the copies of fits that lib no longer holds.
  void KeepOnly(Cpelkolib &lib);

 private:
  CurveParmCache *curves;
};
