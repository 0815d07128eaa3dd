/*
 * Checks that ParseBatchOptions turns an argument list into a BatchOptions record, or into a
 * one-line error that names the option at fault, and that IsBatchCommandLine picks out argument
 * lists meant for batch mode. Each test builds a vector of strings, parses it, and first checks
 * the error text. When the error is empty it then compares fields. Otherwise it looks for a
 * fragment of the message. Table-driven suites hold the many accepted and refused forms, so a new
 * rule usually needs only one more case.
 */
#include "cli/batchoptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"

namespace {

using Args = std::vector<std::string>;

// An argument list counts as batch only if it holds at least one option the batch parser knows; an
// unknown option next to a known one still selects it, so the batch parser can report the unknown
// one. A document name alone, an unknown option alone, or the single-dash option seen here leaves
// the list to the normal start-up path.
TEST(BatchCommandLine, OnlyItsOwnOptionsSelectIt) {
  EXPECT_TRUE(IsBatchCommandLine({"a.pelko", "--fit", "0", "--method", "cg"}));
  EXPECT_TRUE(IsBatchCommandLine({"--export-graph=a.png"}));
  EXPECT_TRUE(IsBatchCommandLine({"--bogus", "--save", "b.pelko"}));
  EXPECT_FALSE(IsBatchCommandLine({}));
  EXPECT_FALSE(IsBatchCommandLine({"a.pelko"}));
  EXPECT_FALSE(IsBatchCommandLine({"--bogus"}));
  EXPECT_FALSE(IsBatchCommandLine({"-platform", "offscreen", "a.pelko"}));
  // After "--" everything names a file.
  EXPECT_FALSE(IsBatchCommandLine({"--", "--fit"}));
}

// Both the separate "--opt value" form and the "--opt=value" form are read in one list. The graph
// name with an upper-case ".SVG" is accepted, and "--size 320x200" is split at the x into width
// and height.
TEST(BatchOptions, ReadsEveryOption) {
  const BatchParse parse = ParseBatchOptions(
      {"doc.pelko",       "--fit", "Peak",          "--method=sa", "--seconds",     "2.5",
       "--variation",     "0.2",   "--temperature", "-3",          "--total-steps", "100",
       "--cooling-steps", "10",    "--save",        "o.pelko",     "--export-csv",  "o.csv",
       "--export-graph",  "o.SVG", "--size",        "320x200"});
  ASSERT_EQ(parse.error, "");
  const BatchOptions &o = parse.options;
  EXPECT_EQ(o.document, "doc.pelko");
  EXPECT_EQ(o.fit, "Peak");
  EXPECT_EQ(o.method, RunMethod::SA);
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.variation, 0.2);
  EXPECT_EQ(o.temperature, -3);  // a value may begin with a minus
  EXPECT_EQ(o.totalSteps, 100);
  EXPECT_EQ(o.coolingSteps, 10);
  EXPECT_EQ(o.save, "o.pelko");
  EXPECT_EQ(o.exportCsv, "o.csv");
  EXPECT_EQ(o.exportGraph, "o.SVG");
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 200);
}

// With --data and --type instead of a document, the document stays empty and --parameters is kept
// as the exact text given, trailing "#" included, for later stages to read.
TEST(BatchOptions, BuildsAFitFromDataWithoutADocument) {
  const BatchParse parse = ParseBatchOptions({"--data", "p.csv", "--fit", "New", "--type", "Gauss",
                                              "--parameters", "1 2 3#", "--export-graph", "g.png"});
  ASSERT_EQ(parse.error, "");
  EXPECT_EQ(parse.options.document, "");
  EXPECT_EQ(parse.options.parameters, "1 2 3#");
  EXPECT_EQ(parse.options.method, std::nullopt);
  EXPECT_EQ(parse.options.width, 700);  // the main window's size
  EXPECT_EQ(parse.options.height, 600);
  // No --columns leaves columns unset rather than filled with a default pair.
  EXPECT_EQ(parse.options.columns, std::nullopt);
  EXPECT_FALSE(parse.options.guess);

  // --guess takes the rest of its value as one string, spaces and comma included, and leaves
  // parameters unset; the two are refused together further down.
  const BatchParse guessed =
      ParseBatchOptions({"--data", "p.csv", "--fit", "New", "--type", "Peaks",
                         "--guess=Gauss*auto, Linear", "--save", "o.pelko"});
  ASSERT_EQ(guessed.error, "");
  EXPECT_EQ(guessed.options.guess, "Gauss*auto, Linear");
  EXPECT_FALSE(guessed.options.parameters);
}

// lo and hi are the expected range ends; errors defaults to unset, so cases without --errors
// expect no errors mode.
struct FitOptionCase {
  Args args;
  std::optional<int> weights;
  double lo, hi;
  std::optional<int> errors = std::nullopt;
};

class FitOptions : public ::testing::TestWithParam<FitOptionCase> {};

// Every case gives --range, so the range must be set, and every case ends with "--report NAME", so
// the report must equal the last argument.
TEST_P(FitOptions, WeightsRangeAndReportAreRead) {
  const FitOptionCase &c = GetParam();
  const BatchParse parse = ParseBatchOptions(c.args);
  ASSERT_EQ(parse.error, "");
  EXPECT_EQ(parse.options.weights, c.weights);
  EXPECT_EQ(parse.options.errors, c.errors);
  ASSERT_TRUE(parse.options.range);
  EXPECT_EQ(parse.options.range->first, c.lo);
  EXPECT_EQ(parse.options.range->second, c.hi);
  EXPECT_EQ(parse.options.report, c.args.back());
}

// The range forms cover both ends given ("1.5:2e3", exponents allowed), an empty low end (":-4"
// gives -inf to -4), both ends empty (":" gives -inf to inf) and an empty high end ("7:" gives 7
// to inf).
INSTANTIATE_TEST_SUITE_P(
    Cases, FitOptions,
    ::testing::Values(
        FitOptionCase{{"a.pelko", "--fit", "0", "--weights", "bars", "--range", "1.5:2e3",
                       "--report", "r.json"},
                      kWeightsBars,
                      1.5,
                      2e3},
        FitOptionCase{{"a.pelko", "--fit", "0", "--method", "lm", "--weights=none", "--range=:-4",
                       "--report", "r.txt"},
                      kWeightsNone,
                      -inf,
                      -4},
        FitOptionCase{
            {"a.pelko", "--fit", "0", "--weights", "poisson", "--range", ":", "--report", "r.json"},
            kWeightsPoisson,
            -inf,
            inf},
        FitOptionCase{
            {"a.pelko", "--fit", "0", "--range", "7:", "--report", "r.txt"}, std::nullopt, 7, inf},
        FitOptionCase{{"a.pelko", "--fit", "0", "--errors", "absolute", "--range", "1:2",
                       "--report", "r.txt"},
                      std::nullopt,
                      1,
                      2,
                      kErrorsAbsolute},
        FitOptionCase{
            {"a.pelko", "--fit", "0", "--errors=scaled", "--range", "1:2", "--report", "r.txt"},
            std::nullopt,
            1,
            2,
            kErrorsScaled}));

// Every run setting is one whole number, finite, and an integer where the
// setting counts; anything else names the option.
TEST(BatchOptions, RunSettingsAreReadWhole) {
  // Each option is paired with the method it applies to, so the only thing that can be refused is
  // the value itself.
  const struct {
    // The values cover trailing junk, fractions and exponent forms for counts ("2.5", "1e3"),
    // values too large for an int ("99999999999"), overflow to infinity ("1e400"), non-finite
    // words, hex and a comma decimal.
    const char *method, *option, *value;
  } cases[] = {
      {"lm", "--max-iterations", "1e308"}, {"lm", "--max-iterations", "5abc"},
      {"lm", "--max-iterations", "2.5"},   {"lm", "--max-iterations", "99999999999"},
      {"sa", "--temperature", "inf"},      {"sa", "--temperature", "5abc"},
      {"cg", "--tolerance", "nan"},        {"cg", "--tolerance", "-inf"},
      {"lm", "--tolerance", "abc"},        {"lm", "--tolerance", "1e400"},
      {"cg", "--increment", "0x10"},       {"sa", "--variation", "1,5"},
      {"sa", "--total-steps", "-inf"},     {"sa", "--total-steps", "1e3"},
      {"sa", "--cooling-steps", "ten"},
  };
  for (const auto &c : cases) {
    const BatchParse parse =
        ParseBatchOptions({"a.pelko", "--fit", "0", "--method", c.method, c.option, c.value});
    // rfind at position 0 is a prefix test: the message must begin with "invalid OPTION 'VALUE':
    // ", and some reason follows.
    EXPECT_EQ(parse.error.rfind("invalid " + std::string(c.option) + " '" + c.value + "': ", 0), 0u)
        << c.option << " " << c.value << ": " << parse.error;
  }
  // Spaces around a number and a leading plus sign are accepted, so " 12 " reads as 12 and "+1e-7"
  // as 1e-7.
  const BatchParse good = ParseBatchOptions({"a.pelko", "--fit", "0", "--method", "lm",
                                             "--max-iterations", " 12 ", "--tolerance", "+1e-7"});
  ASSERT_EQ(good.error, "");
  EXPECT_EQ(good.options.maxIterations, 12);
  EXPECT_EQ(good.options.tolerance, 1e-7);
}

// --bound may be given again and again; each keeps its own entry, in order,
// with the term counted from 1 and open ends infinite.
TEST(BatchOptions, BoundsAreReadInTheOrderGiven) {
  // The second bound uses the "=" form with spaces around the name. The name is trimmed to "eta",
  // and its empty low end gives -inf.
  const BatchParse parse =
      ParseBatchOptions({"--fit", "P", "--bound", "1.FWHM=0:2", "--bound=2. eta =:1.5", "--bound",
                         "1.area=-1:", "--save", "o.pelko"});
  ASSERT_EQ(parse.error, "");
  // entry keeps the raw text for messages, and term is stored counted from 0, so "1.FWHM" gives
  // term 0 and "2. eta" gives term 1.
  const std::vector<BoundOption> &b = parse.options.bounds;
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].entry, "1.FWHM=0:2");
  EXPECT_EQ(b[0].term, 0);
  EXPECT_EQ(b[0].name, "FWHM");
  EXPECT_EQ(b[0].lower, 0);
  EXPECT_EQ(b[0].upper, 2);
  EXPECT_EQ(b[1].term, 1);
  EXPECT_EQ(b[1].name, "eta");
  EXPECT_EQ(b[1].lower, -inf);
  EXPECT_EQ(b[1].upper, 1.5);
  EXPECT_EQ(b[2].name, "area");
  EXPECT_EQ(b[2].lower, -1);
  EXPECT_EQ(b[2].upper, inf);
}

// A document with only --report is accepted. IsJsonReport decides the report format from the name,
// so "r.json" is JSON and "r.txt" is not.
TEST(BatchOptions, AReportAloneIsSomethingToDo) {
  const BatchParse parse = ParseBatchOptions({"a.pelko", "--report", "r.json"});
  EXPECT_EQ(parse.error, "");
  EXPECT_TRUE(IsJsonReport(parse.options.report));
  EXPECT_FALSE(IsJsonReport("r.txt"));
}

// Two numbers give x and y. A third adds a sigma error column, and a fourth switches to low/high
// bars. Each number is stored less one, so "2,1,4,3" gives x=1, y=0, low=3 and high=2: the third
// number sets low and the fourth sets high.
TEST(BatchOptions, ColumnsAreCountedFromOne) {
  const struct {
    const char *text;
    DataColumns columns;
  } cases[] = {
      {"1,2", {.x = 0, .y = 1}},
      {"3,1", {.x = 2, .y = 0}},
      {"1,2,5", {.x = 0, .y = 1, .errors = ErrorBars::sigma, .low = 4}},
      {"2,1,4,3", {.x = 1, .y = 0, .errors = ErrorBars::lowHigh, .low = 3, .high = 2}},
  };
  for (const auto &c : cases) {
    const BatchParse parse = ParseBatchOptions(
        {"--data", "p.txt", "--columns", c.text, "--fit", "F", "--type", "0", "--save", "a"});
    ASSERT_EQ(parse.error, "") << c.text;
    EXPECT_EQ(parse.options.columns, c.columns) << c.text;
  }
}

// says only has to appear somewhere in the error, so a case names just the part that tells its
// reason.
struct BadCase {
  Args args;
  const char *says;  // part of the one-line message
};

class BadBatchOptions : public ::testing::TestWithParam<BadCase> {};

// Besides holding the reason, the error must fit on one line, with no newline anywhere.
TEST_P(BadBatchOptions, AreRefusedWithTheirReason) {
  const BatchParse parse = ParseBatchOptions(GetParam().args);
  EXPECT_NE(parse.error.find(GetParam().says), std::string::npos) << parse.error;
  EXPECT_EQ(parse.error.find('\n'), std::string::npos);
}

// Among these cases, "--save=" counts as a missing value and an empty string is refused as a
// document name. A fit name of 256 bytes goes past the 255-byte limit, and a size of 0 or 16385 is
// out of range. A range with "inf" written out, or with its ends reversed ("2:1"), is refused, as
// is a bound with "inf" written out, while an empty end stays allowed. Columns must be two to four
// numbers counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBatchOptions,
    ::testing::Values(
        BadCase{{"--save", "a.pelko", "--bogus"}, "unknown option '--bogus'"},
        BadCase{{"-platform", "xcb", "--save", "a.pelko"}, "unknown option '-platform'"},
        BadCase{{"a.pelko", "--fit"}, "'--fit' needs a value"},
        BadCase{{"--save="}, "'--save' needs a value"},
        BadCase{{"--save", "a", "--save", "b"}, "'--save' is given twice"},
        BadCase{{"a.pelko", "b.pelko", "--save", "c"}, "only one document"},
        BadCase{{"--fit", "0", "--method", "newton"}, "unknown method 'newton'"},
        BadCase{{"--method", "cg"}, "--method needs --fit"},
        BadCase{{"--fit", "0", "--method", "cg", "--seconds", "0"}, "invalid --seconds '0'"},
        BadCase{{"--fit", "0", "--method", "cg", "--seconds", "1s"}, "invalid --seconds"},
        BadCase{{"--fit", "0", "--method", "cg", "--seconds", "kNaN"}, "invalid --seconds"},
        BadCase{{"--fit", "0", "--seconds", "5", "--save", "a"},
                "--seconds needs --method or --guess"},
        BadCase{{"", "--save", "out.pelko"}, "the document name is empty"},
        BadCase{{"a.pelko", "", "--save", "out.pelko"}, "the document name is empty"},
        BadCase{{"--fit", "0", "--method", "sa", "--increment", "1"},
                "--increment applies to "
                "--method cg"},
        BadCase{{"--fit", "0", "--method", "cg", "--max-iterations", "5"},
                "applies to --method lm"},
        BadCase{{"--fit", "0", "--method", "sa", "--tolerance", "1"}, "cg or lm"},
        BadCase{{"a.pelko", "--fit", "0", "--save", "b"}, "--fit needs --method"},
        BadCase{{"--data", "d.txt", "--fit", "F", "--save", "b"}, "--data needs --fit"},
        BadCase{{"--type", "Gauss", "--save", "b"}, "--type needs --data"},
        BadCase{{"--parameters", "1 2 3", "--save", "b"}, "--parameters needs --data or --formula"},
        BadCase{{"--guess", "2", "--save", "b"}, "--guess needs --data or --formula"},
        BadCase{{"a.pelko", "--formula", "a*x", "--save", "b"}, "--formula needs --fit"},
        BadCase{{"--help-parameters"}, "--help-parameters needs --formula, --type or --fit"},
        BadCase{{"--type", "Gauss", "--help-parameters=1"}, "'--help-parameters' takes no value"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "Gauss", "--guess", "2", "--parameters",
                 "1 2 3", "--save", "b"},
                "--guess and --parameters cannot both be given"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "Gauss", "--guess=", "--save", "b"},
                "'--guess' needs a value"},
        BadCase{{"--data", "d", "--fit", std::string(256, 'n'), "--type", "0", "--save", "b"},
                "longer than 255 bytes"},
        BadCase{{"--save", "a", "--size", "10x10"}, "--size needs --export-graph"},
        BadCase{{"--export-graph", "a.png", "--size", "0x10"}, "invalid --size"},
        BadCase{{"--export-graph", "a.png", "--size", "16385x10"}, "invalid --size"},
        BadCase{{"--export-graph", "a.png", "--size", "100"}, "invalid --size"},
        BadCase{{"--export-graph", "a.jpg"}, ".png, .svg or .pdf"},
        BadCase{{"a.pelko", "--size"}, "'--size' needs a value"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "0"}, "nothing to do"},
        BadCase{{"--weights", "bars", "--save", "b"}, "--weights needs --fit"},
        BadCase{{"--range", "1:2", "--save", "b"}, "--range needs --fit"},
        BadCase{{"--errors", "absolute", "--save", "b"}, "--errors needs --fit"},
        BadCase{{"--fit", "0", "--errors", "raw", "--save", "b"}, "unknown --errors"},
        BadCase{{"--fit", "0", "--weights", "sigma", "--save", "b"}, "unknown --weights"},
        BadCase{{"--fit", "0", "--range", "1", "--save", "b"}, "invalid --range"},
        BadCase{{"--fit", "0", "--range", "a:2", "--save", "b"}, "invalid --range"},
        BadCase{{"--fit", "0", "--range", "1:inf", "--save", "b"}, "invalid --range"},
        BadCase{{"--fit", "0", "--range", "1:2:3", "--save", "b"}, "invalid --range"},
        BadCase{{"--fit", "0", "--range", "2:1", "--save", "b"}, "invalid --range"},
        BadCase{{"a.pelko", "--report", "r.csv"}, "use a name ending in .json or .txt"},
        BadCase{{"--bound", "1.a=0:1", "--save", "b"}, "--bound needs --fit"},
        BadCase{{"--fit", "0", "--bound", "1.FWHM=2:1", "--save", "b"},
                "invalid --bound '1.FWHM=2:1'"},
        BadCase{{"--fit", "0", "--bound", "FWHM=0:1", "--save", "b"}, "invalid --bound 'FWHM=0:1'"},
        BadCase{{"--fit", "0", "--bound", "0.FWHM=0:1", "--save", "b"}, "the term is a whole"},
        BadCase{{"--fit", "0", "--bound", "x.FWHM=0:1", "--save", "b"}, "the term is a whole"},
        BadCase{{"--fit", "0", "--bound", "1. =0:1", "--save", "b"}, "no parameter named"},
        BadCase{{"--fit", "0", "--bound", "1.FWHM", "--save", "b"}, "give TERM.NAME=LO:HI"},
        BadCase{{"--fit", "0", "--bound", "1.FWHM=1", "--save", "b"}, "give LO:HI"},
        BadCase{{"--fit", "0", "--bound", "1.FWHM=a:1", "--save", "b"}, "give LO:HI"},
        BadCase{{"--fit", "0", "--bound", "1.a=0:1", "--bound", "2.b=1:", "--bound", "1.c=:inf",
                 "--save", "b"},
                "invalid --bound '1.c=:inf'"},
        BadCase{{"--columns", "1,2", "--save", "b"}, "--columns needs --data"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "0", "--save", "b", "--columns", "2"},
                "invalid --columns '2'"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "0", "--save", "b", "--columns", "0,1"},
                "invalid --columns '0,1'"},
        BadCase{
            {"--data", "d", "--fit", "F", "--type", "0", "--save", "b", "--columns", "1,2,3,4,5"},
            "invalid --columns"},
        BadCase{{"--data", "d", "--fit", "F", "--type", "0", "--save", "b", "--columns", "1,x"},
                "invalid --columns"}));

}  // namespace
