#include "plot/fitparmsource.h"

#include "pelko/pelkolib.h"
#include "plot/curveparmcache.h"

bool FitParmSource::LockFit(std::unique_lock<std::recursive_mutex> &guard) const {
  if (!curves) {
    guard.lock();
    return true;
  }
  return guard.try_lock();
}

// One parameter set for everything drawn of a fit's model while a run may
// write them, copied under the lock so that the run never waits for the
// model. The copy is this draw's own: FuncTerm takes its parameters
// writable.
int FitParmSource::TermParms(Cfit &fit, std::vector<double> &parms,
                             std::unique_lock<std::recursive_mutex> &guard) {
  const bool beside = fit.TermsThreadSafe();
  if (curves && beside) {
    const std::vector<double> *kept = curves->For(fit);
    if (!kept) return 0;
    parms = *kept;
  } else {
    // Terms that may not run beside a run's are evaluated under the lock.
    if (!LockFit(guard)) return 0;
    parms = CopyTermParms(fit);
    if (beside) guard.unlock();
  }
  const int nParm = fit.GetnParm();
  return nParm > 0 ? static_cast<int>(parms.size()) / nParm : 0;
}

void FitParmSource::KeepOnly(Cpelkolib &lib) {
  if (curves) curves->KeepOnly(lib);
}
