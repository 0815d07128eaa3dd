// The data text: writing points, reading them back, "Reduce 1/2" and
// storing what was read in a fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "texts/datatext.h"

namespace {

// Each point becomes one line of numbers three spaces apart, ended by CR LF. The third point keeps
// four columns because one error end, -0.5, is nonzero though the other is 0; the fourth, with
// both ends 0, drops to x and y. The forms checked here include 1e-05 and -0 for a negative zero.
TEST(DataText, WritesTwoNumbersWhereBothErrorEndsAreZeroAndFourOtherwise) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  fit->AddData(1, 2);
  fit->AddData(3, 4, 0.1, 0.2);
  fit->AddData(1234567, 1e-5, 0, -0.5);
  fit->AddData(-0.0, 5, 0, 0);
  EXPECT_EQ(FormatFitData(*fit),
            "1   2\r\n3   4   0.1   0.2\r\n1234567   1e-05   0   -0.5\r\n-0   5\r\n");
}

// Copies a fit's points into DataPoint values, so a whole set compares in one EXPECT_EQ. The
// vector is sized from GetnData first, and GetData fills x, y and both error ends through the
// pointers.
std::vector<DataPoint> PointsOf(Cfit &fit) {
  std::vector<DataPoint> points(static_cast<std::size_t>(fit.GetnData()));
  for (int i = 0; i < fit.GetnData(); ++i) {
    DataPoint &p = points[static_cast<std::size_t>(i)];
    fit.GetData(i, &p.x, &p.y, &p.e1, &p.e2);
  }
  return points;
}

TEST(DataText, TheProgramsOwnTextReadsBackAsTheSamePoints) {
  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *fit = doc.fitlib->AddFit("A", 0);
  const std::vector<DataPoint> points = {
      {1, 2},        {3, 4, 0.1, 0.2},  {1234567, 1e-5, 0, -0.5}, {-0.0, 5},
      {0.125, -7.5}, {7.9142, 1.0 / 3}, {0.0502513, 1e-9}};
  for (const DataPoint &p : points) fit->AddData(p.x, p.y, p.e1, p.e2);
  const std::string text = FormatFitData(*fit);
  // This point is added after formatting, so it is not in the text. The comparison below holds
  // only if storing replaces the fit's points rather than adding to them.
  fit->AddData(9, 9);
  const DataRead read = ReadDataText(text);
  EXPECT_EQ(ReadSummary(read), "Read 7 points.");
  ASSERT_TRUE(StoreDataRead(doc, *fit, read));
  // Every digit comes back, and no more are shown than tell the number.
  EXPECT_EQ(PointsOf(*fit), points);
  // Formatting the stored points again must give, byte for byte, the text they were read from.
  EXPECT_EQ(FormatFitData(*fit), text);
  // 1.0 / 3 needs all sixteen digits to read back exactly, while 7.9142 needs only its five.
  EXPECT_NE(text.find("\r\n7.9142   0.3333333333333333\r\n"), std::string::npos) << text;
  EXPECT_TRUE(doc.IsModified());
  // The document's x range must reach from -0 to 1234567, the smallest and largest x stored.
  EXPECT_LE(doc.xMin, -0.0);
  EXPECT_GE(doc.xMax, 1234567.0);
}

TEST(DataText, StoringReplacesThePointsAndAHeaderTitlesOnlyFirstTitles) {
  CpelkoDoc doc;
  doc.OnNewDocument();
  Cfit *fit = doc.fitlib->AddFit("A", 0);
  fit->AddData(9, 9);
  doc.yTitle = "Counts per second";
  // The header's first word becomes the x title, while the y title set before the read is kept.
  ASSERT_TRUE(StoreDataRead(doc, *fit, ReadDataText("energy\tcounts\n1\t2\n3\t4\n")));
  EXPECT_EQ(PointsOf(*fit), (std::vector<DataPoint>{{1, 2}, {3, 4}}));
  EXPECT_EQ(doc.xTitle, "energy");
  EXPECT_EQ(doc.yTitle, "Counts per second");
  // Without a header the titles stay.
  ASSERT_TRUE(StoreDataRead(doc, *fit, ReadDataText("5 6\n")));
  EXPECT_EQ(doc.xTitle, "energy");
  // Empty text is still stored: the fit is left with no points.
  ASSERT_TRUE(StoreDataRead(doc, *fit, ReadDataText("")));
  EXPECT_EQ(fit->GetnData(), 0);
}

// A file's σ or error-bar columns show the fit's bars; typed points and
// files of x and y alone leave the style as the user set it.
TEST(DataText, AFileWithErrorBarsTurnsTheFitsBarsOn) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pelko_datatext_bars";
  std::filesystem::create_directories(dir);
  const struct {
    const char *name;  // a file, or typed text when empty
    const char *text;
    int errorBars;
  } cases[] = {
      {"sigma.txt", "1 2 0.5\n2 3 0.5\n", 1},
      {"ends.csv", "1,2,1.5,2.5\n", 1},
      {"plain.txt", "1 2\n2 3\n", 0},
      {"", "1 2 0.5\n2 3 0.5\n", 0},
      {"", "1 2 1.5 2.5\n", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir / c.name).string();
    // Each file goes both ways: through ReadDataFile and StoreDataRead, and through
    // ReadDataFileIntoFit. Both ways must set the style alike.
    for (const bool direct : {false, true}) {
      CpelkoDoc doc;
      doc.OnNewDocument();
      // Fit A comes first, so B is the second fit. The checks below read plotStyle[1] for B and
      // need plotStyle[0], A's, to stay 0.
      doc.fitlib->AddFit("A", 0);
      Cfit &fit = *doc.fitlib->AddFit("B", 0);
      if (*c.name) {
        std::ofstream(path, std::ios::binary) << c.text;
        if (direct) {
          ReadDataFileIntoFit(doc, fit, path);
        } else {
          ASSERT_TRUE(StoreDataRead(doc, fit, ReadDataFile(path)));
        }
      } else {
        ASSERT_TRUE(StoreDataRead(doc, fit, ReadDataText(c.text)));
      }
      EXPECT_GT(fit.GetnData(), 0);
      EXPECT_EQ(doc.plotStyle[1].errorBars, c.errorBars);
      EXPECT_EQ(doc.plotStyle[0].errorBars, 0) << "another fit's style";
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DataText, StoringManyPointsGrowsTheStore) {
  CpelkoDoc doc;
  Cfit *fit = doc.fitlib->AddFit("A", 0);
  std::string text;
  // Line i holds i and 2i, so the last point stored must be 2499 and 4998.
  for (int i = 0; i < 2500; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\r\n";
  ASSERT_TRUE(StoreDataRead(doc, *fit, ReadDataText(text)));
  ASSERT_EQ(fit->GetnData(), 2500);
  double x = 0, y = 0;
  fit->GetData(2499, &x, &y);
  EXPECT_EQ(x, 2499);
  EXPECT_EQ(y, 4998);
}

// A file read straight into a fit gives what reading and storing give; a
// file without points leaves the document as it was.
TEST(DataText, AFileReadIntoAFitGivesWhatStoringGives) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "pelko_datatext_into_fit";
  std::filesystem::create_directories(dir);
  // Fields split on semicolons and use a comma as the decimal mark, so the first point line,
  // "100000,5;10", reads as x 100000.5, y 10.
  std::string text = "time;signal\r\n";
  // Lines of one length, as instruments write them.
  for (int i = 100000; i < 250000; ++i)
    text += std::to_string(i) + ",5;" + std::to_string(i % 11) + "\r\n";
  const std::string path = (dir / "large.csv").string();
  std::ofstream(path, std::ios::binary) << text;
  const std::string none = (dir / "none.txt").string();
  std::ofstream(none, std::ios::binary) << "# nothing\n";

  CpelkoDoc stored, direct;
  stored.OnNewDocument();
  direct.OnNewDocument();
  Cfit *a = stored.fitlib->AddFit("A", 0);
  Cfit *b = direct.fitlib->AddFit("A", 0);
  // This old point must go, since the compare below needs b to hold just what the stored path put
  // in a.
  b->AddData(-1, -1);
  ASSERT_TRUE(StoreDataRead(stored, *a, ReadDataFile(path)));
  const DataRead read = ReadDataFileIntoFit(direct, *b, path);
  ASSERT_EQ(read.status, DataStatus::read);
  EXPECT_EQ(read.count, 150000);
  // The direct read counts its points but hands none back in read.points; they go straight into
  // the fit.
  EXPECT_TRUE(read.points.empty());
  EXPECT_EQ(PointsOf(*b), PointsOf(*a));
  EXPECT_EQ(PointsOf(*b)[149999], (DataPoint{249999.5, 249999 % 11}));
  EXPECT_EQ(direct.xTitle, "time");
  EXPECT_EQ(direct.yTitle, "signal");
  EXPECT_EQ(direct.xMax, stored.xMax);
  EXPECT_TRUE(direct.IsModified());
  // Held near its own size: an eighth over at most.
  EXPECT_LE(b->dataCap, 150000 + 150000 / 8);

  // none.txt holds only a line starting with #, so no point is read. The document must then keep
  // its x range and stay unmodified.
  CpelkoDoc untouched;
  untouched.OnNewDocument();
  Cfit *c = untouched.fitlib->AddFit("C", 0);
  const double xMax = untouched.xMax;
  EXPECT_EQ(ReadDataFileIntoFit(untouched, *c, none).count, 0);
  EXPECT_EQ(c->GetnData(), 0);
  EXPECT_EQ(untouched.xMax, xMax);
  EXPECT_FALSE(untouched.IsModified());
  std::filesystem::remove_all(dir);
}

TEST(DataText, LargeSetsAreShownByTheirFirstPointsAndTheirNumber) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  std::vector<DataPoint> points;
  for (int i = 0; i < 5; ++i) {
    fit->AddData(i + 0.123456789, i, 0, i);
    points.push_back({i + 0.123456789, double(i), 0, double(i)});
  }
  const std::string head =
      "0.123456789   0\r\n1.123456789   1   0   1\r\n\u2026 5 points in all\r\n";
  // With a limit of 2, two lines are shown, and a line starting with U+2026 gives the total. The
  // first point's zero error ends drop to two columns, while the second's keep four.
  EXPECT_EQ(FormatFitData(*fit, 2), head);
  EXPECT_EQ(FormatDataPoints(points, 2), head);
  const std::string all = FormatDataPoints(points, 5);
  // The first 32 bytes are the first line, 17 bytes with its CR LF, and the 15 bytes of the second
  // line's x and y.
  EXPECT_EQ(all.substr(0, 32), "0.123456789   0\r\n1.123456789   1");
  EXPECT_EQ(all.find("in all"), std::string::npos);
  // A limit equal to the number of points gives the same text as no limit, with no count line.
  EXPECT_EQ(FormatFitData(*fit, 5), FormatFitData(*fit));
}

TEST(DataText, ReduceHalfMergesPairsOfLikeLinesAndKeepsOthersAlone) {
  const struct {
    const char *text;
    const char *reduced;
  } cases[] = {
      {"1 2\n3 4\n5 6\n7 8\n9 10", "2   3\r\n6   7\r\n9   10\r\n"},
      {"1 2\n3 4\n5 6\n7 8\n9 10\n", "2   3\r\n6   7\r\n9   10\r\n"},
      {"1 2\n3  4 0.1 0.2", "1   2\r\n3   4   0.1   0.2\r\n"},
      {"1 2 0.1 0.3\n3 4 0.3 0.5", "2   3   0.2   0.4\r\n"},
      {"1 2 0 0\nx", "1   2   0   0\r\n"},
      // Three columns are x y σ.
      {"1 2 3\n4 5", "1   2   -1   5\r\n4   5\r\n"},
      {"1 2 1\n3 4 3", "2   3   1   5\r\n"},
      // Text that is no number is never read as 0.
      {"1 2\n3 x\n5 6", "1   2\r\n5   6\r\n"},
      {"1,5;2\n2,5;3", "2   2.5\r\n"},
      {"header\n1 2\n3 4\n5 6", "1   2\r\n4   5\r\n"},
      {"", ""},
  };
  // Lines pair in order, first with second and third with fourth, counting lines that hold no
  // point. Two lines with the same column count become their mean, as 1 2 and 3 4 give 2 3. Three
  // columns are written as the ends y-σ and y+σ, so 1 2 3 becomes 1 2 -1 5. A line that is no
  // point is dropped, and its partner is written alone.
  for (const auto &c : cases) EXPECT_EQ(HalveDataText(c.text), c.reduced) << c.text;
}

}  // namespace
