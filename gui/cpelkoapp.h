// The application: start-up, the one document with its file commands and the
// save prompt, the recent-file list and the About box.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "gui/recentfilelist.h"

class CMainFrame;
class CpelkoDoc;

class CpelkoApp {
 public:
  // Runs the window with file (or a new document) and returns the exit
  // status; main() has made the QApplication and read the command line.
  static int Run(const QString &file);

  // Needs a QApplication. Creates the document (which finds the plug-in
  // modules), reads the recent-file list and builds the hidden main window.
  CpelkoApp();
  ~CpelkoApp();
  CpelkoApp(const CpelkoApp &) = delete;
  CpelkoApp &operator=(const CpelkoApp &) = delete;

  // Opens file, or makes a new document when it is empty, then shows the
  // main window. False when the file could not be opened: the program ends.
  bool InitInstance(const QString &file);

  CpelkoDoc &Doc() { return *doc; }
  CMainFrame &Frame() { return *frame; }
  CRecentFileList &RecentFiles() { return recentFiles; }

  void OnFileNew();
  void OnFileOpen();
  // False when the document was not saved (cancelled or failed).
  bool OnFileSave();
  bool OnFileSaveAs();
  void OnOpenRecentFile(int index);
  void OnAppAbout();
  // Opens files in turn, as dropped on the window; the last one stays open.
  // False when the user cancelled a save prompt.
  bool OpenFiles(const QStringList &paths);

  // Asks whether to save a modified document; false means the user
  // cancelled, and what was to happen must not.
  bool SaveModified();

 private:
  bool OpenDocumentFile(const QString &path);
  bool DoSave(const QString &path);

  std::unique_ptr<CpelkoDoc> doc;
  CRecentFileList recentFiles;
  std::unique_ptr<CMainFrame> frame;
};
