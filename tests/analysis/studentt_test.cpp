#include "analysis/studentt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

struct ClosedForm {
  const char *name;
  int dof;
  double (*cdf)(double t);
  double (*quantile)(double p);
};

// One and two degrees of freedom have the distribution in closed form.
const ClosedForm kForms[] = {
    {"cauchy", 1, [](double t) { return 0.5 + std::atan(t) / std::numbers::pi; },
     [](double p) { return std::tan(std::numbers::pi * (p - 0.5)); }},
    {"two", 2, [](double t) { return 0.5 + t / (2.0 * std::sqrt(2.0 + t * t)); },
     [](double p) { return (2.0 * p - 1.0) / std::sqrt(2.0 * p * (1.0 - p)); }},
};

class StudentTClosedForm : public ::testing::TestWithParam<ClosedForm> {};

TEST_P(StudentTClosedForm, CdfAndQuantileMatchIt) {
  const ClosedForm &c = GetParam();
  for (double t : {-40.0, -3.0, -0.7, 0.0, 0.01, 1.0, 4.3, 12.7, 300.0})
    EXPECT_NEAR(StudentTCdf(t, c.dof), c.cdf(t), 1e-14) << "t " << t;
  for (double p : {0.001, 0.025, 0.3, 0.5, 0.9, 0.975, 0.9995}) {
    const double expected = c.quantile(p);
    EXPECT_NEAR(StudentTQuantile(p, c.dof), expected, 1e-12 * std::max(1.0, std::fabs(expected)))
        << "p " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, StudentTClosedForm, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.name); });

// For more degrees of freedom the quantile is the inverse of the CDF, and
// it narrows toward the normal distribution's, whose CDF is known by erfc.
TEST(StudentT, QuantileInvertsTheCdfAndNarrowsTowardTheNormal) {
  double previous = std::numeric_limits<double>::infinity();
  for (int dof : {3, 5, 10, 30, 100, 1000, 100000, 10000000}) {
    const double t = StudentTQuantile(0.975, dof);
    EXPECT_NEAR(StudentTCdf(t, dof), 0.975, 1e-12) << dof;
    EXPECT_LT(t, previous);
    previous = t;
  }
  const double normal = 0.5 * std::erfc(-previous / std::numbers::sqrt2);
  // t = z + (z³ + z)/(4ν) + …: 1.4e-8 above the normal's in probability.
  EXPECT_NEAR(normal, 0.975, 1e-7);
}

TEST(StudentT, RefusesWhatHasNoQuantile) {
  for (double p : {0.0, 1.0, -0.5, 2.0, std::nan("")})
    EXPECT_TRUE(std::isnan(StudentTQuantile(p, 5)));
  EXPECT_TRUE(std::isnan(StudentTQuantile(0.975, 0)));
  EXPECT_TRUE(std::isnan(StudentTCdf(1.0, -1)));
  EXPECT_TRUE(std::isnan(StudentTCdf(std::nan(""), 3)));
  EXPECT_EQ(StudentTCdf(std::numeric_limits<double>::infinity(), 3), 1.0);
}

}  // namespace
