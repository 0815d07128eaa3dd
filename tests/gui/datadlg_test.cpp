// The Data dialog driven as a user would: typing, Apply, OK, Cancel,
// switching fits, Read, Clear and "Reduce 1/2".
#include <QComboBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "forms/datafile.h"
#include "forms/datatext.h"
#include "gui/datadlg.h"
#include "gui/filechooser.h"
#include "tests/gui/dialogtest.h"
#include "tests/gui/messagecapture.h"

namespace {

using Point = std::array<double, 4>;

std::vector<Point> Points(Cfit &fit) {
  std::vector<Point> points(static_cast<std::size_t>(fit.GetnData()));
  for (int i = 0; i < fit.GetnData(); ++i) {
    Point &p = points[static_cast<std::size_t>(i)];
    fit.GetData(i, &p[0], &p[1], &p[2], &p[3]);
  }
  return points;
}

class DataDlgTest : public DialogTest {
 protected:
  DataDlgTest()
      : previousChooser(SetFileChooser([this](const FileRequest &request) {
          requests.push_back(request);
          return chosen;
        })),
        dir(std::filesystem::temp_directory_path() /
            (std::string("pelko_datadlg_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir);
  }
  ~DataDlgTest() override {
    SetFileChooser(previousChooser);
    std::filesystem::remove_all(dir);
  }

  // Writes a file and makes it the one the user picks in "Read".
  std::string Choose(const std::string &name, const std::string &content) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << content;
    chosen = QString::fromStdString(path.string());
    return path.string();
  }

  static QPlainTextEdit &Edit(CpelkoDataDlg &dlg) {
    return Control<QPlainTextEdit>(dlg, "dataEdit");
  }

  FileChooser previousChooser;
  std::filesystem::path dir;
  QString chosen;
  std::vector<FileRequest> requests;
  MessageCapture messages;
};

TEST_F(DataDlgTest, OpensOnTheLastFitAndFillingTheTextIsNoChange) {
  Cfit &a = AddFit("A", gauss, {}, {{1.23456789, 2}, {3, 4}});
  Cfit &b = AddFit("B", gauss, {});
  b.AddData(5, 6, 0.1, 0.2);
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  auto &combo = Control<QComboBox>(dlg, "fitCombo");
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("A"));
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("5   6   0.1   0.2\n"));
  combo.setCurrentIndex(0);
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("1.23457   2\n3   4\n"));
  EXPECT_FALSE(dlg.IsDataModified());

  // Nothing was changed, so OK leaves the points at full precision.
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Points(a), (std::vector<Point>{{1.23456789, 2, 0, 0}, {3, 4, 0, 0}}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(repaints, 0);
}

struct TypedCase {
  const char *typed;
  std::vector<Point> points;
  const char *shown;
};

class DataDlgTyping : public DataDlgTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(DataDlgTyping, ApplyStoresTheTypedPointsRescalesAndShowsThemAsStored) {
  const TypedCase &c = GetParam();
  Cfit &a = AddFit("A", gauss, {}, {{100, 200}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Edit(dlg), QString::fromLatin1(c.typed));
  EXPECT_TRUE(dlg.IsDataModified());
  EXPECT_EQ(Points(a).size(), 1u) << "nothing reaches the fit before Apply";
  Click(dlg, "applyButton");
  EXPECT_EQ(Points(a), c.points);
  EXPECT_EQ(Text(dlg, "dataEdit"), QString::fromLatin1(c.shown));
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(repaints, 1);
  EXPECT_TRUE(doc.IsModified());
  // The axes follow the new data, not the old point at x = 100.
  double xlo = c.points[0][0], xhi = xlo;
  for (const Point &p : c.points) {
    xlo = std::min(xlo, p[0]);
    xhi = std::max(xhi, p[0]);
  }
  EXPECT_LE(doc.xMin, xlo);
  EXPECT_GE(doc.xMax, xhi);
  EXPECT_LT(doc.xMax, 100.0);
}

INSTANTIATE_TEST_SUITE_P(Lines, DataDlgTyping,
                         ::testing::Values(TypedCase{"1 2\n3 4 0.1 0.2\n5 6",
                                                     {{1, 2, 0, 0}, {3, 4, 0.1, 0.2}, {5, 6, 0, 0}},
                                                     "1   2\n3   4   0.1   0.2\n5   6\n"},
                                           TypedCase{"1 2 3\ntime value\n1,2\n5 6\n7",
                                                     {{0, 0, 0, 0}, {5, 6, 0, 0}},
                                                     "0   0\n5   6\n"},
                                           TypedCase{"  5\t6  \n\n1.5e-3 2.5abc 0 0",
                                                     {{5, 6, 0, 0}, {0.0015, 2.5, 0, 0}},
                                                     "5   6\n0.0015   2.5\n"}));

TEST_F(DataDlgTest, ApplyAppliesTheTextAgainAndCancelKeepsWhatApplyWrote) {
  Cfit &a = AddFit("A", gauss, {});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Edit(dlg), QStringLiteral("1 2"));
  Click(dlg, "applyButton");
  a.AddData(7, 7);
  Click(dlg, "applyButton");
  EXPECT_EQ(Points(a), (std::vector<Point>{{1, 2, 0, 0}}));
  TypeOver(Edit(dlg), QStringLiteral("8 9"));
  Click(dlg, "cancelButton");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(Points(a), (std::vector<Point>{{1, 2, 0, 0}}));
  EXPECT_EQ(repaints, 2);
}

TEST_F(DataDlgTest, SwitchingFitsAfterTypingDiscardsTheTextAndOkStoresTheShownText) {
  Cfit &a = AddFit("A", gauss, {}, {{1.23456789, 2}});
  Cfit &b = AddFit("B", gauss, {}, {{5, 6}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Edit(dlg), QStringLiteral("9 9"));
  Control<QComboBox>(dlg, "fitCombo").setCurrentIndex(0);
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("1.23457   2\n"));
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), (std::vector<Point>{{1.23457, 2, 0, 0}}));
  EXPECT_EQ(Points(b), (std::vector<Point>{{5, 6, 0, 0}}));
}

TEST_F(DataDlgTest, ClearThenOkEmptiesTheFitAndScalesToTheOtherFits) {
  AddFit("A", gauss, {}, {{1, 2}, {3, 4}});
  Cfit &b = AddFit("B", gauss, {}, {{10, 20}, {30, 40}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Click(dlg, "clearButton");
  EXPECT_EQ(Text(dlg, "dataEdit"), QString());
  EXPECT_TRUE(dlg.IsDataModified());
  EXPECT_EQ(b.GetnData(), 2);
  Click(dlg, "okButton");
  EXPECT_EQ(b.GetnData(), 0);
  EXPECT_LE(doc.xMin, 1.0);
  EXPECT_GE(doc.xMax, 3.0);
  EXPECT_LT(doc.xMax, 10.0);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DataDlgTest, ReduceHalfRewritesTheTextButNotTheFit) {
  const struct {
    const char *typed;
    const char *reduced;
  } cases[] = {
      {"1 2\n3 4\n5 6\n7 8\n9 10", "2   3\n6   7\n9   10\n"},
      {"1 2\n3 4 0.1 0.2", "1   2\n3   4   0.1   0.2\n"},
  };
  Cfit &a = AddFit("A", gauss, {}, {{1, 1}});
  for (const auto &c : cases) {
    CpelkoDataDlg dlg(doc, Repaint());
    dlg.show();
    TypeOver(Edit(dlg), QString::fromLatin1(c.typed));
    Click(dlg, "reduceButton");
    EXPECT_EQ(Text(dlg, "dataEdit"), QString::fromLatin1(c.reduced)) << c.typed;
    EXPECT_EQ(Points(a), (std::vector<Point>{{1, 1, 0, 0}}));
    Click(dlg, "cancelButton");
  }
}

struct ReadCase {
  const char *name;
  std::string content;
  const char *shown;
  std::vector<Point> points;
};

class DataDlgRead : public DataDlgTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DataDlgRead, ReadFillsTheTextAndApplyStoresItsPoints) {
  const ReadCase &c = GetParam();
  Cfit &a = AddFit("A", gauss, {}, {{7, 7}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose(c.name, c.content);
  Click(dlg, "readButton");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Read"));
  EXPECT_EQ(requests[0].filter, QStringLiteral("Text(*.txt);;CSV (*.csv);;All(*)"));
  EXPECT_EQ(requests[0].mode, FileRequest::Mode::Open);
  EXPECT_EQ(Text(dlg, "dataEdit"), QString::fromUtf8(c.shown));
  EXPECT_TRUE(dlg.IsDataModified());
  EXPECT_EQ(Points(a), (std::vector<Point>{{7, 7, 0, 0}}));
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), c.points);
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataDlgRead,
    ::testing::Values(
        ReadCase{"commas.txt", "1,2\n3,4\n", "1,2\n3,4\n\n", {}},
        ReadCase{"commas.csv", "1,2\n3,4\n", "1   2\n3   4\n\n", {{1, 2, 0, 0}, {3, 4, 0, 0}}},
        ReadCase{"upper.CSV", "1,2,0.5,0.25\r\n", "1   2   0.5   0.25\n\n", {{1, 2, 0.5, 0.25}}},
        ReadCase{"tabs.txt",
                 "time\tvalue\n1\t2\n",
                 "time   value\n1   2\n\n",
                 {{0, 0, 0, 0}, {1, 2, 0, 0}}},
        // Bytes that are not UTF-8 show as Latin-1; a UTF-8 byte order mark
        // does not spoil the first number.
        ReadCase{
            "latin1.txt", "\xb5 5\n1 2\n", "\xc2\xb5 5\n1 2\n\n", {{0, 5, 0, 0}, {1, 2, 0, 0}}},
        ReadCase{"bom.txt",
                 "\xef\xbb\xbf"
                 "1 2\n",
                 "1 2\n\n",
                 {{1, 2, 0, 0}}}));

TEST_F(DataDlgTest, ReadThatIsCancelledOrCannotOpenTheFileChangesNothing) {
  AddFit("A", gauss, {}, {{7, 7}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  for (const QString &path : {QString(), QString::fromStdString((dir / "missing.txt").string())}) {
    chosen = path;
    Click(dlg, "readButton");
    EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("7   7\n"));
    EXPECT_FALSE(dlg.IsDataModified());
  }
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DataDlgTest, ReadRefusesAFileBeyondTheLimitWithAMessage) {
  AddFit("A", gauss, {}, {{7, 7}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  std::filesystem::resize_file(Choose("huge.txt", ""), kMaxDataFileBytes + 1);
  Click(dlg, "readButton");
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "The file is too large to read (more than 16 MB).");
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("7   7\n"));
  EXPECT_FALSE(dlg.IsDataModified());
}

TEST_F(DataDlgTest, ABinaryFileIsReadAndAppliedAsText) {
  Cfit &a = AddFit("A", gauss, {});
  std::string bytes(200000, '\0');
  unsigned state = 12345;
  for (char &c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose("binary.dat", bytes);
  Click(dlg, "readButton");
  EXPECT_TRUE(dlg.IsDataModified());
  Click(dlg, "applyButton");
  // Whatever lines made points, the box now shows exactly the stored points.
  const std::string stored = FormatFitData(a);
  EXPECT_EQ(Text(dlg, "dataEdit"), QString::fromStdString(stored).replace("\r\n", "\n"));
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(DataDlgTest, WithoutFitsTheDialogChangesNothing) {
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  EXPECT_EQ(Control<QComboBox>(dlg, "fitCombo").count(), 0);
  EXPECT_EQ(Text(dlg, "dataEdit"), QString());
  TypeOver(Edit(dlg), QStringLiteral("1 2"));
  Click(dlg, "applyButton");
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.fitlib->GetnFit(), 0);
}

}  // namespace
