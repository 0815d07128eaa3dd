// The Y axis of the residual panel: symmetric about zero so that the zero
// line lies in the middle, from -limit to limit with a tick every limit/2.
#pragma once

struct ResidualAxis {
  double limit = 1.0;
  double inc = 0.5;

  // The least limit of the form {1, 2, 3, 4, 5, 6, 8} × 10^k that holds the
  // largest residual with 5% to spare; 1 when there is no residual to show
  // (largest 0 or not a finite number).
  static ResidualAxis For(double largest);
};
