// Error, DError and Correlation over large data: split into chunks fixed by the number of
// points, summed in chunk order on any number of threads, and safe to call
// from two threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/engine/virtualgauss.h"
#include "tests/support/threegaussians.h"

namespace {

// The error and gradient of the fixed split, written out: per chunk of 8192
// points a sum in data order from zero, the chunks' sums added in order;
// below 32768 points one sum over all of them.
struct Sums {
  double error;
  std::vector<double> grad;
  double correlation;
};

// Adds, over the chunks in order, what add(begin, end, partial) sums from
// zero over each.
template <size_t M>
std::array<double, M> InChunks(int points, const std::function<void(int, int, double *)> &add) {
  const int size = points < 32768 ? points : 8192;
  std::array<double, M> total{};
  for (int begin = 0; begin < points; begin += size) {
    std::array<double, M> part{};
    add(begin, std::min(points, begin + size), part.data());
    if (size == points) return part;
    for (size_t k = 0; k < M; ++k) total[k] += part[k];
  }
  return total;
}

Sums ChunkedSums(Cfit &fit) {
  const int n = fit.nExp * fit.nParm, points = fit.nData;
  const auto model = [&fit](int j) {
    double f = 0;
    for (int i = 0; i < fit.nExp; ++i) f += fit.FuncTerm(fit.x[j], i, fit.parm + i * fit.nParm);
    return f;
  };
  Sums total{0.0, std::vector<double>(n, 0.0), 0.0};
  std::vector<double> d(n);
  const int size = points < 32768 ? points : 8192;
  for (int begin = 0; begin < points; begin += size) {
    double error = 0.0;
    std::vector<double> grad(n, 0.0);
    for (int j = begin; j < std::min(points, begin + size); ++j) {
      const double r = fit.y[j] - model(j);
      error += r * r;
      for (int i = 0; i < fit.nExp; ++i)
        fit.DFuncTerm(fit.x[j], i, fit.parm + i * fit.nParm, d.data() + i * fit.nParm);
      for (int k = 0; k < n; ++k) grad[k] -= 2 * r * d[k];
    }
    total.error = size == points ? error : total.error + error;
    for (int k = 0; k < n; ++k) total.grad[k] = size == points ? grad[k] : total.grad[k] + grad[k];
  }
  const auto means = InChunks<2>(points, [&](int b, int e, double *s) {
    for (int j = b; j < e; ++j) {
      s[0] += fit.y[j];
      s[1] += model(j);
    }
  });
  const double my = means[0] / points, mf = means[1] / points;
  const auto c = InChunks<3>(points, [&](int b, int e, double *s) {
    for (int j = b; j < e; ++j) {
      const double dy = fit.y[j] - my, df = model(j) - mf;
      s[0] += dy * dy;
      s[1] += df * df;
      s[2] += dy * df;
    }
  });
  total.correlation = c[2] / std::sqrt(c[0] * c[1]);
  return total;
}

class SplitTest : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { SetWorkerLimit(0); }
};

TEST_P(SplitTest, ErrorGradientAndCorrelationFollowTheFixedSplitOnAnyNumberOfThreads) {
  auto fit = ThreeGaussians(GetParam());
  const Sums want = ChunkedSums(*fit);
  for (int threads : {1, 2, 3, 0}) {
    SCOPED_TRACE(threads);
    SetWorkerLimit(threads);
    for (int repeat = 0; repeat < 3; ++repeat) {
      EXPECT_EQ(fit->Error(), want.error);
      fit->DError();
      for (int k = 0; k < 9; ++k) ASSERT_EQ(fit->dparm[k], want.grad[k]) << "slot " << k;
      EXPECT_EQ(fit->Correlation(), want.correlation);
    }
  }
}

// Just below, at, and above the size from which data is split; a short last
// chunk; several waves of chunks.
INSTANTIATE_TEST_SUITE_P(Points, SplitTest, ::testing::Values(1000, 32767, 32768, 40001, 200000));

// A model of the program's own kind goes through the virtual term
// operations: in one piece unless it says that its terms may run on several
// threads at once.
TEST(Split, AModelWithVirtualTermsSplitsOnlyWhenItsTermsAreThreadSafe) {
  auto data = ThreeGaussians(50000);
  for (bool threadSafe : {false, true}) {
    CVirtualGauss fit(threadSafe);
    for (int k = 0; k < 9; ++k) fit.AddParm(data->parm[k], 0);
    for (int j = 0; j < data->nData; ++j) fit.AddData(data->x[j], data->y[j]);
    // In one piece the sums run over all points in data order.
    double whole = 0;
    for (int j = 0; j < fit.nData; ++j) {
      const double r = fit.y[j] - fit.Func(fit.x[j]);
      whole += r * r;
    }
    const Sums split = ChunkedSums(fit);
    ASSERT_NE(whole, split.error) << "the data does not tell the two orders apart";
    EXPECT_EQ(fit.Error(), threadSafe ? split.error : whole);
    if (threadSafe) {
      EXPECT_EQ(fit.Error(), data->Error()) << "the built-in model splits alike";
    }
  }
}

// The window thread evaluates a fit under its lock while a run writes its
// parameters and evaluates the same fit on the pool.
TEST(Split, EvaluationsFromTwoThreadsAtOnceAgree) {
  auto fit = ThreeGaussians(100000);
  fit->SetSAParm(0.01, 1e-3, 20, 10);
  std::future<int> run = std::async(std::launch::async, [&fit] { return fit->SAFit(); });
  int seen = 0;
  while (run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    std::lock_guard<std::recursive_mutex> guard(fit->lock);
    const double once = fit->Error();
    EXPECT_EQ(fit->Error(), once);
    ++seen;
  }
  EXPECT_EQ(run.get(), kFitFinished);
  EXPECT_GT(seen, 0);
}

}  // namespace
