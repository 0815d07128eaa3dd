/*
 * Tests ExportCsv, which hands the document's fits to a callback as CSV text in pieces. For each
 * fit in order it writes a starred title, the type, the formula and parameter lines, a table of
 * parameters with their fixed flags and standard errors, and a table of data rows carrying the sum
 * and each term. The fixture joins the pieces so that whole exports can be compared byte for byte,
 * with CR LF line ends. Other tests check how large exports are split, how names and formulas are
 * quoted, and that every number prints in a form that reads back exactly.
 */
#include "document/csvexport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "tests/document/modeltypes.h"

namespace {

// Each test starts from a fresh, empty document and adds its fits through doc.fitlib.
class CsvExport : public testing::Test {
 protected:
  // The pieces the export hands over, joined.
  std::string Csv() {
    std::string text;
    // Each piece is appended as it arrives, so the result is the whole export in the order the
    // callback received it.
    ExportCsv(doc, [&text](std::string_view piece) { text += piece; });
    return text;
  }

  CpelkoDoc doc;
};

// One exponential term with a = 1 and b = -0.5. At x = 1 the term is 1*exp(-0.5) =
// 0.6065306597126334, and with one term the sum equals it. P(1) was added with the fixed flag and
// prints "fixed"; the standard-error cells stay empty here.
TEST_F(CsvExport, ExponentialFitByteForByte) {
  Cfit *fit = doc.fitlib->AddFit("Fit 1", exponential);
  fit->AddParm(1, 0);
  fit->AddParm(-0.5, 1);
  fit->AddData(1, 0.6);
  EXPECT_EQ(Csv(),
            "********** Fit 1 **********\r\n"
            "Type : Exponential\r\n"
            "Formula : Sum(i=0 N-1) a_i*exp(b_i*x)\r\n"
            "Parameters : a_i  b_i\r\n"
            "\r\n"
            ",P(0),P(1),Fixed P(0),Fixed P(1),StdErr P(0),StdErr P(1)\r\n"
            "F(0),1,-0.5,,fixed,,\r\n"
            "\r\n"
            "X Data,Y Data,Sum F,F(0)\r\n"
            "1,0.6,0.6065306597126334,0.6065306597126334\r\n"
            "\r\n");
  // The fit's own formula text has commas ("Sum(i=0,N-1)", "a_i, b_i"). The export above shows
  // each comma turned into a space, "a_i  b_i" with two spaces, so the formula stays in one cell.
  EXPECT_STREQ(fit->GetFormula(),
               "Formula : Sum(i=0,N-1) a_i*exp(b_i*x)\r\nParameters : a_i, b_i\r\n");
}

// A typed formula keeps its commas, quoted whole, and names the columns of
// its parameters as it names them.
TEST_F(CsvExport, AFormulaFitNamesItsParameters) {
  // The cast is needed to reach SetFormula. The ASSERT stops the test if the "Formula" type does
  // not give a Cformula.
  auto *fit = dynamic_cast<Cformula *>(doc.fitlib->AddFit("Fit 1", "Formula"));
  ASSERT_NE(fit, nullptr);
  ASSERT_TRUE(fit->SetFormula("max(a, b)*x"));
  fit->AddParm(2, 0);
  fit->AddParm(1, 1);
  fit->AddData(3, 6);
  // With a = 2 and b = 1 at x = 3, max(a, b)*x = 2*3 = 6, and the one term equals the sum.
  EXPECT_EQ(Csv(),
            "********** Fit 1 **********\r\n"
            "Type : Formula\r\n"
            "\"Formula : max(a, b)*x\"\r\n"
            "\"Parameters : a, b\"\r\n"
            "\r\n"
            ",a,b,Fixed a,Fixed b,StdErr a,StdErr b\r\n"
            "F(0),2,1,,fixed,,\r\n"
            "\r\n"
            "X Data,Y Data,Sum F,F(0)\r\n"
            "3,6,6,6\r\n"
            "\r\n");
}

// With no fits the callback is never called, not even with an empty piece.
TEST_F(CsvExport, EmptyDocumentGivesAnEmptyFile) {
  int pieces = 0;
  ExportCsv(doc, [&pieces](std::string_view) { ++pieces; });
  EXPECT_EQ(pieces, 0);
}

// A large document goes out in pieces of about a megabyte, each ending
// with a whole line, so the export never holds the whole file.
TEST_F(CsvExport, ALargeDocumentGoesOutInPiecesOfWholeLines) {
  // One constant term of 1 over 200000 points makes every data row "k,-k,1,1", enough text to need
  // several pieces.
  Cfit *fit = doc.fitlib->AddFit("Many", polynomial);
  fit->AddParm(1, 0);
  for (int k = 0; k < 200000; ++k) fit->AddData(k, -k);
  std::vector<std::string> pieces;
  ExportCsv(doc, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  // More than two pieces shows that the export was split and not written in one go.
  ASSERT_GT(pieces.size(), 2u);
  std::string joined;
  for (const std::string &piece : pieces) {
    // The 100 bytes above a megabyte leave room for the line that crosses the mark, which is
    // finished before the piece ends.
    EXPECT_LE(piece.size(), (1u << 20) + 100);
    EXPECT_TRUE(piece.ends_with("\r\n"));
    joined += piece;
  }
  // Splitting must not change the text: the pieces joined equal the export gathered by Csv.
  EXPECT_EQ(joined, Csv());
  // For the last point, x = 199999 and y = -199999, and both the sum and F(0) are 1, then a blank
  // line closes the fit.
  EXPECT_TRUE(joined.ends_with("199999,-199999,1,1\r\n\r\n"));
}

// The first fit has no parameters, so it has no parameter table and its data rows have only X and
// Y. The second has no data, so its data header is followed by the blank line. Its name holds a
// comma and is still written unquoted. 1e20 and -1e-7 print as 1e+20 and -1e-07.
TEST_F(CsvExport, FitsWithoutTermsOrWithoutDataInOrder) {
  Cfit *a = doc.fitlib->AddFit("No terms, x", polynomial);
  a->AddData(1e20, -1e-7);
  a->AddData(-2.5, 1e-7);
  Cfit *b = doc.fitlib->AddFit("Poly", polynomial);
  // Only the value 2.0 is added fixed, so only the F(1) row reads "fixed".
  for (double v : {1.0, 2.0, 0.5}) b->AddParm(v, v == 2.0);
  const std::string formula = "Formula : Sum(i=0 N-1) a_i*x^i \r\nParameters : a_i\r\n\r\n";
  EXPECT_EQ(Csv(),
            "********** No terms, x **********\r\n"
            "Type : Polynomial\r\n" +
                formula +
                "X Data,Y Data\r\n"
                "1e+20,-1e-07\r\n"
                "-2.5,1e-07\r\n"
                "\r\n"
                "********** Poly **********\r\n"
                "Type : Polynomial\r\n" +
                formula +
                ",P(0),Fixed P(0),StdErr P(0)\r\n"
                "F(0),1,,\r\n"
                "F(1),2,fixed,\r\n"
                "F(2),0.5,,\r\n"
                "\r\n"
                "X Data,Y Data,Sum F,F(0),F(1),F(2)\r\n"
                "\r\n");
}

// A quote or line break in a fit name is quoted as RFC 4180 has it, so
// the rows stay rows; a comma alone splits the title into two cells.
TEST_F(CsvExport, NamesThatWouldBreakTheRowsAreQuoted) {
  // The rfind with start position 0 only matches at offset 0, so it checks that the text begins
  // with this prefix. The quotes inside the name are doubled, and the whole title line is wrapped
  // in quotes because of the line break.
  doc.fitlib->AddFit("Two\r\nlines, \"one\"", polynomial)->AddData(1, 2);
  const std::string csv = Csv();
  EXPECT_EQ(csv.rfind("\"********** Two\r\nlines, \"\"one\"\" **********\"\r\nType : Polynomial\r\n"
                      "Formula : Sum(i=0 N-1) a_i*x^i \r\n",
                      0),
            0u)
      << csv;
}

// The terms are 1, 2x and 0.5x^2. At x = 2 they are 1, 4 and 2, with a sum of 7. At x = -1 they
// are 1, -2 and 0.5, with a sum of -0.5. Every term gets its own column after the sum.
TEST_F(CsvExport, DataRowsCarryTheSumAndEveryTerm) {
  Cfit *fit = doc.fitlib->AddFit("P", polynomial);
  for (double v : {1.0, 2.0, 0.5}) fit->AddParm(v, 0);
  fit->AddData(2, 9);
  fit->AddData(-1, 0.25);
  const std::string text = Csv();
  const std::string rows =
      "X Data,Y Data,Sum F,F(0),F(1),F(2)\r\n"
      "2,9,7,1,4,2\r\n"
      "-1,0.25,-0.5,1,-2,0.5\r\n"
      "\r\n";
  // This guard keeps substr from throwing on an export shorter than the expected tail.
  ASSERT_GE(text.size(), rows.size());
  EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
}

// The cells of a CSV line.
std::vector<std::string> Cells(std::string_view line) {
  // This splits on every comma and knows nothing of quotes, so it only suits lines without quoted
  // cells. A line with no comma gives one cell, and an empty line gives one empty cell.
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos;
       start = comma + 1)
    cells.emplace_back(line.substr(start, comma - start));
  cells.emplace_back(line.substr(start));
  return cells;
}

// The line of the text that begins with prefix, without its CR LF.
std::string_view LineStarting(std::string_view text, std::string_view prefix) {
  // Searching for a line break before the prefix only finds it at the start of a line past the
  // first. When it is absent, an empty view comes back. A last line without CR LF runs to the end
  // of the text, because substr clamps the count.
  const std::size_t at = text.find("\n" + std::string(prefix));
  if (at == std::string_view::npos) return {};
  const std::size_t end = text.find("\r\n", at);
  return text.substr(at + 1, end - at - 1);
}

// Every number reads back as the double it was, and a fitted line carries
// the standard errors the engine gives its free parameters.
TEST_F(CsvExport, NumbersReadBackExactlyBesideTheirStandardErrors) {
  // There are three constant-per-term polynomial terms with one value each, and the third is
  // fixed. Values such as 0.0502513 and 1/3 print correctly only if the export writes enough
  // digits.
  Cfit *fit = doc.fitlib->AddFit("Line", polynomial);
  fit->AddParm(1e-9, 0);
  fit->AddParm(0.0502513, 0);
  fit->AddParm(1.0 / 3, 1);
  const double xs[] = {0.0502513, 1, 2.5, 3, 4.75};
  const double ys[] = {1e-9, 0.11, 0.42, 0.15, 0.4};
  for (int k = 0; k < 5; ++k) fit->AddData(xs[k], ys[k]);
  const std::string text = Csv();
  // This state is checked after the export, because the standard-error cells below are compared
  // with the errors the fit holds at that point.
  ASSERT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);

  // With one value per term there is one column each for the value, the fixed flag and the
  // standard error.
  EXPECT_EQ(Cells(LineStarting(text, ",P(0)")),
            (std::vector<std::string>{"", "P(0)", "Fixed P(0)", "StdErr P(0)"}));
  const struct {
    int term;
    bool fixed;
  } terms[] = {{0, false}, {1, false}, {2, true}};
  for (const auto &t : terms) {
    SCOPED_TRACE(t.term);
    const std::vector<std::string> cells =
        Cells(LineStarting(text, "F(" + std::to_string(t.term) + "),"));
    ASSERT_EQ(cells.size(), 4u);
    // error starts at 0 so that it has a value even when GetLMError gives none for a fixed term.
    double value, grad, error = 0;
    int fixed;
    fit->GetParm(t.term, 0, &value, &grad, &fixed);
    // Exact equality after strtod shows the printed text reads back as the same double.
    EXPECT_EQ(std::strtod(cells[1].c_str(), nullptr), value) << cells[1];
    EXPECT_EQ(cells[2], t.fixed ? "fixed" : "");
    // GetLMError returns 0 for the fixed term and 1 for the free ones.
    EXPECT_EQ(fit->GetLMError(t.term, 0, &error), t.fixed ? 0 : 1);
    if (t.fixed) {
      EXPECT_EQ(cells[3], "");
    } else {
      EXPECT_GT(error, 0);
      EXPECT_EQ(std::strtod(cells[3].c_str(), nullptr), error) << cells[3];
    }
  }
  // Exact round trip does not mean padding: 1e-9 and 0.0502513 still print in their short forms.
  EXPECT_EQ(Cells(LineStarting(text, "F(0),"))[1], "1e-09");
  EXPECT_EQ(Cells(LineStarting(text, "F(1),"))[1], "0.0502513");
  // The first data row starts with x = 0.0502513 and has six cells: X, Y, the sum and three terms.
  const std::vector<std::string> first = Cells(LineStarting(text, "0.0502513,"));
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[1], "1e-09");
  EXPECT_EQ(std::strtod(first[2].c_str(), nullptr), fit->Func(xs[0]));
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(std::strtod(first[3 + t].c_str(), nullptr), fit->Func_i(xs[0], t));
}

}  // namespace
