/*
 * Exercises the main window of pelko end to end: start-up with and without a file, the messages
 * when start-up fails, the layout of the menus and tool bar, keys with no command, the save
 * prompts on New, drop and close, Save As, damaged files, recent files and the View switches. Each
 * test first calls the fixture's Start, which builds a fresh CpelkoApp, before it touches Frame or
 * Doc. Save prompts and file dialogs take their answers in order from the fixture's queues. The
 * prompts, dialog requests and messages that occur are recorded, and the tests compare those
 * records afterwards.
 */
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "tests/gui/shelltest.h"

namespace {

// A menu's items as "text\tshortcut", "-" for a separator; hidden items left out.
QStringList Items(const QMenu *menu) {
  QStringList items;
  for (const QAction *action : menu->actions()) {
    // Hidden actions are left out, so the visible placeholder and the numbered recent-file entries
    // never both appear in one list.
    if (!action->isVisible()) continue;
    if (action->isSeparator()) {
      items << QStringLiteral("-");
      continue;
    }
    QString item = action->text();
    // Only actions with a shortcut get the tab part, as in "&New\tCtrl+N"; "Save &As..." has none.
    if (!action->shortcut().isEmpty()) item += QLatin1Char('\t') + action->shortcut().toString();
    items << item;
  }
  return items;
}

// Finds a menu by its object name anywhere below the frame; the tests rely on the menus having
// these names.
QMenu *Menu(CMainFrame &frame, const char *name) {
  return frame.findChild<QMenu *>(QString::fromLatin1(name));
}

TEST_F(ShellTest, StartsWithTheDocumentOfTheCommandLine) {
  const QString path = WriteDocument(QStringLiteral("two peaks.pelko"));
  ASSERT_TRUE(Start(path));
  EXPECT_EQ(ShownTitle(), QStringLiteral("two peaks.pelko - pelko"));
  // WriteDocument saves exactly one fit, so one fit means the file's contents were loaded.
  EXPECT_EQ(Doc().fitlib->GetnFit(), 1);
  EXPECT_TRUE(Frame().isVisible());
  // 700 by 600 is the size a fresh window must start with.
  EXPECT_EQ(Frame().size(), QSize(700, 600));
  ASSERT_NE(Frame().findChild<QStatusBar *>(), nullptr);
  EXPECT_NE(Frame().findChild<QLabel *>(QStringLiteral("cursorReadout")), nullptr);
  // A readable file gives no message at all.
  EXPECT_TRUE(messages.empty());
}

TEST_F(ShellTest, StartsWithANewDocument) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownTitle(), QStringLiteral("Untitled - pelko"));
  // The title shows the mark only after UpdateTitle, which is why the test calls it by hand.
  Doc().SetModifiedFlag();
  Frame().UpdateTitle();
  EXPECT_EQ(ShownTitle(), QStringLiteral("Untitled* - pelko"));
}

TEST_F(ShellTest, StartEndsWhenTheCommandLineFileCannotBeRead) {
  QFile damaged(Path(QStringLiteral("damaged.pelko")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // Writes nine bytes that the reader must reject as not being a document.
  damaged.write("\x06PELKO1\x01\x02", 9);
  damaged.close();
  const struct {
    QString path;
    const char *message;
  } cases[] = {
      {Path(QStringLiteral("missing.pelko")), "missing.pelko"},
      {damaged.fileName(), "Unexpected file format."},
  };
  for (const auto &c : cases) {
    // The message hook keeps every message, so each case starts from an empty list to expect
    // exactly one.
    messages.clear();
    EXPECT_FALSE(Start(c.path));
    ASSERT_EQ(messages.size(), 1u);
    // A missing file is reported with its name, and an unreadable one with the format message.
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
  }
}

TEST_F(ShellTest, MenusHoldTheirItemsInOrder) {
  ASSERT_TRUE(Start());
  QStringList titles;
  for (const QAction *action : Frame().menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "F&it", "&Help"}));
  EXPECT_EQ(Items(Menu(Frame(), "fileMenu")),
            QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                         "&Write CSV...", "Export &Graph...", "&Load Function...", "-",
                         "Recent File", "-", "E&xit"}));
  // The settings are cleared in the fixture, so the recent list is empty and only the disabled
  // placeholder shows.
  EXPECT_FALSE(Action(Frame(), "actionRecentFile")->isEnabled());
  EXPECT_EQ(Items(Menu(Frame(), "editMenu")),
            QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z"}));
  EXPECT_EQ(Items(Menu(Frame(), "viewMenu")),
            QStringList({"&Axis...", "&Font...", "&Plot...", "&Legend...", "-", "&Residuals",
                         "Confidence &Band", "-", "&Copy Graph"}));
  EXPECT_EQ(
      Items(Menu(Frame(), "fitMenu")),
      QStringList({"&New Fit...", "D&elete Fit...", "&Data...", "&Function...", "&Guess...",
                   "Manual Fit...", "&CG Fit...", "&SA Fit...", "&LM Fit...", "&Results..."}));
  EXPECT_EQ(Items(Menu(Frame(), "helpMenu")), QStringList({"&About pelko..."}));
}

TEST_F(ShellTest, ToolBarHoldsItsButtonsInOrder) {
  ASSERT_TRUE(Start());
  QStringList tips;
  // Separators are recorded as "-". Every other button must carry an icon, and buttons are
  // identified by tooltip.
  for (const QAction *action : Frame().findChild<QToolBar *>()->actions()) {
    if (action->isSeparator()) {
      tips << QStringLiteral("-");
      continue;
    }
    EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
    tips << action->toolTip();
  }
  EXPECT_EQ(tips, QStringList({"New", "Open", "Save", "-", "Axis", "Plot", "Legend", "-", "New Fit",
                               "Data", "Function", "Manual Fit", "CG", "SA", "LM", "-", "About"}));
}

// Keys without a command are taken by the window: the view never sees them
// and the clipboard keeps what it holds.
TEST_F(ShellTest, KeysWithoutCommandDoNothing) {
  ASSERT_TRUE(Start());
  // The window must be active so that the key clicks below go through shortcut handling as real
  // keys would.
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  QWidget *view = Frame().centralWidget();
  view->setFocus();

  // Presses of the keys themselves; QTest presses the modifiers first.
  struct KeySeen : QObject {
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt) ++presses;
      }
      return false;
    }
  } seen;
  view->installEventFilter(&seen);
  QApplication::clipboard()->setText(QStringLiteral("kept"));

  // The cut, copy and paste keys in both their Ctrl and Shift/Insert forms, plus F6 with and
  // without Shift.
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
      {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier},
      {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
      {Qt::Key_F6, Qt::NoModifier},     {Qt::Key_F6, Qt::ShiftModifier},
  };
  for (const auto &[key, modifiers] : keys) {
    QTest::keyClick(view, key, modifiers);
    EXPECT_EQ(seen.presses, 0) << QKeySequence(key | modifiers).toString().toStdString();
    // Reset after each key so that one failure names one combination.
    seen.presses = 0;
  }
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
  // Copy Graph puts an SVG image on the clipboard, and no key may have done that.
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/svg+xml")));
  // The filter is a local object, so it is removed before it goes out of scope.
  view->removeEventFilter(&seen);
}

// New with a modified document: Cancel keeps it, No drops it, Yes saves it first.
TEST_F(ShellTest, NewAsksToSaveAModifiedDocument) {
  const QString path = WriteDocument(QStringLiteral("old.pelko"));
  ASSERT_TRUE(Start(path));
  // The document was written with five points, so this sixth one makes the saved count 6 if Yes
  // really saves.
  Doc().fitlib->GetFit(0)->AddData(5.0, 5.0);
  Doc().SetModifiedFlag();

  answers = {SaveAnswer::Cancel};
  // The shortcut path is covered here; the later steps trigger the action directly.
  QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
  // The prompt names the document by its absolute path.
  EXPECT_EQ(prompts, QStringList({"Save changes to " + QFileInfo(path).absoluteFilePath() + "?"}));
  EXPECT_EQ(Doc().fitlib->GetnFit(), 1);
  EXPECT_EQ(ShownTitle(), QStringLiteral("old.pelko* - pelko"));

  // Yes on a document that already has a path saves there without a dialog, then starts the empty
  // document.
  answers = {SaveAnswer::Yes};
  Action(Frame(), "actionNew")->trigger();
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_EQ(ShownTitle(), QStringLiteral("Untitled - pelko"));
  CpelkoDoc saved;
  // A separate document reads the file back so the check does not depend on the window's state.
  ASSERT_TRUE(saved.OnOpenDocument(path.toStdString()).ok);
  EXPECT_EQ(saved.fitlib->GetFit(0)->GetnData(), 6);

  Doc().SetModifiedFlag();
  answers = {SaveAnswer::No};
  prompts.clear();
  Action(Frame(), "actionNew")->trigger();
  EXPECT_EQ(prompts, QStringList({"Save changes to Untitled?"}));
  EXPECT_FALSE(Doc().IsModified());
  // No drops the changes without a file dialog ever being requested.
  EXPECT_TRUE(requests.empty());
}

TEST_F(ShellTest, DropAsksToSaveAModifiedDocument) {
  const QString first = WriteDocument(QStringLiteral("first.pelko"), "First");
  const QString second = WriteDocument(QStringLiteral("second.pelko"), "Second");
  ASSERT_TRUE(Start());
  Doc().SetModifiedFlag();

  answers = {SaveAnswer::Cancel};
  Drop(Frame(), {first});
  // Cancel on the first dropped file stops the drop, and the modified empty document stays.
  EXPECT_EQ(prompts.size(), 1);
  EXPECT_EQ(Doc().fitlib->GetnFit(), 0);
  EXPECT_TRUE(Doc().IsModified());

  // Several files open in turn; the last one stays.
  answers = {SaveAnswer::No};
  Drop(Frame(), {first, second});
  // Only the first file prompts. Once it has opened, the document is clean, so the second file
  // opens without another prompt.
  EXPECT_EQ(prompts.size(), 2);
  ASSERT_EQ(Doc().fitlib->GetnFit(), 1);
  EXPECT_STREQ(Doc().fitlib->GetFit(0)->name, "Second");
  EXPECT_EQ(ShownTitle(), QStringLiteral("second.pelko - pelko"));
}

TEST_F(ShellTest, ClosingAsksToSaveAModifiedDocument) {
  ASSERT_TRUE(Start());
  Doc().SetModifiedFlag();
  answers = {SaveAnswer::Cancel};
  // close returns false when the prompt is cancelled.
  EXPECT_FALSE(Frame().close());
  EXPECT_TRUE(Frame().isVisible());

  // Yes on a new document asks for a name; cancelling that keeps the window.
  answers = {SaveAnswer::Yes};
  // The choices queue is empty, so the chooser returns an empty path, which counts as cancelling
  // Save As.
  Action(Frame(), "actionExit")->trigger();
  EXPECT_TRUE(Frame().isVisible());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Save As"));

  answers = {SaveAnswer::No};
  // The destructor resets the app after this, so the window must be able to close here.
  EXPECT_TRUE(Frame().close());
}

TEST_F(ShellTest, SaveAsNamesTheDocument) {
  ASSERT_TRUE(Start());
  Doc().SetModifiedFlag();
  // The name has no suffix, and the test expects the file to be created under exactly this name.
  choices = {Path(QStringLiteral("named"))};
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mode, FileRequest::Mode::Save);
  EXPECT_EQ(requests[0].filter, QStringLiteral("pelko Files (*.pelko);;All Files (*)"));
  EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("pelko"));
  // An untitled document starts the dialog at "Untitled" plus the default suffix.
  EXPECT_EQ(requests[0].initialPath, QStringLiteral("Untitled.pelko"));
  // The chooser stands in for the dialog, which adds the suffix itself.
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("named"))));
  EXPECT_EQ(ShownTitle(), QStringLiteral("named - pelko"));
  // A successful Save As puts its path at the top of the recent list.
  EXPECT_EQ(app->RecentFiles().Entries(), QStringList({Path(QStringLiteral("named"))}));
}

// Save does not put a document read from a damaged file over that file
// unasked: it asks for a name, starting at the file.
TEST_F(ShellTest, ADamagedDocumentIsSavedThroughSaveAs) {
  const QString path = WriteDocument(QStringLiteral("damaged.pelko"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The inner scope closes the file, so the two bytes are on disk before they are read.
    file.write("xy");
  }
  const auto contents = [](const QString &name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray before = contents(path);
  ASSERT_TRUE(Start(path));
  EXPECT_EQ(messages, std::vector<std::string>{"This file is damaged. 2 bytes after the end of "
                                               "its document were not loaded."});
  // No choice is queued, so Save As is cancelled, and the damaged file must stay byte for byte as
  // it was.
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, QStringLiteral("Save As"));
  EXPECT_EQ(requests[0].initialPath, QFileInfo(path).absoluteFilePath());
  EXPECT_EQ(contents(path), before);

  // Saved elsewhere, the document is whole again: Save writes it there.
  const QString other = Path(QStringLiteral("mended.pelko"));
  choices = {other};
  // This Save still goes through the dialog, which now picks the queued path and writes there.
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(requests.size(), 2u);
  // The document now belongs to the mended file, so Save writes it without a third request.
  QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(requests.size(), 2u);
  // The copy lacks exactly the two appended bytes that were never loaded.
  EXPECT_EQ(contents(other).size() + 2, before.size());
  EXPECT_EQ(contents(path), before);
}

TEST_F(ShellTest, RecentFilesKeepFourAcrossRestarts) {
  QStringList paths;
  for (int i = 1; i <= 5; ++i) paths << WriteDocument(QStringLiteral("doc%1.pelko").arg(i));
  ASSERT_TRUE(Start());
  for (const QString &path : paths) {
    choices = {path};
    Action(Frame(), "actionOpen")->trigger();
  }
  // Opening one again moves it to the top instead of adding it twice.
  choices = {paths[2]};
  Action(Frame(), "actionOpen")->trigger();
  // Destroying the app before starting again shows that the list is kept through the settings, not
  // in memory.
  app.reset();

  ASSERT_TRUE(Start());
  // Opening doc1 to doc5 leaves [5,4,3,2], since four are kept. Reopening doc3 moves it up, giving
  // [3,5,4,2].
  EXPECT_EQ(app->RecentFiles().Entries(), QStringList({paths[2], paths[4], paths[3], paths[1]}));
  EXPECT_EQ(Action(Frame(), "actionRecentFile1")->text(), "&1 " + paths[2]);
  EXPECT_EQ(Action(Frame(), "actionRecentFile4")->text(), "&4 " + paths[1]);
  EXPECT_TRUE(Action(Frame(), "actionRecentFile4")->isVisible());
  EXPECT_FALSE(Action(Frame(), "actionRecentFile")->isVisible());

  // The third entry is doc4 (paths[3]). Opening it moves it to the top, giving [4,3,5,2].
  Action(Frame(), "actionRecentFile3")->trigger();
  EXPECT_EQ(ShownTitle(), QStringLiteral("doc4.pelko - pelko"));
  EXPECT_EQ(app->RecentFiles().Entries().first(), paths[3]);

  // An entry whose file is gone leaves the list after the message.
  ASSERT_TRUE(QFile::remove(paths[1]));
  // The fourth entry now is doc2, whose file was removed. It gives one message and leaves [4,3,5],
  // and the open document stays doc4.
  Action(Frame(), "actionRecentFile4")->trigger();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(app->RecentFiles().Entries(), QStringList({paths[3], paths[2], paths[4]}));
  EXPECT_EQ(ShownTitle(), QStringLiteral("doc4.pelko - pelko"));
}

// The View menu's switches are checked as the document has them: after
// each toggle, its undo and redo, and when a document that has them on opens.
TEST_F(ShellTest, ViewSwitchesFollowTheDocument) {
  ASSERT_TRUE(Start());
  QAction *residuals = Action(Frame(), "actionResiduals");
  QAction *band = Action(Frame(), "actionConfidenceBand");
  ASSERT_TRUE(residuals && band);
  EXPECT_TRUE(residuals->isCheckable() && band->isCheckable());
  EXPECT_FALSE(residuals->isChecked() || band->isChecked());

  // A toggle both sets the document's field and records an undo step named after the switch.
  residuals->trigger();
  EXPECT_EQ(Doc().showResiduals, 1);
  EXPECT_TRUE(residuals->isChecked());
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Action(Frame(), "actionUndo")->text(), QStringLiteral("&Undo Residuals"));
  Action(Frame(), "actionUndo")->trigger();
  EXPECT_EQ(Doc().showResiduals, 0);
  EXPECT_FALSE(residuals->isChecked());
  // Undoing back to the state at opening clears the modified flag again.
  EXPECT_FALSE(Doc().IsModified());
  Action(Frame(), "actionRedo")->trigger();
  EXPECT_EQ(Doc().showResiduals, 1);
  EXPECT_TRUE(residuals->isChecked());
  band->trigger();
  // Two toggles cancel out; the third one below leaves the band on for the saved file.
  band->trigger();
  EXPECT_EQ(Doc().showBand, 0);
  EXPECT_FALSE(band->isChecked());
  band->trigger();

  const QString path = Path(QStringLiteral("panels.pelko"));
  // OnSaveDocument reports success with an empty string.
  ASSERT_EQ(Doc().OnSaveDocument(path.toStdString()), "");
  app.reset();
  ASSERT_TRUE(Start(path));
  EXPECT_EQ(Doc().showResiduals, 1);
  EXPECT_EQ(Doc().showBand, 1);
  EXPECT_TRUE(Action(Frame(), "actionResiduals")->isChecked());
  EXPECT_TRUE(Action(Frame(), "actionConfidenceBand")->isChecked());
}

}  // namespace
