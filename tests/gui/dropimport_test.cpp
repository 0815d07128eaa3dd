// Data files dropped on the main window become new fits; documents dropped
// beside them still open as documents.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <optional>
#include <string>
#include <vector>

#include "gui/importdlg.h"
#include "tests/gui/shelltest.h"
#include "texts/datareader.h"

namespace {

struct Point {
  double x, y, e1, e2;
  bool operator==(const Point &) const = default;
};

std::vector<Point> Points(Cfit &fit) {
  std::vector<Point> points(static_cast<std::size_t>(fit.GetnData()));
  for (int i = 0; i < fit.GetnData(); ++i) {
    Point &p = points[static_cast<std::size_t>(i)];
    fit.GetData(i, &p.x, &p.y, &p.e1, &p.e2);
  }
  return points;
}

std::vector<std::string> FitNames(CpelkoDoc &doc) {
  std::vector<std::string> names;
  for (int i = 0; i < doc.fitlib->GetnFit(); ++i) names.emplace_back(doc.fitlib->GetFit(i)->name);
  return names;
}

class DropImportTest : public ShellTest {
 protected:
  DropImportTest()
      : previousChoice(SetColumnChoiceHook([this](const DataPreview &preview) {
          previewed.push_back(preview.layout.columns);
          return columnAnswer;
        })) {}
  ~DropImportTest() override { SetColumnChoiceHook(previousChoice); }

  QString WriteFile(const QString &name, const std::string &content) {
    const QString path = Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    return path;
  }

  QAction &Action(const char *name) {
    return *Frame().findChild<QAction *>(QString::fromLatin1(name));
  }

  std::vector<int> previewed;  // the column counts of the previews asked
  std::optional<DataColumns> columnAnswer;

 private:
  ColumnChoice previousChoice;
};

// A header names the axes, skipped lines are told in the status bar, the
// fit has the type New Fit proposes, and Undo takes the whole drop back.
TEST_F(DropImportTest, DataFileBecomesANewFitNamedAfterIt) {
  ASSERT_TRUE(Start());
  const QString path = WriteFile(QStringLiteral("spectrum.v2.csv"),
                                 "energy,counts\r\n1.5,20\r\n# end of run\r\n2.5,30\r\n");
  Drop(Frame(), {path});
  ASSERT_EQ(FitNames(Doc()), std::vector<std::string>{"spectrum.v2"});
  Cfit &fit = *Doc().fitlib->GetFit(0);
  EXPECT_EQ(Points(fit), (std::vector<Point>{{1.5, 20, 0, 0}, {2.5, 30, 0, 0}}));
  EXPECT_STREQ(fit.GetType(), Doc().fitlib->GettypeCreate(0));
  EXPECT_EQ(Doc().xTitle, "energy");
  EXPECT_EQ(Doc().yTitle, "counts");
  EXPECT_EQ(Frame().statusBar()->currentMessage(),
            QStringLiteral("spectrum.v2.csv: Read 2 points; skipped 2 lines (line 1: header, "
                           "line 3: comment)."));
  EXPECT_TRUE(Frame().isWindowModified());
  EXPECT_TRUE(Action("actionData").isEnabled());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(previewed.empty());

  EXPECT_EQ(Action("actionUndo").text(), QStringLiteral("&Undo Import Data"));
  Action("actionUndo").trigger();
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_FALSE(Frame().isWindowModified());
  Action("actionRedo").trigger();
  ASSERT_EQ(FitNames(Doc()), std::vector<std::string>{"spectrum.v2"});
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(0)).size(), 2u);
}

// A file of x y σ shows the new fit's error bars, and the one Undo of the
// drop takes the bars back with the fit.
TEST_F(DropImportTest, ErrorBarsOfAFileAreShownInTheSameStep) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Doc().plotStyle[0].errorBars, 0);
  columnAnswer = DefaultColumns(3);  // as the preview offers them
  Drop(Frame(), {WriteFile(QStringLiteral("bars.txt"), "1 2 0.5\n2 3 0.25\n")});
  ASSERT_EQ(Doc().fitlib->GetnFit(), 1);
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(0)),
            (std::vector<Point>{{1, 2, 1.5, 2.5}, {2, 3, 2.75, 3.25}}));
  EXPECT_EQ(Doc().plotStyle[0].errorBars, 1);
  Action("actionUndo").trigger();
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_EQ(Doc().plotStyle[0].errorBars, 0);
  EXPECT_FALSE(Action("actionUndo").isEnabled());
  Action("actionRedo").trigger();
  EXPECT_EQ(Doc().plotStyle[0].errorBars, 1);
}

// Several files: each its own fit (and its own step) in the order dropped,
// names made unique, the last one current; files without a point or not
// text add nothing.
TEST_F(DropImportTest, SeveralFilesEachBecomeAFitWithAUniqueName) {
  ASSERT_TRUE(Start());
  QDir(dir.path()).mkdir(QStringLiteral("other"));
  const QString run = WriteFile(QStringLiteral("run.txt"), "1 2\n3 4\n");
  Drop(Frame(), {run});
  const QString files[] = {
      WriteFile(QStringLiteral("other/run.DAT"), "5;6,5\n"),
      WriteFile(QStringLiteral("empty.txt"), "# nothing\n"),
      WriteFile(QStringLiteral("junk.dat"), std::string("\x01\x02\x00\x03", 4)),
      WriteFile(QStringLiteral("run 2.csv"), "7,8\n"),
      run,
  };
  Drop(Frame(), {files[0], files[1], files[2], files[3], files[4]});
  ASSERT_EQ(FitNames(Doc()), (std::vector<std::string>{"run", "run 2", "run 2 2", "run 3"}));
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(0)), (std::vector<Point>{{1, 2, 0, 0}, {3, 4, 0, 0}}));
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(1)), (std::vector<Point>{{5, 6.5, 0, 0}}));
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(2)), (std::vector<Point>{{7, 8, 0, 0}}));
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(3)), Points(*Doc().fitlib->GetFit(0)));
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Read 0 points; skipped 1 line (line 1: comment).",
                                      files[2].toStdString() + " is not a text file of numbers."}));
  EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("run.txt: Read 2 points."));
  for (int step = 0; step < 3; ++step) Action("actionUndo").trigger();
  EXPECT_EQ(FitNames(Doc()), std::vector<std::string>{"run"});
}

// More than two columns ask through the preview: Cancel adds nothing, the
// columns chosen are read.
TEST_F(DropImportTest, WideFileAsksForItsColumns) {
  ASSERT_TRUE(Start());
  const QString path = WriteFile(QStringLiteral("wide.txt"),
                                 "1 2 3 4 5 6 7 8 9 10\n"
                                 "2 4 6 8 10 12 14 16 18 20\n");
  columnAnswer = std::nullopt;
  Drop(Frame(), {path});
  EXPECT_EQ(previewed, std::vector<int>{10});
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_TRUE(messages.empty());

  columnAnswer = DataColumns{.x = 9, .y = 2, .errors = ErrorBars::sigma, .low = 0};
  Drop(Frame(), {path});
  ASSERT_EQ(FitNames(Doc()), std::vector<std::string>{"wide"});
  EXPECT_EQ(Points(*Doc().fitlib->GetFit(0)), (std::vector<Point>{{10, 3, 2, 4}, {20, 6, 4, 8}}));
}

// A full document says so before the file is read, and keeps its fits.
TEST_F(DropImportTest, FullDocumentRefusesTheFile) {
  ASSERT_TRUE(Start());
  for (int i = 0; i < Cpelkolib::maxFit; ++i)
    Doc().fitlib->AddFit(("Fit " + std::to_string(i + 1)).c_str(), 0);
  const QString path = WriteFile(QStringLiteral("wide.txt"), "1 2 3\n4 5 6\n");
  Drop(Frame(), {path});
  EXPECT_EQ(Doc().fitlib->GetnFit(), Cpelkolib::maxFit);
  EXPECT_EQ(messages,
            std::vector<std::string>{"Add new fit failed.\nA document holds at most 20 fits."});
  EXPECT_TRUE(previewed.empty());
}

// A document and a data file dropped together: the document opens (after
// the save prompt), then the data joins it as a new fit.
TEST_F(DropImportTest, DocumentOpensAndDataJoinIt) {
  const QString document = WriteDocument(QStringLiteral("kept.pelko"), "Kept");
  const QString data = WriteFile(QStringLiteral("more.csv"), "1,2\n");
  ASSERT_TRUE(Start());
  Doc().SetModifiedFlag();

  answers = {SaveAnswer::Cancel};
  Drop(Frame(), {data, document});
  EXPECT_EQ(prompts.size(), 1);
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);

  answers = {SaveAnswer::No};
  Drop(Frame(), {data, document});
  EXPECT_EQ(prompts.size(), 2);
  EXPECT_EQ(FitNames(Doc()), (std::vector<std::string>{"Kept", "more"}));
  EXPECT_EQ(ShownTitle(), QStringLiteral("kept.pelko* - pelko"));
  Action("actionUndo").trigger();
  EXPECT_EQ(FitNames(Doc()), std::vector<std::string>{"Kept"});
  EXPECT_EQ(ShownTitle(), QStringLiteral("kept.pelko - pelko"));
}

}  // namespace
