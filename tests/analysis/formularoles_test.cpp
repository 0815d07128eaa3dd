#include "analysis/formularoles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum ParmRole;

// Each parameter's part, told from the formula's values alone.
TEST(FormulaRoles, TellsEachParametersPart) {
  const struct {
    const char *formula;
    std::vector<ParmRole> roles;
  } cases[] = {
      {"A*exp(-x/tau) + c", {linear, scale, linear}},
      {"A*exp(-k*x)", {linear, rate}},
      {"a/(1+exp((x-x0)/w)) + b", {linear, location, scale, linear}},
      {"sin(2*pi*x/T + phi)*amp", {scale, other, linear}},
      // x/t and x/T in two factors: f is a function of neither alone.
      {"amp*exp(-x/t)*sin(2*pi*x/T + phi)", {linear, other, other, other}},
      {"a*x^b + c", {linear, other, linear}},
      {"A*exp(-(x-mu)^2/(2*s^2))", {linear, location, scale}},
      {"a + b*x + c*x^2", {linear, linear, linear}},
      // A product of two factors is linear in one of them only.
      {"A*B*exp(-x/tau)", {linear, other, scale}},
      {"sqrt(-1 - x*x)*a + b*x", {other, linear}},
  };
  for (const auto &c : cases) {
    Cformula f;
    ASSERT_EQ(f.SetFormula(c.formula), 1) << c.formula;
    EXPECT_EQ(FormulaRoles(f), c.roles) << c.formula;
  }
}

}  // namespace
