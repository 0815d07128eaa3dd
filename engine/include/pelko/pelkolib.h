// pelkolib: the fit engine. This is the library's one public header; the
// pelko program and plug-in model modules use nothing else of the engine.
#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if defined(PELKOLIB_BUILD)
#define PELKO_EXPORT __attribute__((visibility("default")))
#else
#define PELKO_EXPORT
#endif

// Marks a plug-in module's creator: PELKO_PLUGIN_EXPORT Cfit *PELKO_CreateFit() { ... }
#define PELKO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Results of CGFit, SAFit and LMFit.
inline constexpr int kFitFinished = 0;  // converged; SA: its steps done
inline constexpr int kFitStopped = 1;   // SetStop was called
// The run can go no further. If Error() is then not a finite number, that
// is why; if it is finite, no descent is possible from where the run stands
// (no free parameter or no data, or a gradient or Jacobian that is zero or
// not finite).
inline constexpr int kFitFailed = 2;
// LMFit only: the problem is too large for it (more free parameters than
// it takes on, or work beyond the memory it may use); nothing was changed.
inline constexpr int kFitTooLarge = 3;
// A run weighted by error bars on a fit where points in use have none
// (GetnNoBar); nothing was changed.
inline constexpr int kFitNoErrorBars = 4;
// LMFit only: it took as many steps as it may (SetLMParm) without meeting
// its tolerance; it ends at the last step, which may not be the minimum.
inline constexpr int kFitIterationLimit = 5;

// How the residuals of a fit are weighted (SetWeights).
inline constexpr int kWeightsNone = 0;  // all alike: the error is Σ (F(x_j) − y_j)²
// By the error bars: Σ ((F(x_j) − y_j)/σ_j)², σ_j = |e2_j − e1_j|/2.
inline constexpr int kWeightsBars = 1;
// As counts: the same sum with σ_j = √y_j, and σ_j = 1 where y_j < 1.
inline constexpr int kWeightsPoisson = 2;

// How the standard errors of a fit are scaled (SetErrorScaling).
inline constexpr int kErrorsScaled = 0;  // by the reduced χ²: σ known up to a common factor
// Not scaled: the σ of a weighted fit are true standard deviations.
inline constexpr int kErrorsAbsolute = 1;

// The LM settings of a new fit.
inline constexpr int kLMMaxIterationsDefault = 1000;
inline constexpr double kLMToleranceDefault = 1e-10;

// What GetLMErrorState says of the standard errors of the last LMFit.
inline constexpr int kLMErrorsNone = 0;  // no run, or the fit changed since
inline constexpr int kLMErrorsAvailable = 1;
inline constexpr int kLMErrorsSingular = 2;      // J^T J is singular
inline constexpr int kLMErrorsTooFewPoints = 3;  // no more points than free parameters
inline constexpr int kLMErrorsNotFinite = 4;     // the error or the Jacobian is not finite

// The points the error sums run over: every point in data order, or, with
// weights or a fit range, those in use with their σ (sigma null when
// unweighted).
struct CFitPoints {
  const double *x;
  const double *y;
  const double *sigma;
  int n;
};

// One named fit: data points, a term-major parameter vector of N terms of P
// parameters with a fixed flag per slot, the minimisers' settings and the
// run state shared with the window thread.
class PELKO_EXPORT Cfit {
 public:
  char name[256];
  // Held by a run while it writes parameters, and by anyone who evaluates
  // the model while a run may be active.
  std::recursive_mutex lock;

  int nParm = 0;  // P, set by the model's constructor
  int nExp = 0;   // N, complete terms
  double *parm = nullptr;
  double *dparm = nullptr;  // gradient after DError; CG search direction during a run
  int *fix = nullptr;
  int nParmTotal = 0;
  int parmCap = 100;  // grows by 100, within parmSlots
  double *lineStart = nullptr;
  double *saveParm = nullptr;

  int nData = 0;
  int dataCap = 1000;
  double *x = nullptr;
  double *y = nullptr;
  double *e1 = nullptr;  // error-bar ends, absolute y values; stored only
  double *e2 = nullptr;

  std::atomic<int> count{0};
  std::atomic<int> stop{1};

  double cgInc = 0.1;    // first bracketing step, in units of the direction
  double cgTol = 1e-20;  // tolerance on error differences
  double saVar = 0.1;    // largest change of one parameter in one move
  double saTemp = 1000.0;
  int saTotal = 1000000;  // sweeps per run
  int saCool = 10000;     // sweeps between coolings by 0.9

  Cfit();
  Cfit(const Cfit &) = delete;
  Cfit &operator=(const Cfit &) = delete;

  // The virtual slots, in this order; models supply the *Term operations.
  virtual const char *GetType() = 0;
  virtual const char *GetFormula() = 0;
  virtual double FuncTerm(double x, int term, double *p) = 0;
  virtual double Func(double x);
  virtual void DFuncTerm(double x, int term, double *p, double *d) = 0;

 protected:
  virtual void DFunc(double x, double *d);
  virtual void LimitTerm(double *p) = 0;
  virtual void Limit();

 public:
  virtual ~Cfit();

 protected:
  // Sum of squared residuals and gradient accumulation over all data points,
  // the bodies of Error and DError. The defaults go through Func and DFunc;
  // the built-in models replace them with loops that inline their term.
  virtual double SumSquares();
  virtual void AccumulateGradient(double *scratch);
  // The rows of LMFit's problem: the residuals F(x_j) − y_j of the points
  // begin <= j < end into f[j − begin], and their derivatives by the
  // parameter slots cols[0 … nCols−1] into jac[(j − begin) + c·ld]
  // (column-major); scratch holds N·P doubles. The defaults go through Func
  // and DFunc.
  virtual void ResidualRows(int begin, int end, double *f);
  virtual void JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld,
                            double *scratch);

  // Whether the model's own limit on parameter `index` of the term p is only
  // a default, which a bound on that side may widen (η of a pseudo-Voigt
  // peak). The default: no limit may be widened.
  virtual bool LimitWidens(const double *p, int index);

  // Called by AddParm and UpdateParm on the complete term that a value went
  // to: a model may force values and fixed flags there that no caller, and
  // so no minimiser, can change. The default changes nothing.
  virtual void ConstrainTerm(double *p, int *fixed);

  // The points in use, for the four evaluations above.
  CFitPoints UsedPoints() const;

  // The term operations and the four evaluations of the data above may run on several
  // threads at once over different points: large data is then split over
  // the machine's cores. The built-in models set it; a plug-in may.
  bool threadSafeTerms = false;

 public:
  bool TermsThreadSafe() const { return threadSafeTerms; }
  double Func_i(double x, int term);
  double Error();
  void DError();
  double Correlation();

  int AddParm(double value, int fixed);
  void GetParm(int term, int index, double *value, double *grad, int *fixed);
  void UpdateParm(int term, int index, double value, int fixed);
  void ClearParm();
  int GetnParm();
  int GetnExp();
  void SaveParm();
  void LoadParm();

  // Bounds of a parameter slot: every run keeps a free parameter within
  // lower <= value <= upper; an infinite end is open, as both are when a
  // value is added (AddParm; ClearParm drops them all). A bound narrows the
  // model's own limit, and widens it only where the model allows that
  // (LimitWidens). 1 when taken; 0, with nothing changed, for a slot outside
  // the parameters, an end that is not a number, or lower > upper.
  int SetBounds(int term, int index, double lower, double upper);
  // Leaves lower and upper unchanged for a slot outside the parameters.
  void GetBounds(int term, int index, double *lower, double *upper);
  // Moves a free parameter that lies outside its bounds to the nearer one:
  // 1 when it moved it, else 0.
  int MoveIntoBounds(int term, int index);

  int AddData(double x, double y);
  int AddData(double x, double y, double e1, double e2);
  // Room for count points in all, so that adding up to that many grows the
  // store no more: 1, or 0 when it cannot grow (nothing changes).
  int ReserveData(int count);
  // Appends count points, each given as x, y, e1, e2, in one step: 1, or 0
  // when the store cannot hold them (nothing is added).
  int AddPoints(const double *points, int count);
  void GetData(int i, double *x, double *y);
  void GetData(int i, double *x, double *y, double *e1, double *e2);
  void ClearData();
  int GetnData();

  // Weighting and fit range, per fit; by default neither applies. The
  // error, its gradient, the correlation and every run count only the points
  // in use: those with lo <= x <= hi. An end that is infinite or not a
  // number is open; with both open every point is in use. Setting either
  // returns 1, or 0 when there is no memory for it, leaving both as they were.
  int SetWeights(int mode);  // one of the kWeights values; others count as none
  int GetWeights();
  int SetRange(double lo, double hi);
  void GetRange(double *lo, double *hi);
  int GetnUsed();     // points in use
  int IsUsed(int i);  // 1 when point i is in use
  // σ of point i as the weights take it: √y (1 where y < 1) with Poisson
  // weights, |e2 − e1|/2 otherwise.
  double GetSigma(int i);
  // Points in use whose σ is not a finite number above 0, when weighted by
  // the error bars; 0 otherwise. A run weighted by them refuses such a fit.
  int GetnNoBar();

  int GetCount();
  void SetStop();

  // Each run refuses a weighted fit with points in use that have no error
  // bar: kFitNoErrorBars.
  int CGFit();  // kFitFinished, kFitStopped or kFitFailed
  void SetCGParm(double increment, double tolerance);
  void GetCGParm(double *increment, double *tolerance);

  // kFitFinished, kFitStopped, or kFitFailed when it ends at an error that
  // is not a finite number. Ends at the best parameters it visited.
  int SAFit();
  void SetSAParm(double variation, double temperature, int totalSteps, int coolingSteps);
  void GetSAParm(double *variation, double *temperature, int *totalSteps, int *coolingSteps);

  // kFitFinished, kFitIterationLimit, kFitStopped, kFitFailed or
  // kFitTooLarge.
  int LMFit();
  void SetLMParm(int maxIterations, double tolerance);
  void GetLMParm(int *maxIterations, double *tolerance);
  // kErrorsScaled (a new fit's) or kErrorsAbsolute; others count as scaled.
  void SetErrorScaling(int mode);
  int GetErrorScaling();
  // The uncertainties of the last LMFit, while its parameters, data and
  // error scaling stand: one of the kLMErrors values.
  int GetLMErrorState();
  // A free parameter that the model's limits or its bounds hold where it
  // stands (a step out of its range is clamped back to it, as η = 1 of a
  // pseudo-Voigt peak) is held at its limit: it is left out of the
  // standard errors and correlations like a fixed one, and the others get
  // theirs.
  // -1 when held at a lower limit, 1 at an upper one, else 0; as the
  // uncertainties, of the last LMFit or CalcErrors while their state stands.
  int GetLMAtLimit(int term, int index);
  // 1 and the standard error of a free parameter when available, else 0.
  int GetLMError(int term, int index, double *stdErr);
  // 1 and the correlation coefficient of two free parameters when available, else 0.
  int GetLMCorrelation(int term1, int index1, int term2, int index2, double *r);
  // 1 and the covariance of two free parameters when available, else 0.
  int GetLMCovariance(int term1, int index1, int term2, int index2, double *c);
  // The uncertainties at the current parameters, as LMFit gives them at its
  // end: unless absolute, scaled by the reduced χ² (the error over points
  // in use minus free parameters, those held at a limit not counted). Computed from the Jacobian
  // here unless those of the last LMFit or CalcErrors still stand; returns GetLMErrorState, or
  // kLMErrorsNone when there is nothing to compute them from (no free parameter or point in use, a
  // point without error bar, a problem too large). Takes the lock.
  int CalcErrors();
  // Residual and Jacobian evaluations of the last LMFit.
  void GetLMEvaluations(int *nFunc, int *nJac);

 private:
  // The engine's line search reaches Limit through it.
  friend struct CfitAccess;
  // The Levenberg-Marquardt problem of a fit (lmfit.cpp).
  class CLMFitProblem;

  double *scratch = nullptr;  // DError's per-point derivatives

  // The bounds of each parameter slot, nParmTotal of them, and whether any
  // is set; termBefore holds a term's values while Limit clamps it.
  struct CSlotBounds {
    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
    bool operator==(const CSlotBounds &) const = default;
  };
  std::vector<CSlotBounds> slotBounds;
  bool anyBounds = false;
  std::vector<double> termBefore;
  // The model's limits and the bounds of term `term` on its values p.
  void LimitTermOf(double *p, int term);
  // v held within the bounds of slot k.
  double Bounded(long long k, double v) const;
  // A run starts from free parameters within their bounds.
  void MoveAllIntoBounds();
  // Slots allocated in each parameter array: they double, so that adding
  // many values copies each only a few times.
  int parmSlots = 100;

  void FreeArrays();
  void FreeParmArrays();
  int GrowParm();
  bool ReallocParm(int slots);
  int GrowData();

 public:
  int lmMaxIter = kLMMaxIterationsDefault;  // accepted steps per LM run
  // Relative change of the error or of the scaled parameters that ends it.
  double lmTol = kLMToleranceDefault;

 private:
  // The uncertainties of the last LM run or CalcErrors and the state they
  // belong to; written under the lock.
  int lmState = 0;
  int lmNFunc = 0;
  int lmNJac = 0;
  int lmNData = 0;
  int lmWeights = 0;
  int lmScaling = kErrorsScaled;
  double lmLo = 0, lmHi = 0;
  std::vector<double> lmParm;         // parameters then, N·P slots
  std::vector<int> lmFix;             // fixed flags then
  std::vector<int> lmFree;            // flat index of each parameter in the covariance
  std::vector<double> lmCovar;        // their covariance, row-major
  std::vector<int> lmAtLimit;         // GetLMAtLimit of every slot; empty when unknown
  std::vector<CSlotBounds> lmBounds;  // the bounds then

  int LMSlot(int term, int index);  // position in the covariance, or -1
  std::vector<int> FreeSlots();
  // GetLMAtLimit of every slot: for the free ones whether the model's
  // limits hold their value against a small step down or up, 0 for others.
  std::vector<int> AtLimit(const std::vector<int> &free);
  // Records the uncertainties of the current state: covar of the slots in
  // free when state is kLMErrorsAvailable.
  void KeepErrors(int state, std::vector<int> free, std::vector<double> covar,
                  std::vector<int> atLimit);

  // Weights and range, and the points in use with their σ when either
  // applies (rebuilt when they or the data change).
  int weights = kWeightsNone;
  int errorScaling = kErrorsScaled;
  double rangeLo = -std::numeric_limits<double>::infinity();
  double rangeHi = std::numeric_limits<double>::infinity();
  bool compact = false;
  std::vector<double> usedX, usedY, usedSigma;
  int nNoBar = 0;

  bool HasRange() const;
  bool InRange(double xv) const;
  bool Compact();
  bool AddUsed(double xv, double yv, double e1v, double e2v);
  // AddUsed for count points given as x, y, e1, e2; on failure the points
  // in use are as before.
  bool AddUsedPoints(const double *points, int count);
};

// The built-in models. Each adds only its five term operations (and the
// inlined evaluation loops); the creator makes a new object of the class.
#define PELKO_DECLARE_MODEL(Class)                                                          \
  class PELKO_EXPORT Class final : public Cfit {                                            \
   public:                                                                                  \
    Class();                                                                                \
    static Cfit *Create();                                                                  \
    const char *GetType() override;                                                         \
    const char *GetFormula() override;                                                      \
    double FuncTerm(double x, int term, double *p) override;                                \
    void DFuncTerm(double x, int term, double *p, double *d) override;                      \
                                                                                            \
   protected:                                                                               \
    void LimitTerm(double *p) override;                                                     \
    double SumSquares() override;                                                           \
    void AccumulateGradient(double *scratch) override;                                      \
    void ResidualRows(int begin, int end, double *f) override;                              \
    void JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld, \
                      double *scratch) override;                                            \
    void ConstrainTerm(double *p, int *fixed) override;                                     \
    bool LimitWidens(const double *p, int index) override;                                  \
  };

PELKO_DECLARE_MODEL(Cgauss)
PELKO_DECLARE_MODEL(Cpoisson)
PELKO_DECLARE_MODEL(Clognormal)
PELKO_DECLARE_MODEL(Cpoly)
PELKO_DECLARE_MODEL(Cexp)
PELKO_DECLARE_MODEL(Cpower)
PELKO_DECLARE_MODEL(Csin)
PELKO_DECLARE_MODEL(Cpeaks)
#undef PELKO_DECLARE_MODEL

// A model typed as a formula of x and named parameters, such as
// "A*exp(-x/tau) + c": its parameters are the formula's other names in the
// order they first appear, and its derivatives are exact (the formula's own,
// differentiated symbolically). The text is only ever read as a formula.
class PELKO_EXPORT Cformula final : public Cfit {
 public:
  Cformula();
  ~Cformula() override;
  static Cfit *Create();

  // Takes text as the formula: 1, or 0 with GetFormulaError saying why
  // (the fit keeps what it had). Refused while the fit has parameters of
  // another count.
  int SetFormula(const char *text);
  // The formula as given; empty before one is set.
  const char *GetFormulaText();
  // Why the last SetFormula refused its text, as "column 9: ')' expected".
  const char *GetFormulaError();
  // The name of parameter index of a term, as the formula spells it; empty
  // out of range or before a formula.
  const char *GetParmName(int index);
  // The parameters per term of a formula still to come, for a document that
  // gives a fit's values before its formula: 1 when taken, while the fit
  // has neither a formula nor parameters.
  int SetParmCount(int count);
  // One term at the points x[0 … n−1] for the parameters p: its values into
  // value[j] and, when derivatives is not null, its derivatives by the
  // parameters into derivatives[k·n + j]; zeros before a formula is set.
  // For callers that evaluate a formula at many points for many parameter
  // sets, without a fit's data; any thread.
  void EvaluateTerm(const double *x, int n, const double *p, double *value, double *derivatives);

  const char *GetType() override;
  // "Formula : <text>" and "Parameters : <names>" lines.
  const char *GetFormula() override;
  double FuncTerm(double x, int term, double *p) override;
  void DFuncTerm(double x, int term, double *p, double *d) override;

 protected:
  void LimitTerm(double *p) override;
  double SumSquares() override;
  void AccumulateGradient(double *scratch) override;
  void ResidualRows(int begin, int end, double *f) override;
  void JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld,
                    double *scratch) override;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled;
  std::string text, description, error;
  std::vector<std::string> names;
};

// The shapes of a "Peaks" term. Its first parameter holds the shape code and
// is always fixed; the other four are the shape's parameters, in the order
// given here, and those a shape does not use are fixed at 0.
inline constexpr int kPeaksParms = 5;
inline constexpr int kShapeGauss = 0;        // area, centre, FWHM
inline constexpr int kShapeLorentz = 1;      // area, centre, FWHM
inline constexpr int kShapePseudoVoigt = 2;  // area, centre, FWHM, η (Lorentzian share, 0…1)
inline constexpr int kShapeVoigt = 3;        // area, centre, Gaussian FWHM, Lorentzian FWHM
inline constexpr int kShapeConstant = 4;     // a
inline constexpr int kShapeLinear = 5;       // a + b·x
inline constexpr int kShapeQuadratic = 6;    // a + b·x + c·x²
inline constexpr int kShapeExponential = 7;  // a·exp(−x/τ): a, τ
inline constexpr int kShapeCount = 8;
// How many of the four parameters each shape uses.
inline constexpr int kShapeUsedParms[kShapeCount] = {3, 3, 4, 4, 1, 2, 3, 2};

// Peaks come first, backgrounds after them.
inline constexpr bool IsBackgroundShape(int shape) { return shape >= kShapeConstant; }

// The shape a code value stands for: the nearest code; Gauss for a value
// that is not a number.
inline constexpr int PeakShapeOf(double code) {
  if (!(code >= 0.5)) return kShapeGauss;
  if (!(code < kShapeCount - 0.5)) return kShapeCount - 1;
  return static_cast<int>(code + 0.5);
}

typedef Cfit *(*CreateFunc)();

// The registry of model types and the owner of every fit of a document.
class PELKO_EXPORT Cpelkolib {
 public:
  static constexpr int maxCreate = 100;
  static constexpr int maxFit = 20;
  static constexpr int maxParm = 1000;  // parameters per term of a model type

  int nCreate = 0;
  CreateFunc create[maxCreate] = {};
  char typeCreate[maxCreate][64] = {};
  int nFit = 0;
  Cfit *fit[maxFit] = {};

  Cpelkolib();
  ~Cpelkolib();
  Cpelkolib(const Cpelkolib &) = delete;
  Cpelkolib &operator=(const Cpelkolib &) = delete;

  void AddCreate(CreateFunc creator);
  int GetnCreate();
  char *GettypeCreate(int type);

  Cfit *AddFit(const char *name, int type);
  Cfit *AddFit(const char *name, const char *typeName);
  void DeleteFit(int index);
  void ClearFit();
  int GetnFit();
  Cfit *GetFit(int index);
  Cfit *GetFit(const char *typeName);

  // 1 when a model type was registered. A type is refused when making an
  // object of it, or its GetType or GetFormula, throws or gives null, when
  // its parameters per term are not 1 to maxParm, or when a type of that
  // name (a built-in one, or a plug-in's loaded before) is registered.
  int LoadDll(const char *path);

 private:
  int Register(CreateFunc creator);  // 1 when registered
};

// A plug-in module exports this creator under its plain name.
extern "C" {
typedef Cfit *(*PELKO_CreateFitFunc)();
}

// A thread may carry dirty upper halves of the AVX registers: Qt leaves them
// so on some paths of the window thread, and threads inherit the state from
// the thread that creates them. Plain SSE code then pays a penalty on nearly
// every instruction: glibc's exp, the inner loop of most models and the
// placing of points on a graph ran many times slower. This clears the state
// where the processor has it; every long loop of floating-point work over
// data calls it first. No vector register is live at a call, so it has no
// other effect.
PELKO_EXPORT void ClearUpperVectorState();
