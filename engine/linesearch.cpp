// The line search of CGFit: bracketing by golden magnification and
// parabolic extrapolation, then golden-section search.
#include "engine/linesearch.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

// The line search clamps through the protected Limit of its fit.
struct CfitAccess {
  static void Limit(Cfit &fit) { fit.Limit(); }
};

namespace {

// Spots a line search that has come back to a state it was in before: its
// steps are deterministic, so it would go round that cycle for ever. Brent's
// method: one saved state, refreshed at steps 1, 2, 4, 8, …, catches a cycle
// of any length.
template <int N>
class CycleWatch {
 public:
  bool Repeats(const double (&state)[N]) {
    if (saved_ && std::memcmp(state, last_, sizeof last_) == 0) return true;
    if (++steps_ >= window_) {
      std::memcpy(last_, state, sizeof last_);
      saved_ = true;
      steps_ = 0;
      window_ *= 2;
    }
    return false;
  }

 private:
  double last_[N] = {};
  bool saved_ = false;
  long long steps_ = 0, window_ = 1;
};

// A finite error beats any other; a lower error beats a higher one.
bool Better(double e, double best) { return e < best || (std::isnan(best) && !std::isnan(e)); }

// Moves the free parameters to the point t of the line and clamps them.
void MoveOnLine(Cfit &fit, double t) {
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  const int n = fit.nExp * fit.nParm;
  for (int k = 0; k < n; ++k)
    if (!fit.fix[k]) fit.parm[k] = t * fit.dparm[k] + fit.lineStart[k];
  CfitAccess::Limit(fit);
}

// How far a first step that left the model's domain is taken back.
constexpr double kPullBack = 0.1;

// A gain below this part of the error is lost in its rounding.
constexpr double kNoticeableGain = 1e-9;

bool FreeParmsFinite(const Cfit &fit) {
  const int n = fit.nExp * fit.nParm;
  for (int k = 0; k < n; ++k)
    if (!fit.fix[k] && !std::isfinite(fit.parm[k])) return false;
  return true;
}

}  // namespace

void CLineBest::See(double at, double e) {
  if (!seen) origin = e;
  if (!seen || Better(e, f)) {
    t = at;
    f = e;
  }
  seen = true;
}

void SetLineStart(Cfit &fit) {
  const int n = fit.nExp * fit.nParm;
  for (int k = 0; k < n; ++k) fit.lineStart[k] = fit.parm[k];
}

double LineError(Cfit &fit, double t, CLineBest *best) {
  // A stopped run evaluates nothing more: on large data one evaluation
  // takes long, and the run ends at the best point it has seen.
  if (fit.stop) return std::numeric_limits<double>::quiet_NaN();
  MoveOnLine(fit, t);
  const double e = fit.Error();
  if (best) best->See(t, e);
  return e;
}

namespace {

// Golden magnification of each new bracketing step.
const double gold = 1 + (std::sqrt(5.0) - 1) / 2;

// The points one bracketing evaluates, all seen by one CLineBest.
struct LineProbe {
  Cfit &fit;
  CLineBest &seen;

  // False, evaluating nothing, at a point that is not finite (a step has
  // overflowed).
  bool At(double t, double &ft) {
    if (!std::isfinite(t)) return false;
    ft = LineError(fit, t, &seen);
    return true;
  }
};

// The first triple from f[0] at a[0] and the step a[1]: the lower of the
// two first, then a golden step beyond. False where no progress is
// possible: the direction moves no free parameter, or a step overflowed.
bool FirstTriple(LineProbe &probe, double a[3], double f[3], CFirstStep &step) {
  Cfit &fit = probe.fit;
  const int n = fit.nExp * fit.nParm;
  bool moves = false;
  for (int k = 0; k < n && !moves; ++k) moves = !fit.fix[k] && fit.dparm[k] != 0;
  if (!moves || !probe.At(a[1], f[1])) return false;
  // An error that is not a number where every parameter is finite means the
  // step left the model's domain (a peak width clamped to 0): the first step
  // comes back toward the origin until it lands inside.
  while (std::isnan(f[1]) && !std::isnan(f[0]) && !fit.stop && FreeParmsFinite(fit)) {
    a[1] = a[0] + kPullBack * (a[1] - a[0]);
    step.pulledBack = true;
    if (!probe.At(a[1], f[1])) return false;
  }
  step.t = a[1];
  step.f = f[1];
  if (f[1] > f[0]) {
    std::swap(a[0], a[1]);
    std::swap(f[0], f[1]);
  }
  a[2] = a[1] + (a[1] - a[0]) * gold;
  return probe.At(a[2], f[2]);
}

// Goes downhill from the triple by parabolic extrapolation and golden
// steps until the middle point is the lowest, and leaves that bracket in
// a and f, its ends in order. False, leaving a and f alone, where no
// progress is possible: a step overflowed, or the search came back to an
// earlier state.
bool Widen(LineProbe &probe, double a[3], double f[3]) {
  Cfit &fit = probe.fit;
  double ax = a[0], bx = a[1], cx = a[2];
  double fa = f[0], fb = f[1], fc = f[2];
  CycleWatch<3> watch;
  // The body runs once even when the first triple already brackets.
  for (bool more = !fit.stop; more;) {
    double r = (bx - ax) * (fb - fc);
    double q = (bx - cx) * (fb - fa);
    double d = r - q;
    if (d == 0) d = 1e-32;
    double u = bx - 0.5 * ((bx - ax) * r - (bx - cx) * q) / d;
    const double ulim = cx + 100 * (cx - bx);
    double fu;
    if ((ax - u) * (u - bx) > 0) {
      if (!probe.At(u, fu)) return false;
      if (fu < fb) {
        cx = bx;
        fc = fb;
        bx = u;
        fb = fu;
        break;
      }
      u = cx + gold * (cx - bx);
      if (!probe.At(u, fu)) return false;
    } else if ((bx - u) * (u - cx) > 0) {
      if (!probe.At(u, fu)) return false;
      if (fu < fc) {
        ax = bx;
        fa = fb;
        bx = u;
        fb = fu;
        break;
      }
      u = cx + gold * (cx - bx);
      if (!probe.At(u, fu)) return false;
    } else if ((cx - u) * (u - ulim) > 0) {
      if (!probe.At(u, fu)) return false;
      if (fu < fc) {
        bx = cx;
        cx = u;
        u = cx + gold * (cx - bx);
        fb = fc;
        fc = fu;
        if (!probe.At(u, fu)) return false;
      }
    } else if ((u - ulim) * (ulim - cx) >= 0) {
      u = ulim;
      if (!probe.At(u, fu)) return false;
    } else {
      u = cx + gold * (cx - bx);
      if (!probe.At(u, fu)) return false;
    }
    ax = bx;
    bx = cx;
    cx = u;
    fa = fb;
    fb = fc;
    fc = fu;
    more = !(fc > fb) && !fit.stop;
    if (more && watch.Repeats({ax, bx, cx})) return false;
  }
  if (cx < ax) {
    std::swap(ax, cx);
    std::swap(fa, fc);
  }
  a[0] = ax;
  a[1] = bx;
  a[2] = cx;
  f[0] = fa;
  f[1] = fb;
  f[2] = fc;
  return true;
}

}  // namespace

void Bracket(Cfit &fit, double a[3], double f[3], CLineBest *best, CFirstStep *first) {
  CLineBest own;
  CFirstStep ownStep;
  LineProbe probe{fit, best ? *best : own};
  f[0] = LineError(fit, a[0], &probe.seen);
  if (FirstTriple(probe, a, f, first ? *first : ownStep) && Widen(probe, a, f)) return;
  // No progress is possible: the bracket shrinks to the best point seen on
  // the line.
  const CLineBest &seen = probe.seen;
  a[0] = a[1] = a[2] = seen.seen ? seen.t : a[0];
  f[0] = f[1] = f[2] = seen.seen ? seen.f : f[0];
}

double Golden(Cfit &fit, double lo, double hi, double tol, CLineBest *best) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  const double c = 1 - r;
  double x1 = hi - r * (hi - lo);
  double x2 = lo + r * (hi - lo);
  double f1 = LineError(fit, x1, best);
  double f2 = LineError(fit, x2, best);
  // An interval that can no longer shrink brings the search back to an
  // earlier state; it then ends where it would have ended at that point.
  CycleWatch<4> watch;
  for (;;) {
    const bool done = std::fabs(f2 - f1) < tol || fit.stop || watch.Repeats({lo, hi, x1, x2});
    if (f1 < f2) {
      if (done) return x1;
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = lo + c * (hi - lo);
      f1 = LineError(fit, x1, best);
    } else {
      if (done) return x2;
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = hi - c * (hi - lo);
      f2 = LineError(fit, x2, best);
    }
  }
}

bool MissedMinimum(const CFirstStep &first, double f0, double rate) {
  if (!(rate > 0) || !std::isfinite(first.f) || !(first.f > f0) || first.t == 0) return false;
  const double curvature = (first.f - f0 + rate * first.t) / (first.t * first.t);
  return curvature > 0 && rate * rate / (4 * curvature) > kNoticeableGain * std::fabs(f0);
}

double LineMinimize(Cfit &fit, double step, double tol, bool *mended, CFirstStep *first) {
  SetLineStart(fit);
  CLineBest best;
  double a[3] = {0, step, 0};
  double f[3];
  CFirstStep own;
  CFirstStep &taken = first ? *first : own;
  Bracket(fit, a, f, &best, &taken);
  if (taken.pulledBack && mended) *mended = true;
  const double e = LineError(fit, Golden(fit, a[0], a[2], tol, &best), &best);
  // The search can end above the line's origin (Golden restarts from the
  // bracket's ends and ignores its middle, and at a tie on a plateau it
  // returns at once), and a stop cuts it short: the step then ends at the
  // best point evaluated on the line, the origin when none is lower.
  if (!best.seen || (!fit.stop && !Better(best.origin, e))) return e;
  MoveOnLine(fit, best.t);
  if (mended) *mended = true;
  return best.f;
}
