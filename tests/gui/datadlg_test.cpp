// The Data dialog driven as a user would: typing, Apply, OK, Cancel,
// switching fits, Read (with the import preview), Clear and "Reduce 1/2".
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/datadlg.h"
#include "gui/filechooser.h"
#include "gui/importdlg.h"
#include "tests/gui/dialogtest.h"
#include "tests/gui/messagecapture.h"
#include "texts/datatext.h"

namespace {

using Point = std::array<double, 4>;

// Reads every point's four values (x, y and the two error ends) so whole point lists can be
// compared at once.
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
  // The file chooser and column-choice hooks are replaced for the test: the chooser records each
  // request and answers with chosen, the column hook records each preview's column count and
  // answers with columnAnswer. The hooks in place before are kept so the destructor can put them
  // back.
  DataDlgTest()
      : previousChooser(SetFileChooser([this](const FileRequest &request) {
          requests.push_back(request);
          return chosen;
        })),
        previousChoice(SetColumnChoiceHook([this](const DataPreview &preview) {
          previewed.push_back(preview.layout.columns);
          return columnAnswer;
        })),
        dir(std::filesystem::temp_directory_path() /
            (std::string("pelko_datadlg_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir);
  }
  // Putting the hooks back keeps later tests from reaching this test's lambdas, which point at
  // this object.
  ~DataDlgTest() override {
    SetFileChooser(previousChooser);
    SetColumnChoiceHook(previousChoice);
    std::filesystem::remove_all(dir);
  }

  // Writes a file and makes it the one the user picks in "Read".
  std::string Choose(const std::string &name, const std::string &content) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << content;
    // Makes the next "Read" click pick this file.
    chosen = QString::fromStdString(path.string());
    return path.string();
  }

  // The dialog's text box for the points, by its object name.
  static QPlainTextEdit &Edit(CpelkoDataDlg &dlg) {
    return Control<QPlainTextEdit>(dlg, "dataEdit");
  }

  FileChooser previousChooser;
  // The import preview, answered with columnAnswer.
  ColumnChoice previousChoice;
  std::vector<int> previewed;
  // Left empty, the preview is cancelled and nothing is read.
  std::optional<DataColumns> columnAnswer;
  std::filesystem::path dir;
  // Left empty, the file chooser is cancelled.
  QString chosen;
  std::vector<FileRequest> requests;
  MessageCapture messages;
};

// The dialog opens on the last fit, B, shows points one per line with \n endings, and switching to
// A shows its values with every digit. Filling the text counts as no change, so OK afterwards
// stores nothing, marks nothing modified and asks for no repaint.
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
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("1.23456789   2\n3   4\n"));
  EXPECT_FALSE(dlg.IsDataModified());

  // Nothing was changed, so OK leaves the points as they were.
  Click(dlg, "okButton");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Points(a), (std::vector<Point>{{1.23456789, 2, 0, 0}, {3, 4, 0, 0}}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(repaints, 0);
}

// Text typed into the dialog, the points Apply must store, the text shown afterwards, and whether
// Apply asks before replacing the one point there was.
struct TypedPoints {
  const char *typed;
  std::vector<Point> points;
  const char *shown;
  bool asks;  // lines that are no points: Apply asks before it replaces the point there was
};

class DataDlgTyping : public DataDlgTest, public ::testing::WithParamInterface<TypedPoints> {};

TEST_P(DataDlgTyping, ApplyStoresTheTypedPointsRescalesAndShowsThemAsStored) {
  const TypedPoints &c = GetParam();
  Cfit &a = AddFit("A", gauss, {}, {{100, 200}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Edit(dlg), QString::fromLatin1(c.typed));
  EXPECT_TRUE(dlg.IsDataModified());
  // Typing changes only the text; the fit keeps its single point until Apply.
  EXPECT_EQ(Points(a).size(), 1u) << "nothing reaches the fit before Apply";
  Click(dlg, "applyButton");
  // Apply asks only when some lines give no point, naming the point counts before and after.
  EXPECT_EQ(messages.questions,
            c.asks ? std::vector<std::string>{"Replace 1 point by " +
                                              std::to_string(c.points.size()) + "?"}
                   : std::vector<std::string>{});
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

// Three numbers are x, y and σ, stored as low y − σ and high y + σ: "1 2 3" gives −1 and 5. Word,
// single-number and "2.5abc" lines give no point and make Apply ask, while the fourth text, read
// with semicolons and decimal commas, stores its points without a question despite its comment and
// header lines.
INSTANTIATE_TEST_SUITE_P(
    Lines, DataDlgTyping,
    ::testing::Values(TypedPoints{"1 2\n3 4 0.1 0.2\n5 6",
                                  {{1, 2, 0, 0}, {3, 4, 0.1, 0.2}, {5, 6, 0, 0}},
                                  "1   2\n3   4   0.1   0.2\n5   6\n",
                                  false},
                      // Three columns are x y σ; words are never read as 0.
                      TypedPoints{"1 2 3\ntime value\n1,2\n5 6\n7",
                                  {{1, 2, -1, 5}, {5, 6, 0, 0}},
                                  "1   2   -1   5\n5   6\n",
                                  true},
                      TypedPoints{"  5\t6  \n\n1.5e-3 2.5abc 0 0", {{5, 6, 0, 0}}, "5   6\n", true},
                      TypedPoints{"# run 4\nt;v\n0,5;1,25\n2;3",
                                  {{0.5, 1.25, 0, 0}, {2, 3, 0, 0}},
                                  "0.5   1.25\n2   3\n",
                                  false}));

// The two rounds use new fits, named A and B, because the dialog opens on the last fit. Neither
// typed line is a point, so Apply would leave 0 points: declining the question keeps both points
// and leaves the dialog open with the typed text; agreeing empties the fit and accepts.
TEST_F(DataDlgTest, ApplyOfTextWithoutPointsAsksAndCancelKeepsTheData) {
  for (const bool answer : {false, true}) {
    Cfit &a = AddFit(answer ? "B" : "A", gauss, {}, {{7, 7}, {8, 8}});
    CpelkoDataDlg dlg(doc, Repaint());
    dlg.show();
    TypeOver(Edit(dlg), QStringLiteral("x y\nnan 2"));
    messages.answer = answer;
    messages.questions.clear();
    Click(dlg, "okButton");
    EXPECT_EQ(messages.questions, std::vector<std::string>{"Replace 2 points by 0?"});
    const std::vector<Point> kept = {{7, 7, 0, 0}, {8, 8, 0, 0}};
    EXPECT_EQ(Points(a), answer ? std::vector<Point>() : kept);
    EXPECT_EQ(dlg.result(), answer ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dlg.isVisible(), !answer) << "Cancel keeps the dialog and the typed text";
    if (!answer) {
      EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("x y\nnan 2"));
    }
  }
}

// The second Apply, with the text unchanged, still replaces the points, so the point added to the
// fit directly is dropped. Cancel then throws away only the typing since that Apply; the two
// Applies give two repaints.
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

// Switching fits discards the typed "9 9" without asking; OK then stores A's shown text, whose
// value comes back with every digit, and B is left untouched.
TEST_F(DataDlgTest, SwitchingFitsAfterTypingDiscardsTheTextAndOkStoresTheShownText) {
  Cfit &a = AddFit("A", gauss, {}, {{1.23456789, 2}});
  Cfit &b = AddFit("B", gauss, {}, {{5, 6}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  TypeOver(Edit(dlg), QStringLiteral("9 9"));
  Control<QComboBox>(dlg, "fitCombo").setCurrentIndex(0);
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("1.23456789   2\n"));
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), (std::vector<Point>{{1.23456789, 2, 0, 0}})) << "every digit shown";
  EXPECT_EQ(Points(b), (std::vector<Point>{{5, 6, 0, 0}}));
}

// Clear empties only the text; OK removes B's points, and the axes are fitted to A's points alone,
// so xMax falls below 10.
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

// Each case opens a new dialog on the same fit and cancels it, so the fit's one point checks that
// reducing never reaches the fit.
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

// A file to read, the text it shows, the points OK stores, and the summary line under the text.
struct ReadCase {
  const char *name;
  std::string content;
  const char *shown;
  std::vector<Point> points;
  const char *summary;
};

class DataDlgRead : public DataDlgTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DataDlgRead, ReadFillsTheTextAndApplyStoresItsPoints) {
  const ReadCase &c = GetParam();
  Cfit &a = AddFit("A", gauss, {}, {{7, 7}});
  // Any column preview the file raises is answered with low and high error columns.
  columnAnswer = DataColumns{.errors = ErrorBars::lowHigh};
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose(c.name, c.content);
  Click(dlg, "readButton");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Read"));
  EXPECT_EQ(requests[0].filter, QStringLiteral("Data files (*.txt *.csv *.dat);;All files (*)"));
  EXPECT_EQ(requests[0].mode, FileRequest::Mode::Open);
  EXPECT_EQ(Text(dlg, "dataEdit"), QString::fromUtf8(c.shown));
  EXPECT_EQ(Control<QLabel>(dlg, "summaryLabel").text(), QString::fromUtf8(c.summary));
  EXPECT_TRUE(dlg.IsDataModified());
  // Reading fills only the text; the fit and the plot style stay as they were until OK.
  EXPECT_EQ(Points(a), (std::vector<Point>{{7, 7, 0, 0}}));
  EXPECT_EQ(doc.plotStyle[0].errorBars, 0);
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), c.points);
  // A file's error bars are shown.
  EXPECT_EQ(doc.plotStyle[0].errorBars, c.points[0][2] != 0 || c.points[0][3] != 0 ? 1 : 0);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_TRUE(messages.questions.empty());
}

// Commas separate the columns even in a .txt file. Header and comment lines are skipped and listed
// by line number in the summary; a line starting with a byte that is not UTF-8 counts as a header,
// while a leading byte order mark leaves the first number readable.
INSTANTIATE_TEST_SUITE_P(
    Files, DataDlgRead,
    ::testing::Values(ReadCase{"commas.txt",
                               "1,2\n3,4\n",
                               "1   2\n3   4\n",
                               {{1, 2, 0, 0}, {3, 4, 0, 0}},
                               "Read 2 points."},
                      ReadCase{"upper.CSV",
                               "1,2,0.5,0.25\r\n",
                               "1   2   0.5   0.25\n",
                               {{1, 2, 0.5, 0.25}},
                               "Read 1 point."},
                      ReadCase{"tabs.dat",
                               "time\tvalue\n1\t2\n# end\n",
                               "1   2\n",
                               {{1, 2, 0, 0}},
                               "Read 1 point; skipped 2 lines (line 1: header, line 3: comment)."},
                      // Bytes that are not UTF-8 make no number; a UTF-8 byte order mark
                      // does not spoil the first one.
                      ReadCase{"latin1.txt",
                               "\xb5 5\n1 2\n",
                               "1   2\n",
                               {{1, 2, 0, 0}},
                               "Read 1 point; skipped 1 line (line 1: header)."},
                      ReadCase{"bom.txt",
                               "\xef\xbb\xbf"
                               "1 2\n",
                               "1   2\n",
                               {{1, 2, 0, 0}},
                               "Read 1 point."}));

// The first header name, "time [s]", becomes the x title because that title was never changed; the
// y title set beforehand stays "Counts".
TEST_F(DataDlgTest, AHeaderNamesTheAxesThatStillHaveTheirFirstTitles) {
  AddFit("A", gauss, {}, {{7, 7}});
  doc.yTitle = "Counts";
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose("named.csv", "time [s],signal\n1,2\n");
  Click(dlg, "readButton");
  Click(dlg, "okButton");
  EXPECT_EQ(doc.xTitle, "time [s]");
  EXPECT_EQ(doc.yTitle, "Counts");
}

// A file of two columns is read without a preview. For five columns the first Read is cancelled,
// as columnAnswer is still empty, and leaves the text at "1   2"; the second picks x from column
// 4, y from column 1 and σ from column 2, so the row 1 2 3 4 5 gives x 5, y 2, low 2 − 3 = −1 and
// high 2 + 3 = 5. The header names e and b become the axis titles.
TEST_F(DataDlgTest, MoreThanTwoColumnsAskThePreviewWhichToRead) {
  Cfit &a = AddFit("A", gauss, {}, {{7, 7}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose("two.txt", "1 2\n");
  Click(dlg, "readButton");
  EXPECT_TRUE(previewed.empty()) << "two columns need no choice";

  Choose("five.txt", "a b c d e\n1 2 3 4 5\n6 7 8 9 10\n");
  Click(dlg, "readButton");
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("1   2\n")) << "cancelled: nothing read";
  columnAnswer = DataColumns{.x = 4, .y = 1, .errors = ErrorBars::sigma, .low = 2};
  Click(dlg, "readButton");
  EXPECT_EQ(previewed, (std::vector<int>{5, 5}));
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), (std::vector<Point>{{5, 2, -1, 5}, {10, 7, -1, 15}}));
  EXPECT_EQ(doc.xTitle, "e");
  EXPECT_EQ(doc.yTitle, "b");
}

// A file's text, the separator line the preview must show, and the error-bar kind it must offer
// first.
struct PreviewCase {
  std::string text;
  const char *separator;
  DataColumns defaults;
};

class ImportPreview : public DialogTest, public ::testing::WithParamInterface<PreviewCase> {};

// The callback records the preview and returns nullopt, so ReadDataText reads nothing and the
// preview is shown in the dialog on its own. The table holds two data rows (the comment line is
// not among them) and keeps the cell text "3,5" as written. Three columns offer σ first, four
// offer low and high, ten offer none; the low-end choice is enabled for any error kind, the high
// end only for low and high.
TEST_P(ImportPreview, ShowsTheFirstLinesAndOffersTheDefaultColumns) {
  const PreviewCase &c = GetParam();
  DataPreview shown;
  ReadDataText(c.text, [&](const DataPreview &preview) {
    shown = preview;
    return std::nullopt;
  });
  CpelkoImportDlg dlg(shown);
  dlg.show();
  auto &table = Control<QTableWidget>(dlg, "previewTable");
  EXPECT_EQ(table.columnCount(), shown.layout.columns);
  EXPECT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.item(1, 2)->text(), QStringLiteral("3,5"));
  EXPECT_EQ(Control<QLabel>(dlg, "separatorLabel").text(), QString::fromUtf8(c.separator));
  EXPECT_EQ(dlg.Columns().errors, c.defaults.errors);
  EXPECT_EQ(dlg.Columns().x, 0);
  EXPECT_EQ(dlg.Columns().y, 1);
  EXPECT_EQ(Control<QComboBox>(dlg, "lowCombo").isEnabled(), c.defaults.errors != ErrorBars::none);
  EXPECT_EQ(Control<QComboBox>(dlg, "highCombo").isEnabled(),
            c.defaults.errors == ErrorBars::lowHigh);

  // The user's choice is what the dialog answers.
  Control<QComboBox>(dlg, "xCombo").setCurrentIndex(2);
  Control<QComboBox>(dlg, "errorCombo").setCurrentIndex(2);
  Control<QComboBox>(dlg, "lowCombo").setCurrentIndex(0);
  Control<QComboBox>(dlg, "highCombo").setCurrentIndex(1);
  EXPECT_TRUE(Control<QComboBox>(dlg, "highCombo").isEnabled());
  // Columns() returns the choices made in the combo boxes, with the high-end box enabled once low
  // and high error ends are chosen.
  EXPECT_EQ(dlg.Columns(),
            (DataColumns{.x = 2, .y = 1, .errors = ErrorBars::lowHigh, .low = 0, .high = 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportPreview,
    ::testing::Values(PreviewCase{"1\t2\t3,5\n4\t5\t3,5\n", "Separator: tab, decimal comma",
                                  DataColumns{.errors = ErrorBars::sigma}},
                      PreviewCase{"1;2;3,5;1\n# note\n4;5;3,5;1\n",
                                  "Separator: semicolon, decimal comma",
                                  DataColumns{.errors = ErrorBars::lowHigh}},
                      PreviewCase{"1,2,\"3,5\",4,5,6,7,8,9,10\n1,2,\"3,5\",4,5,6,7,8,9,10\n",
                                  "Separator: comma", DataColumns{}}));

// A header's names choose the columns of a wide file, and the error bar's
// columns keep off those the user picks for x and y.
TEST_F(DataDlgTest, ThePreviewStartsFromTheNamedColumnsAndKeepsTheBarOffXAndY) {
  // With the header "a b x y c", the columns named x and y are offered first, and the error ends
  // take the first columns not used for x or y: 0 and 1. Moving x to column 0 shifts them to 1 and
  // 2, moving y to column 1 shifts them to 2 and 3.
  DataPreview shown;
  ReadDataText("a b x y c\n1 2 3 4 5\n", [&](const DataPreview &preview) {
    shown = preview;
    return std::nullopt;
  });
  CpelkoImportDlg dlg(shown);
  dlg.show();
  EXPECT_EQ(dlg.Columns(), (DataColumns{2, 3, ErrorBars::none, 0, 1}));
  Control<QComboBox>(dlg, "xCombo").setCurrentIndex(0);
  EXPECT_EQ(dlg.Columns(), (DataColumns{0, 3, ErrorBars::none, 1, 2}));
  Control<QComboBox>(dlg, "yCombo").setCurrentIndex(1);
  EXPECT_EQ(dlg.Columns(), (DataColumns{0, 1, ErrorBars::none, 2, 3}));
}

// An empty path stands for a cancelled chooser; both it and a missing file leave the text and its
// modified flag alone, and only the missing file brings a message.
TEST_F(DataDlgTest, ReadThatIsCancelledOrCannotOpenTheFileChangesNothing) {
  AddFit("A", gauss, {}, {{7, 7}});
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  const std::string missing = (dir / "missing.txt").string();
  for (const QString &path : {QString(), QString::fromStdString(missing)}) {
    chosen = path;
    Click(dlg, "readButton");
    EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("7   7\n"));
    EXPECT_FALSE(dlg.IsDataModified());
  }
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Cannot read " + missing + "."});
}

// n is kShownDataPoints + 5 points after a header line; the expected count of 100,005 ties
// kShownDataPoints to 100,000. The box shows kHeadDataPoints lines and a closing line with the
// total, yet Apply stores all n points without a question, and OK afterwards stores nothing more.
TEST_F(DataDlgTest, ALargeFileGoesIntoTheFitWholeWhileTheBoxShowsItsStart) {
  Cfit &a = AddFit("A", gauss, {}, {{7, 7}});
  const int n = static_cast<int>(kShownDataPoints) + 5;
  std::string content = "x\ty\n";
  for (int i = 0; i < n; ++i) content += std::to_string(i) + "\t" + std::to_string(2 * i) + "\n";
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  Choose("large.txt", content);
  Click(dlg, "readButton");
  const QString shown = Text(dlg, "dataEdit");
  EXPECT_TRUE(shown.startsWith(QStringLiteral("0   0\n1   2\n")));
  // The kHeadDataPoints point lines plus the line with the total.
  EXPECT_EQ(shown.count(QLatin1Char('\n')), static_cast<qsizetype>(kHeadDataPoints) + 1);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026 100,005 points in all\n")));
  Click(dlg, "applyButton");
  EXPECT_TRUE(messages.questions.empty());
  ASSERT_EQ(a.GetnData(), n);
  double x = 0, y = 0;
  a.GetData(n - 1, &x, &y);
  EXPECT_EQ(x, n - 1);
  EXPECT_EQ(y, 2 * (n - 1));
  // Shown again as stored: the start and the number, and OK changes nothing.
  EXPECT_TRUE(Text(dlg, "dataEdit").endsWith(QStringLiteral("\u2026 100,005 points in all\n")));
  Click(dlg, "okButton");
  EXPECT_EQ(a.GetnData(), n);
}

TEST_F(DataDlgTest, ABinaryFileIsRefusedWithAMessage) {
  Cfit &a = AddFit("A", gauss, {}, {{7, 7}});
  std::string bytes(200000, '\0');
  // A fixed seed and step make the same bytes on every run, each one taken from the high byte of
  // the state.
  unsigned state = 12345;
  for (char &c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  CpelkoDataDlg dlg(doc, Repaint());
  dlg.show();
  const std::string path = Choose("binary.dat", bytes);
  Click(dlg, "readButton");
  EXPECT_EQ(messages.texts, std::vector<std::string>{path + " is not a text file of numbers."});
  EXPECT_FALSE(dlg.IsDataModified());
  EXPECT_EQ(Text(dlg, "dataEdit"), QStringLiteral("7   7\n"));
  Click(dlg, "okButton");
  EXPECT_EQ(Points(a), (std::vector<Point>{{7, 7, 0, 0}}));
}

// With no fits the list is empty, and typing, Apply and OK change nothing: the dialog is accepted,
// the document stays unmodified and no fit is created.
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
