#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "document/docsnapshot.h"

#include "gui/pelkoview.h"
#include "gui/resultsdlg.h"
#include "gui/run/fitrundlg.h"
#include "gui/run/lmfitdlg.h"
#include "gui/viewcommands.h"
#include "tests/gui/shelltest.h"
#include "tests/support/peakfit.h"

namespace {

// Acts on the next modal dialog once it is open (the command that opens it
// runs its own event loop).
// With a type, the next modal dialog of that type.
template <class Dialog = QWidget>
void WhenModal(std::type_identity_t<std::function<void(Dialog &dialog)>> act) {
  auto *poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start(10);
}

// The bytes Save would write.
std::string DocumentBytes(CpelkoDoc &doc) { return DocSnapshot::Of(doc).FileBytes(); }

// Counts the view's paints.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class ViewCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(WriteDocument(QStringLiteral("graph.pelko"))));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    View().repaint();
  }
  CpelkoView &View() { return Frame().View(); }
};

// The width and height attributes of the SVG's root element in millimetres.
QSizeF SvgSizeMm(const QByteArray &svg) {
  const QRegularExpression size(
      QStringLiteral("<svg[^>]*width=\"([0-9.]+)mm\"[^>]*height=\"([0-9.]+)mm\""));
  const QRegularExpressionMatch match = size.match(QString::fromUtf8(svg));
  if (!match.hasMatch()) return {};
  return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

TEST_F(ViewCommandsTest, CopyGraphPutsTheGraphOnTheClipboardAtItsScreenSize) {
  // A fixed-width plot: the picture is 550 points wide plus labels and margins.
  Doc().autoSize = 0;
  Doc().fixedWidth = 550;
  View().repaint();
  const TwipSize extent = View().LastLayout().Extent();
  ASSERT_GT(extent.width, 550 * 20);

  QApplication::clipboard()->clear();
  Action(Frame(), "actionCopyGraph")->trigger();
  const QMimeData *data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
  const QSizeF mm = SvgSizeMm(data->data(QStringLiteral("image/svg+xml")));
  const double pixelMm = 25.4 / View().logicalDpiX();
  EXPECT_NEAR(mm.width(), extent.width * 25.4 / 1440, pixelMm);
  EXPECT_NEAR(mm.height(), extent.height * 25.4 / 1440, pixelMm);

  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_NEAR(image.width(), extent.width * View().logicalDpiX() / 1440.0, 1.0);
  // The frame, labels and curves are drawn on the white picture.
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, image.width() * 2);
  EXPECT_FALSE(Doc().IsModified());
}

// The last paint's layout, not the current window size, gives the picture.
TEST_F(ViewCommandsTest, CopyGraphUsesTheLastPaintsLayout) {
  const TwipSize painted = View().LastLayout().Extent();
  Frame().resize(900, 800);  // no paint in between
  Action(Frame(), "actionCopyGraph")->trigger();
  const QSizeF mm =
      SvgSizeMm(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml")));
  EXPECT_NEAR(mm.width(), painted.width * 25.4 / 1440, 25.4 / View().logicalDpiX());
}

// Pages and drawing operators of a PDF written by Qt (Flate streams whose
// zlib data qUncompress reads after a length prefix).
struct PdfContent {
  int pages = 0;
  QByteArray operators;
};
PdfContent ReadPdf(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray pdf = file.readAll();
  PdfContent content;
  content.pages = static_cast<int>(
      QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    const qsizetype end = pdf.indexOf("endstream", at);
    if (end < 0) break;
    const QByteArray stream = pdf.mid(at + 7, end - at - 7);
    if (stream.startsWith('\x78'))
      content.operators += qUncompress(QByteArray("\0\0\x10\0", 4) + stream);
  }
  return content;
}

TEST_F(ViewCommandsTest, PrintsOnePageWithTheGraph) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path(QStringLiteral("printed.pdf")));
  Frame().Commands().PrintGraph(printer);
  const PdfContent pdf = ReadPdf(printer.outputFileName());
  EXPECT_EQ(pdf.pages, 1);
  // Lines of the frame and curves, and text for labels and titles.
  EXPECT_GT(pdf.operators.count(" l\n"), 20) << pdf.operators.left(400).toStdString();
  EXPECT_TRUE(pdf.operators.contains("Tj") || pdf.operators.contains("TJ"));
}

TEST_F(ViewCommandsTest, PrintPreviewShowsOnePage) {
  int pages = -1;
  WhenModal([&pages](QWidget &dialog) {
    auto *preview = dialog.findChild<QPrintPreviewWidget *>();
    if (preview) pages = preview->pageCount();
    static_cast<QDialog &>(dialog).reject();
  });
  Frame().Commands().PrintPreview();
  EXPECT_EQ(pages, 1);
}

// Page setup and printing work on one printer, so the setup holds.
TEST_F(ViewCommandsTest, PageSetupAppliesToTheNextPrint) {
  QPrinter *setUp = nullptr;
  QPrinter *printed = nullptr;
  WhenModal([&setUp](QWidget &dialog) {
    setUp = static_cast<QPageSetupDialog &>(dialog).printer();
    static_cast<QDialog &>(dialog).reject();
  });
  Frame().Commands().PrintSetup();
  WhenModal([&printed](QWidget &dialog) {
    printed = static_cast<QPrintDialog &>(dialog).printer();
    static_cast<QDialog &>(dialog).reject();
  });
  Frame().Commands().Print();
  ASSERT_NE(setUp, nullptr);
  EXPECT_EQ(setUp, printed);
}

TEST_F(ViewCommandsTest, CtrlPOpensThePrintDialog) {
  QString opened;
  WhenModal([&opened](QWidget &dialog) {
    opened = QString::fromLatin1(dialog.metaObject()->className());
    static_cast<QDialog &>(dialog).reject();
  });
  QTest::keyClick(&View(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(opened.contains(QStringLiteral("PrintDialog"))) << opened.toStdString();
}

TEST_F(ViewCommandsTest, FontDialogStartsFromTheDocumentAndStoresTheChoice) {
  for (const bool ok : {false, true}) {
    QFont initial;
    WhenModal([&initial, ok](QWidget &dialog) {
      auto &fonts = static_cast<QFontDialog &>(dialog);
      initial = fonts.currentFont();
      fonts.setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 12, QFont::Bold, true));
      ok ? fonts.accept() : fonts.reject();
    });
    Action(Frame(), "actionFont")->trigger();
    EXPECT_EQ(initial.pointSize(), 19);
    EXPECT_FALSE(initial.bold());
    EXPECT_EQ(Doc().IsModified(), ok);
    if (!ok) {
      EXPECT_EQ(Doc().fontFace, "Arial");
      EXPECT_EQ(Doc().fontHeight, -19);
      continue;
    }
    EXPECT_EQ(Doc().fontFace, "Liberation Serif");
    EXPECT_EQ(Doc().fontHeight, -12);
    EXPECT_EQ(Doc().fontWeight, 700);
    EXPECT_EQ(Doc().fontItalic, 1);
    EXPECT_EQ(ShownTitle(), QStringLiteral("graph.pelko* - pelko"));
  }
}

TEST_F(ViewCommandsTest, LoadFunctionLoadsAModuleOrSaysItCannot) {
  QFile text(Path(QStringLiteral("notes.so")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a module\n");
  text.close();
  const int types = Doc().fitlib->GetnCreate();

  choices = {text.fileName()};
  Action(Frame(), "actionLoadFunction")->trigger();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Load Function"));
  EXPECT_EQ(requests[0].filter, QStringLiteral("Plug-in module (*.so);;All (*)"));
  EXPECT_EQ(messages, std::vector<std::string>({"Can't load function."}));
  EXPECT_EQ(Doc().fitlib->GetnCreate(), types);

  // Loaded at the start already: a second type of its name is refused.
  messages.clear();
  choices = {QStringLiteral(PLUGIN_MODULE)};
  Action(Frame(), "actionLoadFunction")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>({"Can't load function."}));
  EXPECT_EQ(Doc().fitlib->GetnCreate(), types);

  messages.clear();
  choices = {QStringLiteral(NEW_MODULE)};
  Action(Frame(), "actionLoadFunction")->trigger();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Doc().fitlib->GetnCreate(), types + 1);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ViewCommandsTest, WriteCsvWritesTheChosenFile) {
  choices = {Path(QStringLiteral("fits.csv"))};
  Action(Frame(), "actionWriteCsv")->trigger();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Write CSV"));
  EXPECT_EQ(requests[0].mode, FileRequest::Mode::Save);
  EXPECT_EQ(requests[0].filter, QStringLiteral("CSV (*.csv);;All (*)"));
  EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("csv"));
  QFile csv(Path(QStringLiteral("fits.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readLine(), QByteArray("********** Peak **********\r\n"));

  // The same safe replacement and wording as every other file written.
  const QString missing = Path(QStringLiteral("no such folder/fits.csv"));
  choices = {missing};
  Action(Frame(), "actionWriteCsv")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>({"Could not write \"" + missing.toStdString() +
                                                "\": No such file or directory."}));
}

TEST_F(ViewCommandsTest, AboutBoxNamesTheVersion) {
  QString title;
  QStringList texts;
  WhenModal([&](QWidget &dialog) {
    title = dialog.windowTitle();
    for (const QLabel *label : dialog.findChildren<QLabel *>()) texts << label->text();
    static_cast<QDialog &>(dialog).accept();
  });
  Action(Frame(), "actionAbout")->trigger();
  EXPECT_EQ(title, QStringLiteral("About pelko"));
  EXPECT_TRUE(texts.contains(QStringLiteral("pelko, Version 1.1")));
}

// Each dialog command opens its dialog modally, owned by the main window.
TEST_F(ViewCommandsTest, DialogCommandsOpenTheirDialogs) {
  const struct {
    const char *action;
    const char *dialogClass;
  } commands[] = {
      {"actionAxis", "CpelkoGraphDlg"},       {"actionPlot", "CpelkoPlotDlg"},
      {"actionLegend", "CpelkoLegendDlg"},    {"actionNewFit", "CpelkoNewFitDlg"},
      {"actionDeleteFit", "CpelkoDelFitDlg"}, {"actionData", "CpelkoDataDlg"},
      {"actionFunction", "CpelkoFuncDlg"},    {"actionManualFit", "CpelkoManualFitDlg"},
      {"actionCGFit", "CpelkoCGFitDlg"},      {"actionSAFit", "CpelkoSAFitDlg"},
      {"actionLMFit", "CpelkoLMFitDlg"},      {"actionGuess", "CpelkoGuessDlg"},
      {"actionResults", "CpelkoResultsDlg"},
  };
  for (const auto &c : commands) {
    SCOPED_TRACE(c.action);
    QAction &action = *Action(Frame(), c.action);
    EXPECT_TRUE(action.isEnabled());
    QString opened;
    QWidget *owner = nullptr;
    WhenModal([&](QWidget &dialog) {
      opened = QString::fromLatin1(dialog.metaObject()->className());
      owner = dialog.parentWidget();
      static_cast<QDialog &>(dialog).reject();
    });
    action.trigger();
    EXPECT_EQ(opened, QString::fromLatin1(c.dialogClass));
    EXPECT_EQ(owner, &Frame());
  }
}

// OK repaints the graph where the command asks for it; Cancel does not.
TEST_F(ViewCommandsTest, AxisRepaintsAfterOkOnly) {
  PaintCounter counter;
  View().installEventFilter(&counter);
  for (const bool ok : {false, true}) {
    counter.paints = 0;
    WhenModal([ok](QWidget &dialog) {
      ok ? static_cast<QDialog &>(dialog).accept() : static_cast<QDialog &>(dialog).reject();
    });
    Action(Frame(), "actionAxis")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints > 0, ok);
    EXPECT_EQ(Doc().IsModified(), ok);
  }
  View().removeEventFilter(&counter);
}

// Delete Fit asks nothing more and says how to get the fit back; Ctrl+Z
// brings it back as saved, with the document unmodified again, and
// Ctrl+Shift+Z deletes it again. Without a fit the commands that need one
// are disabled.
TEST_F(ViewCommandsTest, DeleteFitIsUndoneAndRedoneFromTheKeyboard) {
  const std::string saved = DocumentBytes(Doc());
  WhenModal([](QWidget &dialog) {
    dialog.findChild<QListWidget *>(QStringLiteral("fitList"))->setCurrentRow(0);
    static_cast<QDialog &>(dialog).accept();
  });
  Action(Frame(), "actionDeleteFit")->trigger();
  ASSERT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(Frame().statusBar()->currentMessage().contains(QStringLiteral("Undo")));
  EXPECT_EQ(Action(Frame(), "actionUndo")->text(), QStringLiteral("&Undo Delete Fit"));
  for (const char *command : {"actionData", "actionLMFit", "actionDeleteFit"})
    EXPECT_FALSE(Action(Frame(), command)->isEnabled()) << command;
  EXPECT_TRUE(Action(Frame(), "actionNewFit")->isEnabled());

  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Doc().fitlib->GetnFit(), 1);
  EXPECT_EQ(DocumentBytes(Doc()), saved);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_FALSE(Frame().isWindowModified());
  EXPECT_TRUE(Action(Frame(), "actionData")->isEnabled());

  QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_TRUE(Frame().isWindowModified());
}

// A zoom on the view is a step of the window's history, and saving makes
// the zoomed document the clean one.
TEST_F(ViewCommandsTest, ZoomOnTheViewIsUndoneAndSavingIsClean) {
  const double xMax = Doc().xMax;
  QTest::keyClick(&View(), Qt::Key_Home);
  const QPoint at = View().rect().center();
  QWheelEvent wheel(at, View().mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View(), &wheel);
  ASSERT_NE(Doc().xMax, xMax);
  EXPECT_EQ(Action(Frame(), "actionUndo")->text(), QStringLiteral("&Undo Zoom"));
  EXPECT_TRUE(Frame().isWindowModified());
  Action(Frame(), "actionSave")->trigger();
  EXPECT_FALSE(Frame().isWindowModified());
  Action(Frame(), "actionUndo")->trigger();
  EXPECT_EQ(Action(Frame(), "actionUndo")->text(), QStringLiteral("&Undo Autoscale"));
  EXPECT_TRUE(Frame().isWindowModified());
  Action(Frame(), "actionUndo")->trigger();
  EXPECT_EQ(Doc().xMax, xMax);
}

// A right-click on the graph offers Autoscale, Add Peak Here, Copy Graph,
// Export Graph... and Results...; Autoscale there is an undoable step like
// the others.
TEST_F(ViewCommandsTest, ContextMenuOffersTheGraphsCommands) {
  emit View().customContextMenuRequested(View().rect().center());
  auto *menu = Frame().findChild<QMenu *>(QStringLiteral("graphMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  QStringList texts;
  for (const QAction *action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts, QStringList({"&Autoscale", "Add &Peak Here", "", "&Copy Graph",
                                "Export &Graph...", "", "&Results..."}));
  EXPECT_EQ(menu->actions().at(6), Action(Frame(), "actionResults"));
  menu->hide();

  Doc().xMin = 100, Doc().xMax = 200;
  menu->actions().at(0)->trigger();
  EXPECT_LT(Doc().xMax, 1.5);
  EXPECT_EQ(Action(Frame(), "actionUndo")->text(), QStringLiteral("&Undo Autoscale"));
}

// While a run goes, the status bar tells its method, count and error; the
// text goes when the run ends.
TEST_F(ViewCommandsTest, StatusBarShowsTheRunWhileItGoes) {
  QString running, ended = QStringLiteral("not ended");
  WhenModal([&](QWidget &dialog) {
    auto &run = static_cast<CpelkoFitRunDlg &>(dialog);
    // Total steps 0: the run goes on until it is stopped.
    dialog.findChild<QLineEdit *>(QStringLiteral("totalStepEdit"))->setText(QStringLiteral("0"));
    dialog.findChild<QPushButton *>(QStringLiteral("runButton"))->click();
    EXPECT_TRUE(run.IsRunning());
    EXPECT_TRUE(WaitUntil([&] {
      run.OnTimer();
      running = Frame().statusBar()->currentMessage();
      return running.contains(QStringLiteral(", error "));
    })) << running.toStdString();
    dialog.findChild<QPushButton *>(QStringLiteral("stopButton"))->click();
    EXPECT_TRUE(WaitUntil([&] {
      run.OnTimer();
      return !run.IsRunning();
    }));
    ended = Frame().statusBar()->currentMessage();
    run.reject();
  });
  Action(Frame(), "actionSAFit")->trigger();
  const QRegularExpression state(QStringLiteral("^SA Fit: step \\d+, error \\S+$"));
  EXPECT_TRUE(state.match(running).hasMatch()) << running.toStdString();
  EXPECT_EQ(ended, QString());
}

// After an LM run, closing LM Fit shows the run's fit in the Results
// window, method named; closing it without a run shows nothing more.
TEST_F(ViewCommandsTest, LMFitShowsTheResultsOfItsRunOnceClosed) {
  for (const bool run : {true, false}) {
    SCOPED_TRACE(run ? "run" : "no run");
    QString method = QStringLiteral("(not shown)");
    WhenModal<CpelkoLMFitDlg>([&](CpelkoLMFitDlg &lm) {
      if (run) {
        QTest::mouseClick(lm.findChild<QPushButton *>(QStringLiteral("runButton")), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&lm] {
              lm.OnTimer();
              return !lm.IsRunning();
            },
            60000));
      }
      lm.reject();
    });
    auto *results = new QTimer;  // stands in for WhenModal: it must end when nothing opens
    QObject::connect(results, &QTimer::timeout, [&method] {
      auto *dialog = qobject_cast<CpelkoResultsDlg *>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("results"));
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == QStringLiteral("Method"))
          method = table->item(r, 1) ? table->item(r, 1)->text() : QString();
      dialog->reject();
    });
    results->start(10);
    Action(Frame(), "actionLMFit")->trigger();
    delete results;
    EXPECT_EQ(method, run ? QStringLiteral("lm") : QStringLiteral("(not shown)"));
  }
}

}  // namespace
