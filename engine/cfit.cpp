// Cfit: the parameter and data stores, the model sum, the error, its
// gradient and the correlation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <new>

#include "engine/hugepages.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"

namespace {

// The parameter capacity parmCap rises by this many slots at a time, while the arrays behind it
// may be allocated larger (see GrowParm).
constexpr int parmStep = 100;
// The data capacity rises in whole steps of this many points; GrowData adds one step and
// ReserveData rounds up to a multiple.
constexpr int dataStep = 1000;

// The σ of a count y: √y, and 1 below one count, where √y would weigh an
// empty bin without limit.
double CountSigma(double yv) { return yv < 1 ? 1 : std::sqrt(yv); }

// Value-initialised, so every double and int slot starts at zero; nothrow gives null instead of
// throwing, so callers can test and roll back.
template <class T>
T *NewZeroed(int n) {
  return new (std::nothrow) T[n]();
}

// A zero-filled copy of an array with newCap slots, or null.
template <class T>
T *Grown(const T *old, int oldCap, int newCap) {
  // Copies oldCap elements, so newCap must not be below oldCap; the slots past oldCap keep their
  // zeros.
  T *a = NewZeroed<T>(newCap);
  if (a) std::memcpy(a, old, sizeof(T) * oldCap);
  return a;
}

// The data arrays live in malloc'ed memory so that growing them by their
// fixed step is a realloc, which large blocks do without copying; a store
// of a million points would otherwise copy itself a thousand times.
double *NewZeroedData(int n) { return static_cast<double *>(std::calloc(n, sizeof(double))); }

// Grows one data array to newCap slots, zeroing the new ones; on failure
// the array stays as it was.
bool GrowDataArray(double *&a, int oldCap, int newCap) {
  // On failure realloc leaves the old block in place, so returning before the assignment keeps a
  // valid array.
  void *grown = std::realloc(a, sizeof(double) * newCap);
  if (!grown) return false;
  a = static_cast<double *>(grown);
  // Before the new slots are first touched, which is most of the time a
  // large store takes to fill. Growth by the fixed step is too small to
  // hold a huge page and asks nothing.
  AdviseHugePages(a + oldCap, sizeof(double) * (newCap - oldCap));
  // realloc does not clear the added tail; zeroing keeps every slot past the stored points at 0,
  // as calloc did in the constructor.
  std::memset(a + oldCap, 0, sizeof(double) * (newCap - oldCap));
  return true;
}

// Grows the four data arrays from cap to newCap slots. An array grown
// before another failed keeps its larger block; the capacity, and with it
// the store, stays as it was until all four grow.
bool GrowDataArrays(std::initializer_list<double **> arrays, int &cap, int newCap) {
  // Stops at the first failure with cap unchanged; every array is still at least cap long, so the
  // store stays consistent.
  for (double **a : arrays)
    if (!GrowDataArray(*a, cap, newCap)) return false;
  cap = newCap;
  return true;
}

}  // namespace

Cfit::Cfit() {
  parm = NewZeroed<double>(parmCap);
  dparm = NewZeroed<double>(parmCap);
  fix = NewZeroed<int>(parmCap);
  lineStart = NewZeroed<double>(parmCap);
  saveParm = NewZeroed<double>(parmCap);
  scratch = NewZeroed<double>(parmCap);
  x = NewZeroedData(dataCap);
  y = NewZeroedData(dataCap);
  e1 = NewZeroedData(dataCap);
  e2 = NewZeroedData(dataCap);
  // delete[] and free of a null pointer do nothing, so FreeArrays can release a partly made set
  // before bad_alloc is thrown.
  if (!parm || !dparm || !fix || !lineStart || !saveParm || !scratch || !x || !y || !e1 || !e2) {
    FreeArrays();
    throw std::bad_alloc();
  }
  // The name starts empty; Cpelkolib::AddFit copies the fit's name in after creation.
  name[0] = '\0';
}

Cfit::~Cfit() { FreeArrays(); }

// Kept apart from the data arrays because ReallocParm replaces only these six.
void Cfit::FreeParmArrays() {
  delete[] parm;
  delete[] dparm;
  delete[] fix;
  delete[] lineStart;
  delete[] saveParm;
  delete[] scratch;
}

// Parameter arrays come from new[] and data arrays from calloc or realloc, so each is released
// with its matching call.
void Cfit::FreeArrays() {
  FreeParmArrays();
  std::free(x);
  std::free(y);
  std::free(e1);
  std::free(e2);
}

double Cfit::Func(double xv) {
  double f = 0.0;
  // Each term reads its own block of nParm consecutive values: with nParm 3, term 1 uses
  // parm[3..5].
  for (int i = 0; i < nExp; ++i) f += FuncTerm(xv, i, parm + i * nParm);
  return f;
}

void Cfit::DFunc(double xv, double *d) {
  // d must hold nExp*nParm values; each term's partial derivatives land in the block matching its
  // parameters.
  for (int i = 0; i < nExp; ++i) DFuncTerm(xv, i, parm + i * nParm, d + i * nParm);
}

void Cfit::Limit() {
  for (int i = 0; i < nExp; ++i) LimitTermOf(parm + i * nParm, i);
}

// The base model lets no bound widen a limit, so LimitTermOf keeps the model's pulled-back value
// before clamping.
bool Cfit::LimitWidens(const double *, int) { return false; }

double Cfit::Bounded(long long k, double v) const {
  const CSlotBounds &b = slotBounds[static_cast<std::size_t>(k)];
  // A NaN v fails both comparisons and comes back unchanged.
  return v < b.lower ? b.lower : v > b.upper ? b.upper : v;
}

void Cfit::LimitTermOf(double *p, int term) {
  // Without bounds, termBefore is never touched; SetBounds sizes it before anyBounds can become
  // true.
  if (!anyBounds) {
    LimitTerm(p);
    return;
  }
  const long long first = static_cast<long long>(term) * nParm;
  // The term's values before the model's limit, so each free slot can be compared afterwards.
  std::copy(p, p + nParm, termBefore.begin());
  LimitTerm(p);
  for (int j = 0; j < nParm; ++j) {
    // Fixed slots keep whatever the model's limit gave them, neither restored nor clamped.
    if (fix[first + j]) continue;
    const CSlotBounds &b = slotBounds[static_cast<std::size_t>(first + j)];
    const double before = termBefore[j];
    // Where the model pulled a value back to a limit it lets a bound widen,
    // the bound on that side stands in its place.
    if (p[j] != before && LimitWidens(p, j) &&
        (before > p[j] ? b.upper < std::numeric_limits<double>::infinity()
                       : b.lower > -std::numeric_limits<double>::infinity()))
      p[j] = before;
    // Every free slot ends inside its bounds: with bounds [0, 5], a value 7 the model cut to 3 is
    // restored to 7 when the model lets the bound widen, then clamped to 5.
    p[j] = Bounded(first + j, p[j]);
  }
}

double Cfit::Func_i(double xv, int term) { return FuncTerm(xv, term, parm + term * nParm); }

CFitPoints Cfit::UsedPoints() const {
  // Uncompacted, every stored point counts and there is no σ; compacted, the copies from Compact
  // hold only in-range points and, when weighted, their σ.
  if (!compact) return {x, y, nullptr, nData};
  return {usedX.data(), usedY.data(), weights != kWeightsNone ? usedSigma.data() : nullptr,
          static_cast<int>(usedX.size())};
}

double Cfit::SumSquares() {
  const CFitPoints pts = UsedPoints();
  const auto add = [this, &pts](int begin, int end, double *e, double *) {
    for (int j = begin; j < end; ++j) {
      // Weighted, each point adds ((y − F(x))/σ)²; unweighted, the plain squared residual.
      double r = pts.y[j] - Func(pts.x[j]);
      if (pts.sigma) r /= pts.sigma[j];
      *e += r * r;
    }
  };
  // With thread-safe terms the points go to ChunkSum in ranges, each range summed into its own e;
  // otherwise DataVectorSum gets its flag false.
  if (threadSafeTerms) {
    return ChunkSum(pts.n, [&add](int begin, int end) {
      double e = 0.0;
      add(begin, end, &e, nullptr);
      return e;
    });
  }
  double e = 0.0;
  DataVectorSum(pts.n, false, 1, &e, nullptr, 0, add);
  return e;
}

void Cfit::ConstrainTerm(double *, int *) {}

void Cfit::AccumulateGradient(double *d) {
  const int n = nExp * nParm;
  const CFitPoints pts = UsedPoints();
  const auto part = [this, n, &pts](int begin, int end, double *grad, double *scratch) {
    for (int j = begin; j < end; ++j) {
      // Each point adds −2(y − F)/σ² times ∂F/∂p to every slot, the derivative of its squared
      // weighted residual.
      double r2 = 2.0 * (pts.y[j] - Func(pts.x[j]));
      if (pts.sigma) r2 /= pts.sigma[j] * pts.sigma[j];
      // scratch receives all nExp*nParm partial derivatives at this x, so it must be that long.
      DFunc(pts.x[j], scratch);
      for (int k = 0; k < n; ++k) grad[k] -= r2 * scratch[k];
    }
  };
  DataVectorSum(pts.n, threadSafeTerms, n, dparm, d, n, part);
}

void Cfit::ResidualRows(int begin, int end, double *f) {
  const CFitPoints pts = UsedPoints();
  for (int j = begin; j < end; ++j) {
    // The sign is F − y, the reverse of SumSquares; squaring makes the two agree. Row j is written
    // at f[j − begin].
    f[j - begin] = Func(pts.x[j]) - pts.y[j];
    if (pts.sigma) f[j - begin] /= pts.sigma[j];
  }
}

void Cfit::JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld,
                        double *scratch) {
  const CFitPoints pts = UsedPoints();
  for (int j = begin; j < end; ++j) {
    DFunc(pts.x[j], scratch);
    for (int c = 0; c < nCols; ++c) {
      // Column-major with leading dimension ld: row 2, column 1 with ld 10 is jac[12]. Only the
      // columns listed in cols are copied.
      double &cell = jac[(j - begin) + c * ld];
      cell = scratch[cols[c]];
      if (pts.sigma) cell /= pts.sigma[j];
    }
  }
}

double Cfit::Error() {
  ClearUpperVectorState();
  // The error is the weighted sum of squares over the used points.
  return SumSquares();
}

void Cfit::DError() {
  ClearUpperVectorState();
  const int n = nExp * nParm;
  // Cleared first because the gradient is accumulated by adding to it; callers such as CGFit then
  // negate dparm.
  for (int k = 0; k < n; ++k) dparm[k] = 0.0;
  AccumulateGradient(scratch);
}

double Cfit::Correlation() {
  ClearUpperVectorState();
  const CFitPoints pts = UsedPoints();
  const double n = pts.n;
  double s[2] = {0.0, 0.0};  // Σ y, Σ F
  // Two passes: the means first, then the centred sums.
  DataVectorSum(pts.n, threadSafeTerms, 2, s, nullptr, 0,
                [this, &pts](int begin, int end, double *sum, double *) {
                  for (int j = begin; j < end; ++j) {
                    sum[0] += pts.y[j];
                    sum[1] += Func(pts.x[j]);
                  }
                });
  const double my = s[0] / n, mf = s[1] / n;
  double c[3] = {0.0, 0.0, 0.0};  // Syy, Sff, Syf
  DataVectorSum(pts.n, threadSafeTerms, 3, c, nullptr, 0,
                [this, &pts, my, mf](int begin, int end, double *sum, double *) {
                  for (int j = begin; j < end; ++j) {
                    const double dy = pts.y[j] - my, df = Func(pts.x[j]) - mf;
                    sum[0] += dy * dy;
                    sum[1] += df * df;
                    sum[2] += dy * df;
                  }
                });
  // With no points, or with y or F constant over them, numerator and denominator are both 0 and
  // the result is NaN.
  return c[2] / std::sqrt(c[0] * c[1]);
}

int Cfit::GrowParm() {
  // Refuses growth that would overflow int.
  if (parmCap > std::numeric_limits<int>::max() - parmStep) return 0;
  const int newCap = parmCap + parmStep;
  if (newCap > parmSlots) {
    const int doubled = parmSlots > std::numeric_limits<int>::max() / 2
                            ? std::numeric_limits<int>::max()
                            : 2 * parmSlots;
    // With parmSlots and parmCap both 200: newCap 300, doubled 400; if 400 slots fail, 300 are
    // tried, and only when both fail does the store stay at 200.
    if (!ReallocParm(std::max(doubled, newCap)) && (doubled <= newCap || !ReallocParm(newCap)))
      return 0;
  }
  parmCap = newCap;
  return 1;
}

// Moves the six parameter arrays to blocks of `slots` zeroed slots; on
// failure they stay as they were.
bool Cfit::ReallocParm(int slots) {
  // All six copies are made before any old array is freed, so a failure leaves the store
  // untouched.
  double *p = Grown(parm, parmSlots, slots);
  double *d = Grown(dparm, parmSlots, slots);
  int *f = Grown(fix, parmSlots, slots);
  double *l = Grown(lineStart, parmSlots, slots);
  double *s = Grown(saveParm, parmSlots, slots);
  double *sc = Grown(scratch, parmSlots, slots);
  if (!p || !d || !f || !l || !s || !sc) {
    delete[] p;
    delete[] d;
    delete[] f;
    delete[] l;
    delete[] s;
    delete[] sc;
    return false;
  }
  FreeParmArrays();
  parm = p;
  dparm = d;
  fix = f;
  lineStart = l;
  saveParm = s;
  scratch = sc;
  parmSlots = slots;
  return true;
}

int Cfit::AddParm(double value, int fixed) {
  // Room first, doubling, so that a failure changes nothing and adding many
  // values copies the bounds only a few times.
  try {
    if (slotBounds.size() == slotBounds.capacity())
      slotBounds.reserve(std::max<std::size_t>(64, 2 * slotBounds.size()));
  } catch (const std::bad_alloc &) {
    return 0;
  }
  if (nParmTotal >= parmCap && !GrowParm()) return 0;
  // slotBounds stays one entry per stored value; the default entry is what SetBounds treats as
  // unbounded.
  slotBounds.emplace_back();
  parm[nParmTotal] = value;
  fix[nParmTotal] = fixed;
  ++nParmTotal;
  // With P = 0 the remainder is not a number and no term is ever complete.
  if (std::fmod(static_cast<double>(nParmTotal), static_cast<double>(nParm)) == 0.0) {
    ++nExp;
    // With nParm 3, the sixth value makes nExp 2 and ConstrainTerm sees parm[3..5] and their fixed
    // flags.
    ConstrainTerm(parm + (nParmTotal - nParm), fix + (nParmTotal - nParm));
  }
  return 1;
}

void Cfit::GetParm(int term, int index, double *value, double *grad, int *fixed) {
  const long long k = static_cast<long long>(term) * nParm + index;
  // Out of range the outputs are left as they were, so callers initialise them, as StateOf does.
  if (k < 0 || k >= parmCap) return;
  *value = parm[k];
  *grad = dparm[k];
  *fixed = fix[k];
}

void Cfit::UpdateParm(int term, int index, double value, int fixed) {
  const long long k = static_cast<long long>(term) * nParm + index;
  if (k < 0 || k >= parmCap) return;
  parm[k] = value;
  fix[k] = fixed;
  // ConstrainTerm reruns only for a slot inside a complete term; nParm > 0 guards the modulo. With
  // nParm 3, k 4 gives first 3.
  if (nParm > 0 && k < static_cast<long long>(nExp) * nParm) {
    const long long first = k - k % nParm;
    ConstrainTerm(parm + first, fix + first);
  }
}

// Keeps the allocated capacity; counts, bounds and stored values go back to zero.
void Cfit::ClearParm() {
  nExp = 0;
  nParmTotal = 0;
  slotBounds.clear();
  anyBounds = false;
  std::memset(parm, 0, sizeof(double) * parmCap);
  std::memset(dparm, 0, sizeof(double) * parmCap);
  std::memset(fix, 0, sizeof(int) * parmCap);
  std::memset(lineStart, 0, sizeof(double) * parmCap);
  std::memset(saveParm, 0, sizeof(double) * parmCap);
}

int Cfit::GetnParm() { return nParm; }

int Cfit::GetnExp() { return nExp; }

void Cfit::SaveParm() {
  const int n = nExp * nParm;
  // A snapshot of the complete terms' values only; fixed flags and bounds are not part of it.
  for (int k = 0; k < n; ++k) saveParm[k] = parm[k];
}

void Cfit::LoadParm() {
  const int n = nExp * nParm;
  for (int k = 0; k < n; ++k) parm[k] = saveParm[k];
}

int Cfit::SetBounds(int term, int index, double lower, double upper) {
  const long long k = static_cast<long long>(term) * nParm + index;
  // Rejects NaN, inverted pairs and infinities on the wrong side, such as a lower of +inf, so each
  // stored pair can hold a value.
  if (index < 0 || index >= nParm || k < 0 || k >= nParmTotal || std::isnan(lower) ||
      std::isnan(upper) || lower > upper || lower == std::numeric_limits<double>::infinity() ||
      upper == -std::numeric_limits<double>::infinity())
    return 0;
  try {
    // Must happen before anyBounds can turn true, since LimitTermOf copies nParm values into
    // termBefore.
    termBefore.resize(static_cast<std::size_t>(nParm));
  } catch (const std::bad_alloc &) {
    return 0;
  }
  slotBounds[k] = {lower, upper};
  // Recomputed over all slots so that setting the last bound back to the default turns bounded
  // limiting off again.
  anyBounds = std::any_of(slotBounds.begin(), slotBounds.end(),
                          [](const CSlotBounds &b) { return !(b == CSlotBounds{}); });
  return 1;
}

void Cfit::GetBounds(int term, int index, double *lower, double *upper) {
  const long long k = static_cast<long long>(term) * nParm + index;
  if (index < 0 || index >= nParm || k < 0 || k >= nParmTotal) return;
  *lower = slotBounds[k].lower;
  *upper = slotBounds[k].upper;
}

int Cfit::MoveIntoBounds(int term, int index) {
  const long long k = static_cast<long long>(term) * nParm + index;
  if (index < 0 || index >= nParm || k < 0 || k >= nParmTotal || fix[k]) return 0;
  const double inside = Bounded(k, parm[k]);
  // Returns 1 only when a free value moved. Bounded returns NaN unchanged, and NaN != NaN would
  // otherwise count as a move.
  if (inside == parm[k] || std::isnan(parm[k])) return 0;
  parm[k] = inside;
  return 1;
}

void Cfit::MoveAllIntoBounds() {
  if (!anyBounds) return;
  std::lock_guard<std::recursive_mutex> guard(lock);
  const int n = nExp * nParm;
  // Slot k belongs to term k / nParm at index k % nParm: with nParm 3, k 4 is term 1, index 1.
  for (int k = 0; k < n; ++k) MoveIntoBounds(k / nParm, k % nParm);
}

int Cfit::GrowData() {
  // Refuses growth that would overflow int.
  if (dataCap > std::numeric_limits<int>::max() - dataStep) return 0;
  return GrowDataArrays({&x, &y, &e1, &e2}, dataCap, dataCap + dataStep);
}

int Cfit::ReserveData(int count) {
  if (count <= dataCap) return 1;
  // In whole steps, as the store grows point by point.
  const long long slots = (static_cast<long long>(count) + dataStep - 1) / dataStep * dataStep;
  // Rounded up to whole steps: 2500 points become 3000 slots.
  if (slots > std::numeric_limits<int>::max()) return 0;
  return GrowDataArrays({&x, &y, &e1, &e2}, dataCap, static_cast<int>(slots));
}

int Cfit::AddPoints(const double *points, int count) {
  // points holds count records of four values each: x, y, e1, e2. Room is made before anything is
  // stored.
  if (count < 0 || (count > 0 && !points) || count > std::numeric_limits<int>::max() - nData ||
      !ReserveData(nData + count))
    return 0;
  // AddUsedPoints trims its own partial additions on failure, so both stores stay as they were.
  if (compact && !AddUsedPoints(points, count)) return 0;
  for (int k = 0; k < count; ++k) {
    x[nData + k] = points[4 * k];
    y[nData + k] = points[4 * k + 1];
    e1[nData + k] = points[4 * k + 2];
    e2[nData + k] = points[4 * k + 3];
  }
  nData += count;
  return 1;
}

int Cfit::AddData(double xv, double yv) { return AddData(xv, yv, 0.0, 0.0); }

int Cfit::AddData(double xv, double yv, double e1v, double e2v) {
  if (nData >= dataCap && !GrowData()) return 0;
  // The used copies grow before the store, so a failure leaves both unchanged.
  if (compact && !AddUsed(xv, yv, e1v, e2v)) return 0;
  x[nData] = xv;
  y[nData] = yv;
  e1[nData] = e1v;
  e2[nData] = e2v;
  ++nData;
  return 1;
}

void Cfit::GetData(int i, double *xv, double *yv) {
  // Checked against dataCap, not nData: slots past the last point read the zeros kept there.
  if (i < 0 || i >= dataCap) return;
  *xv = x[i];
  *yv = y[i];
}

void Cfit::GetData(int i, double *xv, double *yv, double *e1v, double *e2v) {
  if (i < 0 || i >= dataCap) return;
  *xv = x[i];
  *yv = y[i];
  *e1v = e1[i];
  *e2v = e2[i];
}

void Cfit::ClearData() {
  nData = 0;
  // The copies are emptied directly and compact keeps its value; either way UsedPoints then yields
  // no points.
  usedX.clear();
  usedY.clear();
  usedSigma.clear();
  nNoBar = 0;
  std::memset(x, 0, sizeof(double) * dataCap);
  std::memset(y, 0, sizeof(double) * dataCap);
  std::memset(e1, 0, sizeof(double) * dataCap);
  std::memset(e2, 0, sizeof(double) * dataCap);
}

int Cfit::GetnData() { return nData; }

int Cfit::GetCount() { return count; }

// Only raises the flag; CGFit resets it at its start and checks it between steps.
void Cfit::SetStop() { stop = 1; }

int Cfit::SetWeights(int mode) {
  const int old = weights;
  // Any other mode means none. If the copies cannot be rebuilt for the new mode, the old mode
  // returns and 0 is returned.
  weights = mode == kWeightsBars || mode == kWeightsPoisson ? mode : kWeightsNone;
  if (Compact()) return 1;
  weights = old;
  return 0;
}

int Cfit::GetWeights() { return weights; }

int Cfit::SetRange(double lo, double hi) {
  const double oldLo = rangeLo, oldHi = rangeHi;
  constexpr double inf = std::numeric_limits<double>::infinity();
  // A NaN end means no limit on that side: SetRange(NaN, 5) uses points with x ≤ 5.
  rangeLo = std::isnan(lo) ? -inf : lo;
  rangeHi = std::isnan(hi) ? inf : hi;
  if (Compact()) return 1;
  rangeLo = oldLo;
  rangeHi = oldHi;
  return 0;
}

void Cfit::GetRange(double *lo, double *hi) {
  *lo = rangeLo;
  *hi = rangeHi;
}

bool Cfit::HasRange() const {
  return rangeLo > -std::numeric_limits<double>::infinity() ||
         rangeHi < std::numeric_limits<double>::infinity();
}

// Inclusive at both ends; a NaN x fails both comparisons and is outside any range.
bool Cfit::InRange(double xv) const { return !HasRange() || (rangeLo <= xv && xv <= rangeHi); }

int Cfit::GetnUsed() { return UsedPoints().n; }

// Tests only the range, not the weights.
int Cfit::IsUsed(int i) { return i >= 0 && i < nData && InRange(x[i]); }

double Cfit::GetSigma(int i) {
  if (i < 0 || i >= dataCap) return 0;
  // Bars give half the distance between the ends, e1 4 and e2 6 giving 1; with no weighting the
  // bar half-width still comes back.
  return weights == kWeightsPoisson ? CountSigma(y[i]) : std::fabs(e2[i] - e1[i]) / 2;
}

// Bars whose σ is zero, negative, NaN or infinite; counted only under bar weighting, where CGFit
// refuses to run with any.
int Cfit::GetnNoBar() { return weights == kWeightsBars ? nNoBar : 0; }

// Sums over the points in use then run over copies of them, in data order:
// a loop with a test per point would cost every evaluation.
bool Cfit::Compact() {
  std::vector<double> keptX, keptY, keptSigma;
  // The current copies are set aside and restored on failure, so a mode or range change takes
  // effect whole or not at all.
  usedX.swap(keptX);
  usedY.swap(keptY);
  usedSigma.swap(keptSigma);
  const int keptNoBar = nNoBar;
  const bool keptCompact = compact;
  nNoBar = 0;
  // Copies are needed only for weights or a range; otherwise UsedPoints reads the stores directly
  // and they stay empty.
  compact = weights != kWeightsNone || HasRange();
  bool made = true;
  for (int j = 0; compact && made && j < nData; ++j) made = AddUsed(x[j], y[j], e1[j], e2[j]);
  if (made) return true;
  usedX.swap(keptX);
  usedY.swap(keptY);
  usedSigma.swap(keptSigma);
  nNoBar = keptNoBar;
  compact = keptCompact;
  return false;
}

bool Cfit::AddUsedPoints(const double *points, int count) {
  const std::size_t keptX = usedX.size(), keptY = usedY.size(), keptSigma = usedSigma.size();
  const int keptNoBar = nNoBar;
  for (int k = 0; k < count; ++k) {
    const double *p = points + 4 * static_cast<std::ptrdiff_t>(k);
    if (AddUsed(p[0], p[1], p[2], p[3])) continue;
    // Trims back to the sizes before the batch, so the copies stay in step with the stored points.
    usedX.resize(keptX);
    usedY.resize(keptY);
    usedSigma.resize(keptSigma);
    nNoBar = keptNoBar;
    return false;
  }
  return true;
}

bool Cfit::AddUsed(double xv, double yv, double e1v, double e2v) {
  // Skipping a point outside the range counts as success.
  if (!InRange(xv)) return true;
  const bool weighted = weights != kWeightsNone;
  try {
    for (std::vector<double> *v : {&usedX, &usedY, &usedSigma}) {
      if (v == &usedSigma && !weighted) break;
      // Reserving before any push_back means a bad_alloc changes nothing and the vectors stay the
      // same length; usedSigma is left alone when unweighted.
      if (v->size() == v->capacity()) v->reserve(std::max<size_t>(64, 2 * v->size()));
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  usedX.push_back(xv);
  usedY.push_back(yv);
  if (weighted) {
    const double sigma = weights == kWeightsPoisson ? CountSigma(yv) : std::fabs(e2v - e1v) / 2;
    usedSigma.push_back(sigma);
    // !(sigma > 0) also catches a NaN σ.
    if (weights == kWeightsBars && (!(sigma > 0) || !std::isfinite(sigma))) ++nNoBar;
  }
  return true;
}
