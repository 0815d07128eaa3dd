#include "document/csvexport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "tests/support/messagecapture.h"

namespace fs = std::filesystem;

namespace {

constexpr int polynomial = 3, exponential = 4;

class CsvExport : public testing::Test {
 protected:
  void SetUp() override {
    path = fs::temp_directory_path() / ("csvexport_test_" + std::to_string(getpid()) + ".csv");
  }
  void TearDown() override { fs::remove(path); }

  std::string Exported() {
    EXPECT_TRUE(ExportCsv(doc, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  CpelkoDoc doc;
  fs::path path;
  MessageCapture messages;
};

TEST_F(CsvExport, ExponentialFitByteForByte) {
  Cfit *fit = doc.fitlib->AddFit("Fit 1", exponential);
  fit->AddParm(1, 0);
  fit->AddParm(-0.5, 1);
  fit->AddData(1, 0.6);
  EXPECT_EQ(Exported(),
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
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(CsvExport, EmptyDocumentGivesAnEmptyFile) {
  std::ofstream(path) << "old contents";
  EXPECT_EQ(Exported(), "");
}

TEST_F(CsvExport, FitsWithoutTermsOrWithoutDataInOrder) {
  Cfit *a = doc.fitlib->AddFit("No terms, x", polynomial);
  a->AddData(1e20, -1e-7);
  a->AddData(-2.5, 1e-7);
  Cfit *b = doc.fitlib->AddFit("Poly", polynomial);
  for (double v : {1.0, 2.0, 0.5}) b->AddParm(v, v == 2.0);
  const std::string formula = "Formula : Sum(i=0 N-1) a_i*x^i \r\nParameters : a_i\r\n\r\n";
  EXPECT_EQ(Exported(),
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
  const std::string text = Exported();
  const std::string rows =
      "X Data,Y Data,Sum F,F(0),F(1),F(2)\r\n"
      "2.000000,9.000000,7.000000,1.000000,4.000000,2.000000\r\n"
      "-1.000000,0.250000,-0.500000,1.000000,-2.000000,0.500000\r\n"
      "\r\n";
  ASSERT_GE(text.size(), rows.size());
  EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
}

TEST_F(CsvExport, AFileThatCannotBeOpenedIsReported) {
  const fs::path missing = fs::temp_directory_path() / "no such folder here" / "x.csv";
  EXPECT_FALSE(ExportCsv(doc, missing.string()));
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Can't open file."});
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CsvExport, AFailedWriteIsReported) {
  Cfit *fit = doc.fitlib->AddFit("Fit 1", exponential);
  fit->AddData(1, 2);
  EXPECT_FALSE(ExportCsv(doc, "/dev/full"));
  EXPECT_EQ(messages.texts,
            std::vector<std::string>{"Could not write \"/dev/full\": No space left on device."});
}

}  // namespace
