// Parameter names by model and, for Peaks, by each term's shape; and the
// LM table that shows them with their values and standard errors.
#include "texts/parameternames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "texts/fitreport.h"
#include "texts/lmresult.h"
#include "texts/parmtext.h"
#include "texts/reporttext.h"

namespace {

using Names = std::vector<std::string>;

// A fit of `type` with the parameter text, fitted by LM to its own curve
// with a little noise.
Cfit &Fitted(Cpelkolib &lib, const char *type, const char *parms) {
  // The data are 200 points at x 0 to 19.9, taken from the fit's own curve plus a fixed sine
  // ripple of amplitude 0.05, so LM starts at its answer. The returned reference lives in lib, so
  // lib must outlive it.
  Cfit &fit = *lib.AddFit(type, type);
  ApplyParmText(fit, parms);
  for (int i = 0; i < 200; ++i) {
    const double x = 0.1 * i;
    fit.AddData(x, fit.Func(x) + 0.05 * std::sin(7.0 * i));
  }
  EXPECT_EQ(fit.LMFit(), kFitFinished);
  return fit;
}

struct NamesCase {
  const char *type;
  const char *parms;
  // names is in term order, kPeaksParms entries per Peaks term, matched index for index against
  // the report's parameters.
  Names names;  // term-major
};

class FitParameterNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FitParameterNames, FollowTheModelOrEachPeaksTermsShape) {
  const NamesCase &c = GetParam();
  Cpelkolib lib;
  Cfit &fit = *lib.AddFit("fit", c.type);
  ApplyParmText(fit, c.parms);
  EXPECT_EQ(ParameterNames(fit), c.names);
  // The report, and so the Results window and the JSON, name them so.
  const FitReport report = MakeFitReport(fit, std::nullopt);
  ASSERT_EQ(report.parameters.size(), c.names.size());
  for (size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(report.parameters[k].name, c.names[k]);
}

// Gauss repeats f, mu and sig for each term. Each Peaks term is named by its leading shape code: 0
// Gauss, 3 Voigt, 5 Linear, 7 Exponential. A slot the shape does not use is named "unused". An
// empty Peaks text gives no names at all.
INSTANTIATE_TEST_SUITE_P(
    Models, FitParameterNames,
    ::testing::Values(NamesCase{"Gauss", "1 2 3\n4 5 6", {"f", "mu", "sig", "f", "mu", "sig"}},
                      NamesCase{"Peaks",
                                "0# 100 9.5 3 0#\n3# 50 14 0.5 0.5\n5# 4 0.01 0# 0#\n7# 2 5 0# 0#",
                                {"shape", "area", "centre", "FWHM",          "unused",           //
                                 "shape", "area", "centre", "Gaussian FWHM", "Lorentzian FWHM",  //
                                 "shape", "a",    "b",      "unused",        "unused",           //
                                 "shape", "a",    "tau",    "unused",        "unused"}},
                      NamesCase{"Peaks", "", {}}));

// A parameter is found by its name in its term, in any letter case.
TEST(ParameterIndex, FindsANameInItsTermInAnyCase) {
  struct Case {
    const char *type, *parms;
    int term;
    const char *name;
    int index;
  };
  // A term index past the last, or -1, gives -1, and so does a name the term lacks. "eta" exists
  // only in the PseudoVoigt term (code 2), at index 4, and not in a Gauss term.
  const Case cases[] = {
      {"Gauss", "1 2 3\n4 5 6", 1, "mu", 1},
      {"Gauss", "1 2 3", 0, "SIG", 2},
      {"Gauss", "1 2 3", 0, "width", -1},
      {"Gauss", "1 2 3", 1, "mu", -1},
      {"Gauss", "1 2 3", -1, "mu", -1},
      {"Peaks", "0# 100 9.5 3 0#\n2# 1 2 3 0.5", 1, "fwhm", 3},
      {"Peaks", "0# 100 9.5 3 0#", 0, "eta", -1},
      {"Peaks", "2# 100 9.5 3 0.5", 0, "Eta", 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    Cpelkolib lib;
    Cfit &fit = *lib.AddFit("fit", c.type);
    ApplyParmText(fit, c.parms);
    EXPECT_EQ(ParameterIndex(fit, c.term, c.name), c.index);
  }
}

TEST(LMResultTable, APeaksFitOfSeveralShapesNamesEachCell) {
  Cpelkolib lib;
  // Gauss, PseudoVoigt and Linear name their columns differently, so only "shape" can head its
  // column. Every other cell must carry its own name before the value and its error.
  Cfit &fit = Fitted(lib, "Peaks", "0# 100 9.5 3 0#\n2# 60 14 1 0.5\n5# 4 0.01 0# 0#");
  ASSERT_EQ(fit.GetLMErrorState(), kLMErrorsAvailable);
  const LMResultText table = LMResult(fit);
  EXPECT_EQ(table.names, Names({"shape", "", "", "", ""}));
  ASSERT_EQ(table.cells.size(), 3u);
  const Names shapes = {"Gauss", "PseudoVoigt", "Linear"};
  const Names names = ParameterNames(fit);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(table.cells[t][0], shapes[t]);
    // j starts at 1 because the shape column was checked above. Unused slots must be blank, and no
    // error is asked for them.
    for (int j = 1; j < kPeaksParms; ++j) {
      const std::string &name = names[t * kPeaksParms + j];
      if (name == kUnusedParameter) {
        EXPECT_EQ(table.cells[t][j], "") << t << "," << j;
        continue;
      }
      double error = 0;
      // GetLMError must return 1, with error filled, for each used parameter.
      ASSERT_EQ(fit.GetLMError(t, j, &error), 1) << t << "," << j;
      EXPECT_EQ(table.cells[t][j],
                name + " " + ValueWithError(fit.parm[t * kPeaksParms + j], error))
          << t << "," << j;
    }
  }
}

TEST(LMResultTable, TermsOfOneShapeShareTheHeadings) {
  Cpelkolib lib;
  // Two Lorentz terms share their names, so the headings are filled in. Cells then hold only the
  // value with its ± error, and the fifth column, unused by Lorentz, stays blank.
  Cfit &fit = Fitted(lib, "Peaks", "1# 100 6 3 0#\n1# 80 13 2 0#");
  const LMResultText table = LMResult(fit);
  EXPECT_EQ(table.names, Names({"shape", "area", "centre", "FWHM", ""}));
  ASSERT_EQ(table.cells.size(), 2u);
  for (const Names &row : table.cells) {
    EXPECT_EQ(row[0], "Lorentz");
    EXPECT_NE(row[1].find(" \u00b1 "), std::string::npos) << row[1];
    // rfind with position 0 tests for a prefix, so a cell must not start with its heading.
    EXPECT_EQ(row[1].rfind("area", 0), std::string::npos) << "the heading names it: " << row[1];
    EXPECT_EQ(row[4], "");
  }
}

}  // namespace
