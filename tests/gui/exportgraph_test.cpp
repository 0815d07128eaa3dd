// File > Export Graph... in the window: the graph at the size it has on
// screen, in the format the file name asks for.
#include <QAction>
#include <QImage>
#include <QMenu>

#include "gui/pelkoview.h"
#include "plot/qt/graphexport.h"
#include "tests/gui/shelltest.h"

namespace {

using ExportGraphTest = ShellTest;

QAction *ExportAction(CMainFrame &frame) {
  return frame.findChild<QAction *>(QStringLiteral("actionExportGraph"));
}

TEST_F(ExportGraphTest, FollowsWriteCsvInTheFileMenu) {
  ASSERT_TRUE(Start());
  const QList<QAction *> items = Frame().findChild<QMenu *>(QStringLiteral("fileMenu"))->actions();
  const qsizetype csv =
      items.indexOf(Frame().findChild<QAction *>(QStringLiteral("actionWriteCsv")));
  ASSERT_GE(csv, 0);
  ASSERT_LT(csv + 1, items.size());
  EXPECT_EQ(items[csv + 1], ExportAction(Frame()));
  EXPECT_EQ(ExportAction(Frame())->text(), QStringLiteral("Export &Graph..."));
}

TEST_F(ExportGraphTest, WritesTheGraphAtItsSizeOnScreen) {
  ASSERT_TRUE(Start(WriteDocument(QStringLiteral("peak.pelko"))));
  const QSize onScreen = Frame().View().size();
  ASSERT_FALSE(onScreen.isEmpty());
  for (const char *name : {"shown.png", "shown.svg", "shown.pdf"}) {
    SCOPED_TRACE(name);
    choices = {Path(QString::fromLatin1(name))};
    ExportAction(Frame())->trigger();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().caption, QStringLiteral("Export Graph"));
    EXPECT_EQ(requests.back().filter, QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
    EXPECT_EQ(requests.back().mode, FileRequest::Mode::Save);
    QFile file(Path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 0);
  }
  EXPECT_EQ(QImage(Path(QStringLiteral("shown.png"))).size(), onScreen);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Doc().IsModified());  // exporting changes nothing
}

TEST_F(ExportGraphTest, CancelWritesNothingAndOtherNamesAreRefused) {
  ASSERT_TRUE(Start());
  choices = {};
  ExportAction(Frame())->trigger();
  EXPECT_TRUE(messages.empty());
  choices = {Path(QStringLiteral("graph.jpg"))};
  ExportAction(Frame())->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(".png, .svg or .pdf"), std::string::npos) << messages[0];
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
