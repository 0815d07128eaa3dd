// How well a fit's current parameters describe the points it uses.
#pragma once

class Cfit;

struct FitStatistics {
  int points = 0;     // n: points in use
  int free = 0;       // p: free parameters
  int dof = 0;        // n − p
  double chi2 = 0;    // the fit's error: weighted when the fit is
  double redchi = 0;  // χ²/(n − p); not a number when n <= p
  // 1 − Σ(y − f)²/Σ(y − ȳ)² over the points in use, unweighted; not a number
  // when every y is alike.
  double r2 = 0;
  // n·ln(χ²/n) + 2p and n·ln(χ²/n) + ln(n)·p; not a number when n <= p.
  double aic = 0;
  double bic = 0;
};

// Takes the fit's lock: a run may be changing the parameters.
FitStatistics Statistics(Cfit &fit);
