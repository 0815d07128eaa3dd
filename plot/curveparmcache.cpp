#include "plot/curveparmcache.h"

#include <algorithm>
#include <mutex>

#include "pelko/pelkolib.h"

std::vector<double> CopyTermParms(Cfit &fit) {
  return std::vector<double>(fit.parm, fit.parm + fit.GetnExp() * fit.GetnParm());
}

const std::vector<double> *CurveParmCache::For(Cfit &fit) {
  std::unique_lock<std::recursive_mutex> guard(fit.lock, std::try_to_lock);
  if (guard.owns_lock()) {
    std::vector<double> &copy = copies[&fit];
    copy = CopyTermParms(fit);
    return &copy;
  }
  // Runs change values, never the number of terms; a copy of another shape
  // belongs to a fit that was here before.
  const auto kept = copies.find(&fit);
  if (kept == copies.end() ||
      kept->second.size() != static_cast<size_t>(fit.GetnExp()) * fit.GetnParm())
    return nullptr;
  return &kept->second;
}

void CurveParmCache::KeepOnly(Cpelkolib &lib) {
  std::erase_if(copies, [&lib](const auto &entry) {
    for (int i = 0; i < lib.GetnFit(); ++i)
      if (lib.GetFit(i) == entry.first) return false;
    return true;
  });
}
