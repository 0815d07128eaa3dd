#include "analysis/baseline.h"

#include <algorithm>
#include <cmath>

#include "analysis/leastsquares.h"
#include "analysis/logline.h"
#include "analysis/scratchfit.h"
#include "pelko/pelkolib.h"

namespace {

int Degree(int shape) {
  return shape == kShapeQuadratic  ? 2
         : shape == kShapeLinear   ? 1
         : shape == kShapeConstant ? 0
                                   : -1;
}

// Peaks background terms of the given shapes, fitted to chosen points.
class BackgroundFit {
 public:
  BackgroundFit(const Series &s, const std::vector<int> &shapes) : s_(s), shapes_(shapes) {
    parm_.assign(shapes.size() * kPeaksParms, 0);
    for (size_t t = 0; t < shapes.size(); ++t) {
      degree_ = std::max(degree_, Degree(shapes[t]));
      parm_[t * kPeaksParms] = shapes[t];
      if (shapes[t] == kShapeExponential) {
        exponential_ = true;
        parm_[t * kPeaksParms + 2] = s.x.back() - s.x.front();  // a finite τ until fitted
      }
    }
  }

  int Parms() const { return (degree_ + 1) + (exponential_ ? 2 : 0); }

  // Fits the terms to the points `use`; false, and the terms as they were,
  // when those points do not determine them.
  bool Fit(const std::vector<int> &use) {
    if (static_cast<int>(use.size()) <= Parms()) return false;
    return exponential_ ? FitWithExponential(use) : FitPolynomial(use);
  }

  const std::vector<double> &Parm() const { return parm_; }

  std::vector<double> Values() const {
    ScratchFit model("Peaks", nullptr, nullptr, 0);
    model.SetParms(parm_, std::vector<int>(parm_.size(), 0));
    std::vector<double> v(s_.size());
    for (int i = 0; i < s_.size(); ++i) v[i] = model.Value(s_.x[i]);
    return v;
  }

 private:
  // a + b·x + c·x², fitted about the middle of the data for a sound
  // solution and written out in powers of x.
  bool FitPolynomial(const std::vector<int> &use) {
    const double mid = 0.5 * (s_.x.front() + s_.x.back());
    Eigen::MatrixXd a(use.size(), degree_ + 1);
    Eigen::VectorXd y(use.size());
    for (size_t k = 0; k < use.size(); ++k) {
      for (int d = 0; d <= degree_; ++d) a(k, d) = std::pow(s_.x[use[k]] - mid, d);
      y[k] = s_.y[use[k]];
    }
    std::vector<double> c = LeastSquares(a, y);
    if (c.empty()) return false;
    c.resize(3, 0.0);
    SetPolynomial({c[0] - c[1] * mid + c[2] * mid * mid, c[1] - 2 * c[2] * mid, c[2]});
    return true;
  }

  // The polynomial goes into the first term of the highest degree; other
  // polynomial terms start at 0.
  void SetPolynomial(const std::vector<double> &c) {
    bool placed = false;
    for (size_t t = 0; t < shapes_.size(); ++t) {
      const int d = Degree(shapes_[t]);
      if (d < 0) continue;
      const bool here = d == degree_ && !placed;
      placed = placed || here;
      for (int j = 0; j <= d; ++j) parm_[t * kPeaksParms + 1 + j] = here ? c[j] : 0;
    }
  }

  // With an exponential the fit is not linear: it starts from a robust line
  // through the logarithm of the data above their lowest point (with a
  // polynomial beside it) or of the data; Levenberg-Marquardt does the rest.
  bool FitWithExponential(const std::vector<int> &use) {
    std::vector<double> start = parm_;
    if (!started_) {
      double floor = 0;
      if (degree_ >= 0) {
        floor = s_.y[use.front()];
        for (int i : use) floor = std::min(floor, s_.y[i]);
        SetPolynomial({floor, 0, 0});
      }
      std::vector<double> lifted(s_.size());
      for (int i : use) lifted[i] = s_.y[i] - floor;
      const ExpLine line = FitExpLineRobust(s_.x, lifted, use);
      if (!line.ok || line.rate == 0) return false;
      for (size_t t = 0; t < shapes_.size(); ++t) {
        if (shapes_[t] != kShapeExponential) continue;
        parm_[t * kPeaksParms + 1] = line.amplitude;
        parm_[t * kPeaksParms + 2] = -1 / line.rate;
      }
    }
    std::vector<double> x, y;
    for (int i : use) {
      x.push_back(s_.x[i]);
      y.push_back(s_.y[i]);
    }
    ScratchFit fit("Peaks", x.data(), y.data(), static_cast<int>(x.size()));
    fit.SetParms(parm_, std::vector<int>(parm_.size(), 0));
    if (!fit.Fit()) {
      parm_ = start;
      return false;
    }
    parm_ = fit.Parms();
    started_ = true;
    return true;
  }

  const Series &s_;
  const std::vector<int> &shapes_;
  int degree_ = -1;
  bool exponential_ = false;
  bool started_ = false;
  std::vector<double> parm_;
};

// The lowest point of each of `k` stretches of equally many points.
std::vector<int> StretchMinima(const Series &s, int k) {
  std::vector<int> minima;
  const int n = s.size();
  for (int part = 0; part < k; ++part) {
    const int lo = part * n / k, hi = (part + 1) * n / k;
    if (lo >= hi) continue;
    int best = lo;
    for (int i = lo + 1; i < hi; ++i)
      if (s.y[i] < s.y[best]) best = i;
    minima.push_back(best);
  }
  return minima;
}

}  // namespace

Baseline FitBaseline(const Series &s, const std::vector<int> &shapes, double noise) {
  if (shapes.empty() || s.size() == 0) return {{}, std::vector<double>(s.size(), 0.0)};
  BackgroundFit background(s, shapes);
  std::vector<int> use = StretchMinima(s, std::clamp(s.size() / 10, 8, 40));
  if (!background.Fit(use)) {
    use.resize(s.size());
    for (int i = 0; i < s.size(); ++i) use[i] = i;
    background.Fit(use);
  }
  const auto [lo, hi] = std::minmax_element(s.y.begin(), s.y.end());
  const double margin = std::max(2 * noise, 1e-9 * (*hi - *lo));
  for (int round = 0; round < 50; ++round) {
    const std::vector<double> v = background.Values();
    std::vector<int> next;
    for (int i = 0; i < s.size(); ++i)
      if (s.y[i] - v[i] <= margin) next.push_back(i);
    if (next == use || !background.Fit(next)) break;
    use = std::move(next);
  }
  return {background.Parm(), background.Values()};
}
