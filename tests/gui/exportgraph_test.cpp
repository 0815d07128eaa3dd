// File > Export Graph... in the window: the graph at the size it has on
// screen, the size Copy Graph gives it, in the format the file name asks
// for.
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>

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
  Frame().View().repaint();
  const QSize onScreen = Frame().View().GraphPixels();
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

// The picture Copy Graph puts on the clipboard and the PNG Export Graph
// writes have one size for one window: that of the graph as laid out on
// screen, in a plot of automatic size (which leaves part of the window
// blank) and in one of fixed width (which may need more than the window).
TEST_F(ExportGraphTest, CopyAndExportGiveOneSize) {
  ASSERT_TRUE(Start(WriteDocument(QStringLiteral("peak.pelko"))));
  const struct {
    const char *name;
    int autoSize;
    QSize window;
  } cases[] = {
      {"automatic_wide", 1, QSize(900, 500)},
      {"automatic_tall", 1, QSize(500, 800)},
      {"fixed", 0, QSize(600, 500)},
  };
  const QSize fixedWidth = [this] {
    Doc().autoSize = 0;
    Doc().fixedWidth = 550;
    Frame().View().repaint();
    return Frame().View().GraphPixels();
  }();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Doc().autoSize = c.autoSize;
    Doc().fixedWidth = 550;
    Frame().resize(c.window);
    Frame().View().repaint();
    QApplication::clipboard()->clear();
    Frame().findChild<QAction *>(QStringLiteral("actionCopyGraph"))->trigger();
    const QImage copied = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    ASSERT_FALSE(copied.isNull());
    const QString png = Path(QString::fromLatin1(c.name) + QStringLiteral(".png"));
    choices = {png};
    ExportAction(Frame())->trigger();
    EXPECT_EQ(QImage(png).size(), copied.size());
    // The picture is the graph's, not the window's: an automatic plot keeps
    // its proportions and leaves part of the window out, a fixed one keeps
    // its size in any window.
    if (c.autoSize) {
      const QSize view = Frame().View().size();
      EXPECT_TRUE(copied.width() < view.width() || copied.height() < view.height());
      EXPECT_LE(copied.width(), view.width());
      EXPECT_LE(copied.height(), view.height());
    } else {
      EXPECT_EQ(copied.size(), fixedWidth);
    }
  }
  EXPECT_TRUE(messages.empty());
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
