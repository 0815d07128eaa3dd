// Levenberg-Marquardt on the NIST StRD problems that the built-in models
// express, from both certified start vectors: parameters and standard
// errors against the certified values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/support/strd.h"
#include "tests/support/testdata.h"

namespace {

// Identifies one run: a problem from StrdNames and which of its two certified start vectors, index
// 0 or 1, the fit begins from.
struct NistCase {
  std::string name;
  int start;
};

class LMNistTest : public ::testing::TestWithParam<NistCase> {};

TEST_P(LMNistTest, ReachesTheCertifiedValues) {
  CStrdProblem problem;
  ASSERT_TRUE(LoadStrd(TestDataPath("nist"), GetParam().name, problem));

  Cpelkolib lib;
  Cfit *fit = lib.AddFit("nist", problem.type);
  ASSERT_NE(fit, nullptr);
  for (size_t j = 0; j < problem.x.size(); ++j) fit->AddData(problem.x[j], problem.y[j]);
  const std::vector<double> start = StrdToEngine(problem, problem.start[GetParam().start]);
  // Slots whose nist index is negative are entered fixed; every other slot starts free from the
  // chosen vector.
  for (size_t k = 0; k < start.size(); ++k) fit->AddParm(start[k], problem.slots[k].nist < 0);

  ASSERT_EQ(fit->LMFit(), 0);
  ASSERT_EQ(fit->GetLMErrorState(), 1);
  const int p = fit->GetnParm();
  std::vector<double> e(start.size()), se(start.size(), 0);
  for (size_t k = 0; k < start.size(); ++k) {
    double g;
    int fixed;
    // Slot k is parameter k % p of term k / p: with p = 3, slot 4 is term 1, parameter 1. Fixed
    // slots keep the standard error 0 that se starts with.
    fit->GetParm(k / p, k % p, &e[k], &g, &fixed);
    if (!fixed) {
      ASSERT_EQ(fit->GetLMError(k / p, k % p, &se[k]), 1);
    }
  }
  const std::vector<double> b = StrdFromEngine(problem, e, false);
  // The same conversion serves the standard errors, with its last argument true.
  const std::vector<double> sd = StrdFromEngine(problem, se, true);
  // Lanczos1 is an exact fit: its residuals, and so its standard errors,
  // are rounding noise in double precision.
  const double sdDigits = problem.name == "Lanczos1" ? 2 : 6;
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_GE(AgreeingDigits(b[i], problem.certified[i]), 6) << "b" << i + 1 << " = " << b[i];
    EXPECT_GE(AgreeingDigits(sd[i], problem.certSd[i]), sdDigits)
        << "sd b" << i + 1 << " = " << sd[i];
  }
  // The residual sum of squares must agree to two digits for Lanczos1 and to six otherwise.
  EXPECT_GE(AgreeingDigits(fit->Error(), problem.certRss), problem.name == "Lanczos1" ? 2 : 6);
}

std::vector<NistCase> Cases() {
  std::vector<NistCase> cases;
  // Every problem is paired with both starts, so the suite has two cases per name.
  for (const std::string &name : StrdNames())
    for (int start : {0, 1}) cases.push_back({name, start});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Strd, LMNistTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<NistCase> &info) {
                           // The start shows as 1 or 2, so index 1 of Lanczos1 runs as
                           // Lanczos1_start2.
                           return info.param.name + "_start" + std::to_string(info.param.start + 1);
                         });

}  // namespace
