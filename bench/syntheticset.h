// The synthetic problems' data sets that are too large to keep in the
// repository (tests/data/synthetic/README.md), made when a benchmark starts.
#pragma once

#include <string>
#include <vector>

struct CSyntheticSet {
  std::vector<double> x, y;
  // The published set's own numbers, so that its reference optimum holds;
  // false for a set made with noise of another generator.
  bool asPublished = false;
};

// The n points of the set of `model` ("gauss3area" or "exp3"); empty for
// any other model.
CSyntheticSet MakeSyntheticSet(const std::string &model, int n);
