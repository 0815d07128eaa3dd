#include "analysis/decayguess.h"

#include <cmath>
#include <string>

#include "analysis/leastsquares.h"
#include "analysis/logline.h"

// Far along u the term with the largest rate outweighs the others: a line
// through ln|y| over the last stretch of the data gives it; taken off, the
// next stretch gives the next. The stretches share the points equally.
// With every rate found, the amplitudes together follow by least squares.
GuessResult GuessDecays(std::string_view type, const Series &s, int count) {
  GuessResult result;
  const bool power = type == "Power";
  std::vector<double> u, y;
  for (int i = 0; i < s.size(); ++i) {
    if (power && !(s.x[i] > 0)) continue;
    u.push_back(power ? std::log(s.x[i]) : s.x[i]);
    y.push_back(s.y[i]);
  }
  const int n = static_cast<int>(u.size()), needed = std::max(2 * count + 1, 3);
  if (n < needed) {
    result.error = TooFewPoints(count, needed, n, power);
    return result;
  }
  std::vector<double> rest = y, rates;
  for (int k = 0; k < count; ++k) {
    std::vector<int> stretch;
    for (int i = n - (k + 1) * n / count; i < n - k * n / count; ++i) stretch.push_back(i);
    const ExpLine line = FitExpLine(u, rest, stretch);
    if (!line.ok) {
      result.error = "The data give no " + std::string(power ? "power law" : "exponential") +
                     " for term " + std::to_string(k + 1) + ": too few points of one sign.";
      return result;
    }
    rates.push_back(line.rate);
    for (int i = 0; i < n; ++i) rest[i] -= line.amplitude * std::exp(line.rate * u[i]);
  }
  Eigen::MatrixXd a(n, count);
  Eigen::VectorXd b(n);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < count; ++k) a(i, k) = std::exp(rates[k] * u[i]);
    b[i] = y[i];
  }
  const std::vector<double> amplitudes = LeastSquares(a, b);
  if (amplitudes.empty()) {
    result.error = "The data do not tell the " + std::to_string(count) + " terms apart.";
    return result;
  }
  for (int k = 0; k < count; ++k) {
    result.parm.insert(result.parm.end(), {amplitudes[k], rates[k]});
    result.fixed.insert(result.fixed.end(), {0, 0});
  }
  return result;
}
