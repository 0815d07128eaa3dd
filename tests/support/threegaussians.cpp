/*
 * Builds a fit from Cgauss::Create whose n points follow its model at nine set parameters plus a
 * fixed sine ripple, then moves parm[1] to 3.1 and parm[5] to 0.85, off the values the data were
 * made with.
 */
#include "tests/support/threegaussians.h"

#include <cmath>

#include "pelko/pelkolib.h"

std::unique_ptr<Cfit> ThreeGaussians(int n, bool withBars) {
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  for (double p : {3.0, 3.0, 0.6, 5.0, 5.0, 0.9, 2.0, 7.0, 0.5}) fit->AddParm(p, 0);
  for (int j = 0; j < n; ++j) {
    const double x = 10.0 * j / n;
    const double y = fit->Func(x) + 0.02 * std::sin(7.1 * j);
    if (withBars) {
      const double sigma = 0.01 * (1 + j % 5);
      fit->AddData(x, y, y + sigma, y - sigma);
    } else {
      fit->AddData(x, y);
    }
  }
  fit->parm[1] = 3.1;
  fit->parm[5] = 0.85;
  return fit;
}
