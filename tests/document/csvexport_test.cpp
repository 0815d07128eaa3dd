#include "document/csvexport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document/pelkodoc.h"
#include "tests/document/modeltypes.h"

namespace {

class CsvExport : public testing::Test {
 protected:
  // The pieces the export hands over, joined.
  std::string Csv() {
    std::string text;
    ExportCsv(doc, [&text](std::string_view piece) { text += piece; });
    return text;
  }

  CpelkoDoc doc;
};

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
            ",P(0),P(1)\r\n"
            "F(0),1.000000,-0.500000#\r\n"
            "\r\n"
            "X Data,Y Data,Sum F,F(0)\r\n"
            "1.000000,0.600000,0.606531,0.606531\r\n"
            "\r\n");
  EXPECT_STREQ(fit->GetFormula(),
               "Formula : Sum(i=0,N-1) a_i*exp(b_i*x)\r\nParameters : a_i, b_i\r\n");
}

TEST_F(CsvExport, EmptyDocumentGivesAnEmptyFile) {
  int pieces = 0;
  ExportCsv(doc, [&pieces](std::string_view) { ++pieces; });
  EXPECT_EQ(pieces, 0);
}

// A large document goes out in pieces of about a megabyte, each ending
// with a whole line, so the export never holds the whole file.
TEST_F(CsvExport, ALargeDocumentGoesOutInPiecesOfWholeLines) {
  Cfit *fit = doc.fitlib->AddFit("Many", polynomial);
  fit->AddParm(1, 0);
  for (int k = 0; k < 50000; ++k) fit->AddData(k, -k);
  std::vector<std::string> pieces;
  ExportCsv(doc, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 2u);
  std::string joined;
  for (const std::string &piece : pieces) {
    EXPECT_LE(piece.size(), (1u << 20) + 100);
    EXPECT_TRUE(piece.ends_with("\r\n"));
    joined += piece;
  }
  EXPECT_EQ(joined, Csv());
  EXPECT_TRUE(joined.ends_with("49999.000000,-49999.000000,1.000000,1.000000\r\n\r\n"));
}

TEST_F(CsvExport, FitsWithoutTermsOrWithoutDataInOrder) {
  Cfit *a = doc.fitlib->AddFit("No terms, x", polynomial);
  a->AddData(1e20, -1e-7);
  a->AddData(-2.5, 1e-7);
  Cfit *b = doc.fitlib->AddFit("Poly", polynomial);
  for (double v : {1.0, 2.0, 0.5}) b->AddParm(v, v == 2.0);
  const std::string formula = "Formula : Sum(i=0 N-1) a_i*x^i \r\nParameters : a_i\r\n\r\n";
  EXPECT_EQ(Csv(),
            "********** No terms, x **********\r\n"
            "Type : Polynomial\r\n" +
                formula +
                "X Data,Y Data\r\n"
                "100000000000000000000.000000,-0.000000\r\n"
                "-2.500000,0.000000\r\n"
                "\r\n"
                "********** Poly **********\r\n"
                "Type : Polynomial\r\n" +
                formula +
                ",P(0)\r\n"
                "F(0),1.000000\r\n"
                "F(1),2.000000#\r\n"
                "F(2),0.500000\r\n"
                "\r\n"
                "X Data,Y Data,Sum F,F(0),F(1),F(2)\r\n"
                "\r\n");
}

TEST_F(CsvExport, DataRowsCarryTheSumAndEveryTerm) {
  Cfit *fit = doc.fitlib->AddFit("P", polynomial);
  for (double v : {1.0, 2.0, 0.5}) fit->AddParm(v, 0);
  fit->AddData(2, 9);
  fit->AddData(-1, 0.25);
  const std::string text = Csv();
  const std::string rows =
      "X Data,Y Data,Sum F,F(0),F(1),F(2)\r\n"
      "2.000000,9.000000,7.000000,1.000000,4.000000,2.000000\r\n"
      "-1.000000,0.250000,-0.500000,1.000000,-2.000000,0.500000\r\n"
      "\r\n";
  ASSERT_GE(text.size(), rows.size());
  EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
}

}  // namespace
