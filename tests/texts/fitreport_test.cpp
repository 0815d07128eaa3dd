// The Results texts: a value quoted to its error, the tab-separated text of
// Copy and the JSON report, from a fit computed here.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"
#include "texts/fitreport.h"
#include "texts/lmresult.h"
#include "texts/reportjson.h"
#include "texts/reporttext.h"

namespace {

// A value and its error, with the two strings ValueAndError must give for them.
struct QuoteCase {
  double value, error;
  const char *wantValue, *wantError;
};

class ValueAndErrorTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ValueAndErrorTest, TheErrorHasTwoDigitsAndTheValueStopsAtTheSamePlace) {
  const QuoteCase &c = GetParam();
  const auto [value, error] = ValueAndError(c.value, c.error);
  EXPECT_EQ(value, c.wantValue);
  EXPECT_EQ(error, c.wantError);
}

// Take 1.23456789 with 0.0123: the error keeps two significant digits, 0.012, at three decimals,
// and the value is rounded at the same place, 1.235. With 123456.7 and 1234 that place is the
// hundreds, giving 123500 and 1200. A zero or NaN error gives an empty error string. Very large
// values put both in the value's exponent, as 6.0221e+23 and 0.0012e+23.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueAndErrorTest,
    ::testing::Values(
        QuoteCase{1.23456789, 0.0123, "1.235", "0.012"},
        QuoteCase{2.5, 0.01, "2.500", "0.010"},      // trailing zeros stay
        QuoteCase{3.14159, 0.0996, "3.14", "0.10"},  // the error rounds up a place
        QuoteCase{3.14159, 0.000996, "3.1416", "0.0010"}, QuoteCase{1234, 310, "1230", "310"},
        QuoteCase{5.2e-10, 1.04e-10, "5.2e-10", "1.0e-10"},
        QuoteCase{-0.000123456, 3.3e-6, "-0.0001235", "0.0000033"},
        QuoteCase{123456.7, 1234, "123500", "1200"}, QuoteCase{42, 0, "42", ""},
        QuoteCase{42, kNaN, "42", ""}, QuoteCase{kNaN, kNaN, "", ""},
        QuoteCase{6.02214076e23, 1.2e20, "6.0221e+23", "0.0012e+23"},
        QuoteCase{1.6e-19, 2.5e-21, "1.600e-19", "0.025e-19"},
        // The value keeps four significant digits however large its error.
        QuoteCase{24.69, 3100, "24.69", "3100"}, QuoteCase{-0.001234, 0.5, "-0.001234", "0.50"},
        QuoteCase{12345.6, 3.1e6, "12346", "3100000"},
        QuoteCase{1e-20, 1e-17, "1.000e-20", "1.0e-17"}, QuoteCase{0, 3100, "0", "3100"},
        QuoteCase{0, 0.5, "0.00", "0.50"},
        // An error below the value's precision: every digit it has.
        QuoteCase{2.0000000000000004, 1.8e-16, "2.0000000000000004", "1.8e-16"},
        QuoteCase{1e14, 1e-3, "1e+14", "0.001"}, QuoteCase{0.1, 1e-20, "0.1", "1e-20"},
        // Many decimals stay fixed while the value is near 1.
        QuoteCase{2.0000000000000004, 1.8e-14, "2.000000000000000", "0.000000000000018"}));

struct QuotedCase {
  double value, error;
  const char *want;
};

class ValueWithErrorTest : public ::testing::TestWithParam<QuotedCase> {};

// One form wherever a value and its error are shown together.
TEST_P(ValueWithErrorTest, JoinsTheQuotedValueAndErrorOrGivesNothing) {
  const QuotedCase &c = GetParam();
  // The two strings are joined with " ± ". Nothing is given when the error is zero, negative or
  // infinite, or when the value is NaN.
  EXPECT_EQ(ValueWithError(c.value, c.error), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueWithErrorTest,
    ::testing::Values(QuotedCase{10.0123456, 0.0456, "10.012 \u00b1 0.046"},
                      QuotedCase{10.00001, 0.0052, "10.0000 \u00b1 0.0052"},  // zeros kept
                      QuotedCase{2.5, 0.1, "2.50 \u00b1 0.10"},
                      QuotedCase{-451.54121844, 0.0468, "-451.541 \u00b1 0.047"},
                      QuotedCase{0.095100000027, 5.3347e-11,
                                 "0.095100000027 \u00b1 0.000000000053"},
                      QuotedCase{123456.7, 1234, "123500 \u00b1 1200"},
                      QuotedCase{6.02214076e23, 1.2e20, "6.0221e+23 \u00b1 0.0012e+23"},
                      QuotedCase{2.5, 0, ""}, QuotedCase{2.5, -1, ""}, QuotedCase{2.5, inf, ""},
                      QuotedCase{kNaN, 0.1, ""}));

// A weighted, ranged Gauss with a fixed parameter, fitted by LM.
class FitReportTest : public ::testing::Test {
 protected:
  // Six parameters are added, and the fourth, 0.5, gets flag 1 and so is fixed. The 120 points sit
  // at x = 0.1 j, with a small cosine added to the model's own values. Their error bars are y ±
  // 0.01 (1 + j mod 4), and weights come from those bars. The range starts at 0.5, which keeps the
  // 115 points j = 5 to 119.
  void SetUp() override {
    fit = lib.AddFit("Peak \"A\"", "Gauss");
    for (double p : {3.0, 5.0, 0.8}) fit->AddParm(p, 0);
    fit->AddParm(0.5, 1);
    fit->AddParm(2.0, 0);
    fit->AddParm(1.0, 0);
    for (int j = 0; j < 120; ++j) {
      const double x = 0.1 * j, y = fit->Func(x) + 0.02 * std::cos(7.3 * j);
      fit->AddData(x, y, y - 0.01 * (1 + j % 4), y + 0.01 * (1 + j % 4));
    }
    fit->SetWeights(kWeightsBars);
    fit->SetRange(0.5, inf);
    ASSERT_EQ(fit->LMFit(), kFitFinished);
    report = MakeFitReport(*fit, LastRun{"lm", kFitFinished});
  }

  Cpelkolib lib;
  Cfit *fit = nullptr;
  FitReport report;
};

TEST_F(FitReportTest, GathersTheFitAtItsCurrentParameters) {
  ASSERT_EQ(report.parameters.size(), 6u);
  // 115 points lie in the range, and five of the six parameters are free.
  EXPECT_EQ(report.statistics.points, 115);
  EXPECT_EQ(report.statistics.free, 5);
  EXPECT_EQ(report.derived.size(), 8u);
  const size_t n = 6;
  for (size_t a = 0; a < n; ++a) {
    const bool fixed = a == 3;
    EXPECT_EQ(report.parameters[a].fixed, fixed);
    EXPECT_EQ(report.parameters[a].value, fit->parm[a]);
    // The fixed parameter has no standard error, and its row and column of the correlation matrix,
    // stored row by row at a*6+b, are NaN. Each free parameter correlates 1 with itself.
    EXPECT_EQ(std::isnan(report.parameters[a].stderr_), fixed);
    for (size_t b = 0; b < n; ++b) {
      EXPECT_EQ(std::isnan(report.correlation[a * n + b]), fixed || b == 3);
      if (!fixed && b == a) {
        EXPECT_NEAR(report.correlation[a * n + b], 1, 1e-12);
      }
    }
  }
  // After a run of another kind the errors are computed at the point.
  fit->parm[1] += 0.01;
  const FitReport moved = MakeFitReport(*fit, LastRun{"cg", kFitFinished});
  EXPECT_EQ(moved.errorState, kLMErrorsAvailable);
  EXPECT_NE(moved.parameters[1].stderr_, report.parameters[1].stderr_);
}

// The number that follows `key` in the JSON text, read back.
double JsonNumber(const std::string &json, const std::string &key, size_t from = 0) {
  const size_t at = json.find("\"" + key + "\": ", from);
  EXPECT_NE(at, std::string::npos) << key;
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

// A name is any bytes a document holds: the JSON report stays UTF-8 with
// every control character escaped, the text report keeps one row a line
// and two cells to the name's row.
TEST_F(FitReportTest, NamesOfAnyBytesKeepBothReportsWellFormed) {
  FitReport odd = report;
  odd.name = "Bad\xff\xc0\x80 \xed\xa0\x80 \xe2\x82 \xce\xbc\n\tend\x7f";
  const std::string json = ReportJson({odd});
  EXPECT_NE(json.find("\"name\": \"Bad\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD \uFFFD\uFFFD "
                      "\xce\xbc\\u000a\\u0009end\x7f\""),
            std::string::npos)
      << json;
  const std::string text = ReportText(odd);
  // The text's first row starts with Fit, a tab and Bad, holds just that one tab and still
  // contains end. So the name's newline and tab start no new row or cell.
  EXPECT_EQ(text.rfind("Fit\tBad", 0), 0u) << text;
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_EQ(std::count(first.begin(), first.end(), '\t'), 1) << first;
  EXPECT_NE(first.find("end"), std::string::npos) << first;
}

TEST_F(FitReportTest, JsonGivesEveryNumberBackExactlyAndNullWhereThereIsNone) {
  const std::string json = ReportJson({report});
  EXPECT_EQ(json.rfind("{\"fits\": [", 0), 0u);
  EXPECT_NE(json.find("\"name\": \"Peak \\\"A\\\"\""), std::string::npos);
  // Weights from bars and scaled errors, and a range whose open Hi is written as null.
  EXPECT_NE(json.find("\"method\": \"lm\", \"status\": \"finished\", \"weights\": \"bars\", "
                      "\"errors\": \"scaled\", \"range\": [0.5, null]"),
            std::string::npos);
  // Numbers are compared with EXPECT_EQ, so the JSON must write each double in a form strtod gives
  // back exactly.
  EXPECT_EQ(JsonNumber(json, "chi2"), report.statistics.chi2);
  EXPECT_EQ(JsonNumber(json, "redchi"), report.statistics.redchi);
  EXPECT_EQ(JsonNumber(json, "aic"), report.statistics.aic);
  size_t at = 0;
  for (const ParameterReport &p : report.parameters) {
    // Each search starts where the last one matched, so the parameter objects must appear in
    // report order. A fixed parameter's stderr is the literal null.
    at = json.find("{\"term\": " + std::to_string(p.term) +
                       ", \"index\": " + std::to_string(p.index) + ", \"name\": \"" + p.name + "\"",
                   at);
    ASSERT_NE(at, std::string::npos) << p.name;
    EXPECT_EQ(JsonNumber(json, "value", at), p.value);
    if (p.fixed) {
      EXPECT_EQ(json.compare(json.find("\"stderr\": ", at) + 10, 4, "null"), 0);
    } else {
      EXPECT_EQ(JsonNumber(json, "stderr", at), p.stderr_);
    }
  }
  // Derived entries carry a term and a name but no index.
  EXPECT_NE(json.find("{\"term\": 1, \"name\": \"fwhm\""), std::string::npos);
  // The first correlation row opens with 1, parameter 0's correlation with itself.
  EXPECT_NE(json.find("\n    [1, "), std::string::npos) << "the first correlation row";

  FitReport plain = report;
  plain.method.clear();
  plain.status.clear();
  plain.lo = -inf;
  plain.weights = kWeightsNone;
  // With no method or status both are null, and with both ends open the range is null as a whole.
  const std::string other = ReportJson({plain, plain});
  EXPECT_NE(other.find("\"method\": null, \"status\": null, \"weights\": \"none\", "
                       "\"errors\": \"scaled\", \"range\": null"),
            std::string::npos);
  FitReport counts = plain;
  counts.weights = kWeightsPoisson;
  EXPECT_NE(ReportJson({counts}).find("\"weights\": \"poisson\""), std::string::npos);
  EXPECT_NE(ReportText(counts).find("Weights\tpoisson\n"), std::string::npos);
  FitReport absolute = plain;
  absolute.errors = kErrorsAbsolute;
  EXPECT_NE(ReportJson({absolute}).find("\"errors\": \"absolute\""), std::string::npos);
  EXPECT_NE(ReportText(absolute).find("Standard errors\tabsolute\n"), std::string::npos);
}

// A line through its two points: nothing left to judge it by.
TEST(FitReportStatistics, AicAndBicAreNoneWithoutADegreeOfFreedom) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(1, 0);
  fit->AddParm(0.5, 0);
  fit->AddData(0, 1.2);
  fit->AddData(1, 1.4);
  // Two points and two free parameters leave no degree of freedom. AIC and BIC are then null in
  // the JSON and empty cells in the text.
  const FitReport report = MakeFitReport(*fit, std::nullopt);
  EXPECT_NE(ReportJson({report}).find("\"aic\": null, \"bic\": null"), std::string::npos);
  EXPECT_NE(ReportText(report).find("\nAIC\t\nBIC\t\n"), std::string::npos);
}

// The method and how the run ended, in a word for JSON and with its
// sentence in the text; nothing when the fit was not run.
TEST_F(FitReportTest, SaysHowTheLastRunEnded) {
  // Only a stopped LM run adds that its errors are those of the point where it stopped. An unknown
  // result code is shown by its number. Without a run, method and status are null and the cells
  // are empty. converged is true only for a finished run and for no run.
  const struct {
    const char *name;
    std::optional<LastRun> run;
    std::string json, row;
    bool converged;
  } cases[] = {
      {"finished", LastRun{"lm", kFitFinished}, R"("method": "lm", "status": "finished")",
       "Status\tfinished\tFitting is finished.", true},
      {"stoppedCG", LastRun{"cg", kFitStopped}, R"("method": "cg", "status": "stopped")",
       "Status\tstopped\tFitting was stopped.", false},
      {"stoppedLM", LastRun{"lm", kFitStopped}, R"("method": "lm", "status": "stopped")",
       "Status\tstopped\tFitting was stopped: the standard errors are those of the point where "
       "it stopped.",
       false},
      {"unknownResult", LastRun{"sa", 42}, R"("method": "sa", "status": "result 42")",
       "Status\tresult 42\tThe run ended with result 42.", false},
      {"notRun", std::nullopt, R"("method": null, "status": null)", "Status\t\t", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const FitReport r = MakeFitReport(*fit, c.run);
    EXPECT_EQ(r.converged, c.converged);
    EXPECT_NE(ReportJson({r}).find(c.json), std::string::npos) << ReportJson({r});
    EXPECT_NE(ReportText(r).find("\n" + c.row + "\n"), std::string::npos) << ReportText(r);
  }
}

TEST_F(FitReportTest, TextIsOneValuePerCell) {
  const std::string text = ReportText(report);
  std::istringstream lines(text);
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    std::string cell;
    while (std::getline(cellStream, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  ASSERT_GE(rows.size(), 13u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Fit", "Peak \"A\""}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"Status", "finished", "Fitting is finished."}));
  EXPECT_EQ(rows[5],
            (std::vector<std::string>{"Standard errors", "scaled by the reduced chi-square"}));
  EXPECT_EQ(rows[6], (std::vector<std::string>{"Range", "0.5"}));
  EXPECT_EQ(rows[7], (std::vector<std::string>{"Points", "115"}));
  size_t header = 0;
  while (header < rows.size() && (rows[header].empty() || rows[header][0] != "Term")) ++header;
  ASSERT_LT(header + 6, rows.size());
  for (int k = 0; k < 6; ++k) {
    const ParameterReport &p = report.parameters[k];
    const auto [value, error] = ValueAndError(p.value, p.stderr_);
    const std::vector<std::string> &row = rows[header + 1 + k];
    ASSERT_GE(row.size(), 4u);
    EXPECT_EQ(row[1], p.name);
    EXPECT_EQ(row[2], value);
    EXPECT_EQ(row[3], error);
    // Each parameter row has its name, value and error cells as ValueAndError gives them, and a
    // fifth cell reading fixed only for the fixed parameter.
    EXPECT_EQ(row.size() == 5 && row[4] == "fixed", p.fixed);
  }
  // The last row is the correlation matrix's last: a name and six cells, with the diagonal shown
  // as 1.0000 and the fixed parameter's column empty.
  const std::vector<std::string> &last = rows.back();
  ASSERT_EQ(last.size(), 7u) << "a name and six correlations";
  EXPECT_EQ(last[0], "sig[1]");
  EXPECT_EQ(last[6], "1.0000");
  EXPECT_EQ(last[4], "") << "the fixed parameter";
}

// A parameter that the model's limits hold is marked where its error would
// be: "at limit" in the LM table and the text, "at_limit" in the JSON report.
TEST(FitReportLimits, AParameterHeldAtALimitIsMarkedEverywhere) {
  struct Case {
    std::vector<double> term;  // a Peaks term held where it stands
    int slot;
    const char *side;
  };
  // The term's parameters are used as they stand, with no fit run. The first case expects slot 4
  // held at an upper limit, the second slot 3 at a lower one.
  const Case cases[] = {{{2, 10, 5, 1, 1}, 4, "upper"}, {{3, 10, 5, 0, 1}, 3, "lower"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.side);
    Cpelkolib lib;
    Cfit *fit = lib.AddFit("held", "Peaks");
    for (double p : c.term) fit->AddParm(p, 0);
    for (int j = 0; j < 60; ++j) {
      const double x = 0.2 * j;
      fit->AddData(x, fit->Func(x) * (1 + 0.1 * std::cos(1.7 * j)) + 0.05 * std::sin(3.1 * j));
    }
    const FitReport report = MakeFitReport(*fit, LastRun{"lm", kFitFinished});
    ASSERT_EQ(report.errorState, kLMErrorsAvailable);
    const ParameterReport &held = report.parameters[c.slot];
    // The held parameter has no standard error and atLimit 1 for upper or -1 for lower. Every
    // other free parameter keeps atLimit 0 and its error.
    EXPECT_TRUE(std::isnan(held.stderr_));
    EXPECT_EQ(held.atLimit, std::string(c.side) == "upper" ? 1 : -1);
    for (const ParameterReport &p : report.parameters) {
      if (&p == &held || p.fixed) continue;
      EXPECT_EQ(p.atLimit, 0) << p.name;
      EXPECT_FALSE(std::isnan(p.stderr_)) << p.name << ": the others keep their errors";
    }

    const std::string json = ReportJson({report});
    const size_t at = json.find("\"at_limit\": \"" + std::string(c.side) + "\"");
    ASSERT_NE(at, std::string::npos) << json;
    // at_limit appears only once, after the held parameter's name.
    EXPECT_EQ(json.find("\"at_limit\""), at) << "only the held parameter";
    EXPECT_LT(json.rfind("\"name\": \"" + held.name + "\"", at), at);

    const std::string text = ReportText(report);
    // The text row has the value quoted without an error, an empty error cell, and at limit.
    EXPECT_NE(
        text.find(held.name + "\t" + ValueAndError(held.value, kNaN).first + "\t\tat limit\n"),
        std::string::npos)
        << text;

    const std::string cell = LMResult(*fit).cells[0][c.slot];
    // In the LM table the value, 1 in the upper case and 0 in the lower, is followed by (at
    // limit).
    EXPECT_TRUE(cell.ends_with(std::string(held.value == 1 ? "1" : "0") + " (at limit)")) << cell;
  }
}

// A parameter that its own bound holds is marked "at lower bound" or "at
// upper bound" in the LM table and the text, "at_limit" in the JSON report
// as at a model's limit; every report gives the bounds it has.
TEST(FitReportLimits, AParameterHeldAtABoundIsMarkedAndTheBoundsShown) {
  struct Case {
    double lower, upper;
    const char *side, *text;
  };
  const Case cases[] = {{1.5, inf, "lower", "at lower bound"},
                        {-inf, 0.5, "upper", "at upper bound"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.side);
    Cpelkolib lib;
    Cfit *fit = lib.AddFit("bounded", "Gauss");
    for (double p : {3.0, 1.0, 0.8}) fit->AddParm(p, 0);
    for (int j = 0; j < 40; ++j) {
      const double x = 0.1 * j;
      fit->AddData(x, fit->Func(x) + 0.02 * std::sin(3.1 * j));
    }
    // The data were made with the second parameter at 1, beyond each case's bound of 1.5 below or
    // 0.5 above. The test expects the LM fit to end on that bound.
    ASSERT_EQ(fit->SetBounds(0, 1, c.lower, c.upper), 1);
    ASSERT_EQ(fit->LMFit(), kFitFinished);
    const FitReport report = MakeFitReport(*fit, LastRun{"lm", kFitFinished});
    const ParameterReport &held = report.parameters[1];
    EXPECT_EQ(held.held, c.text);
    // The third parameter has no bound, so its held text is empty.
    EXPECT_EQ(report.parameters[2].held, "");

    const std::string json = ReportJson({report});
    EXPECT_NE(json.find("\"at_limit\": \"" + std::string(c.side) + "\""), std::string::npos)
        << json;
    const std::string bound = std::isinf(c.lower) ? "\"upper\": 0.5" : "\"lower\": 1.5";
    EXPECT_NE(json.find(bound), std::string::npos) << json;
    // Only the bound that is set is written, once; the infinite side has no key at all.
    EXPECT_EQ(json.find(bound), json.rfind(bound)) << "only the bounded parameter";
    EXPECT_EQ(json.find(std::isinf(c.lower) ? "\"lower\"" : "\"upper\""), std::string::npos);

    const std::string text = ReportText(report);
    EXPECT_NE(text.find("Fixed\tLower bound\tUpper bound\n"), std::string::npos) << text;
    // After the empty error cell comes the held text, then the lower and upper bounds, each left
    // empty when infinite.
    const std::string row = held.name + "\t" + ValueAndError(held.value, kNaN).first + "\t\t" +
                            c.text + "\t" + (std::isinf(c.lower) ? "" : "1.5") + "\t" +
                            (std::isinf(c.upper) ? "" : "0.5") + "\n";
    EXPECT_NE(text.find(row), std::string::npos) << text;

    const std::string cell = LMResult(*fit).cells[0][1];
    // The LM table cell ends with the held text in parentheses.
    EXPECT_TRUE(cell.ends_with(std::string(" (") + c.text + ")")) << cell;
  }
}

}  // namespace
