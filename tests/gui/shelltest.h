// Shared set-up of the shell tests: settings in a temporary folder, and the
// save prompt, the file dialogs and the messages answered or recorded
// without windows.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/pelkodoc.h"
#include "gui/cpelkoapp.h"
#include "gui/filechooser.h"
#include "gui/mainframe.h"
#include "gui/messagebox.h"
#include "gui/saveprompt.h"
#include "gui/settings.h"
#include "tests/support/qt/tempsettings.h"

// Readable QString values in failure messages (QStringList prints through it).
inline void PrintTo(const QString &text, std::ostream *os) {
  *os << '"' << text.toStdString() << '"';
}

// The window's action of that object name.
inline QAction *Action(CMainFrame &frame, const char *name) {
  return frame.findChild<QAction *>(QString::fromLatin1(name));
}

// Drops files on the window and lets the deferred opening run.
inline void Drop(CMainFrame &frame, const QStringList &paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = frame.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &drop);
  QApplication::processEvents();
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    UseTemporarySettings();
    PelkoSettings().clear();
    previousPrompt = SetSavePromptHandler([this](const QString &text) {
      prompts.push_back(text);
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected prompt " << text.toStdString();
        return SaveAnswer::Cancel;
      }
      const SaveAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    });
    previousChooser = SetFileChooser([this](const FileRequest &request) {
      requests.push_back(request);
      if (choices.empty()) return QString();
      const QString path = choices.front();
      choices.pop_front();
      return path;
    });
    previousMessages =
        SetMessageHook([this](const std::string &text) { messages.push_back(text); });
  }

  ~ShellTest() override {
    app.reset();
    SetSavePromptHandler(previousPrompt);
    SetFileChooser(previousChooser);
    SetMessageHook(previousMessages);
  }

  // Starts the program as main() does after the command line, with file
  // (or a new document); false when start-up ended the program.
  bool Start(const QString &file = QString()) {
    app = std::make_unique<CpelkoApp>();
    if (!app->InitInstance(file)) return false;
    Frame().activateWindow();
    return QTest::qWaitForWindowActive(&Frame());
  }
  CpelkoDoc &Doc() { return app->Doc(); }
  CMainFrame &Frame() { return app->Frame(); }

  QString Path(const QString &name) const { return dir.filePath(name); }

  // A document file with one Gaussian fit named fitName.
  QString WriteDocument(const QString &name, const char *fitName = "Peak") {
    CpelkoDoc doc;
    doc.OnNewDocument();
    Cfit *fit = doc.fitlib->AddFit(fitName, 0);
    EXPECT_NE(fit, nullptr);
    for (double p : {1.0, 0.5, 0.1}) fit->AddParm(p, 0);
    for (int k = 0; k < 5; ++k) fit->AddData(0.2 * k, k % 3);
    const QString path = Path(name);
    EXPECT_EQ(doc.OnSaveDocument(path.toStdString()), "");
    return path;
  }

  // The title as the window system shows it, the modified mark resolved.
  QString ShownTitle() { return Frame().windowHandle()->title(); }

  QTemporaryDir dir;
  std::unique_ptr<CpelkoApp> app;
  std::deque<SaveAnswer> answers;  // given to the save prompts in turn
  QStringList prompts;
  std::deque<QString> choices;  // given to the file dialogs in turn; none cancels
  std::vector<FileRequest> requests;
  std::vector<std::string> messages;

 private:
  SavePromptHandler previousPrompt;
  FileChooser previousChooser;
  MessageHook previousMessages;
};
