/*
 * Runs the application's one document through start-up, the file commands, the save prompt and the
 * recent-file list. Every command that would replace the document first passes SaveModified, which
 * may save through OnFileSave and, for an untitled or damaged document, through the Save As
 * chooser. Opening and saving both make the path absolute, hand its local encoding to the document
 * and show the messages the document returns. On success they add the path to the recent list and
 * refresh the frame's menu.
 */
#include "gui/cpelkoapp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <string>

#include "document/pelkodoc.h"
#include "document/pluginscan.h"
#include "gui/aboutdlg.h"
#include "gui/filechooser.h"
#include "gui/mainframe.h"
#include "gui/messagebox.h"
#include "gui/saveprompt.h"
#include "texts/numericlocale.h"

namespace {

const QString documentFilter = QStringLiteral("pelko Files (*.pelko);;All Files (*)");

// Decodes the local 8-bit encoding that LocalPath encodes, so a path passes unchanged between the
// document's std::string and Qt's QString.
QString ShownPath(const std::string &path) { return QFile::decodeName(path.c_str()); }

}  // namespace

int CpelkoApp::Run(const QString &file) {
  // Called first, before the application object and its document are constructed below.
  UseCNumericLocale();
  QApplication::setApplicationName(QStringLiteral("pelko"));
  QApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("pelko"));

  CpelkoApp app;
  // A failed open at start-up ends the program with status 1 and never shows the window.
  if (!app.InitInstance(file)) return 1;
  return QApplication::exec();
}

CpelkoApp::CpelkoApp() : doc(std::make_unique<CpelkoDoc>()) {
  // The plug-in modules beside the program add their model types.
  LoadPlugins(*doc->fitlib, ExecutableDir());
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pelko.svg")));
  // The frame is made last, after plug-ins are loaded. As the last member declared, it is also
  // destroyed first, before the document.
  frame = std::make_unique<CMainFrame>(*this);
}

CpelkoApp::~CpelkoApp() = default;

bool CpelkoApp::InitInstance(const QString &file) {
  if (file.isEmpty()) {
    if (!doc->OnNewDocument()) return false;
    frame->DocumentChanged();
  } else if (!OpenDocumentFile(file)) {
    return false;
  }
  frame->show();
  return true;
}

void CpelkoApp::OnFileNew() {
  // A cancelled save prompt leaves the current document as it is.
  if (!SaveModified()) return;
  doc->OnNewDocument();
  frame->DocumentChanged();
}

void CpelkoApp::OnFileOpen() {
  const QString path =
      ChooseFile({.mode = FileRequest::Mode::Open,
                  .caption = QStringLiteral("Open"),
                  .filter = documentFilter,
                  .initialPath = QFileInfo(ShownPath(doc->GetPathName())).absolutePath()},
                 frame.get());
  // The chooser comes before the prompt, so cancelling it never asks about saving.
  if (path.isEmpty() || !SaveModified()) return;
  OpenDocumentFile(path);
}

bool CpelkoApp::OnFileSave() {
  // A document read from a damaged file goes over it only when the user
  // picks it again (the file dialog asks before replacing a file).
  if (doc->GetPathName().empty() || doc->IsDamaged()) return OnFileSaveAs();
  return DoSave(ShownPath(doc->GetPathName()));
}

bool CpelkoApp::OnFileSaveAs() {
  const QString path = ChooseFile(
      {.mode = FileRequest::Mode::Save,
       .caption = QStringLiteral("Save As"),
       .filter = documentFilter,
       .defaultSuffix = QStringLiteral("pelko"),
       .initialPath = doc->GetPathName().empty()
                          ? QString::fromStdString(doc->GetTitle()) + QStringLiteral(".pelko")
                          : ShownPath(doc->GetPathName())},
      frame.get());
  return !path.isEmpty() && DoSave(path);
}

void CpelkoApp::OnOpenRecentFile(int index) {
  // Indexes outside the list do nothing, and neither does a cancelled save prompt.
  if (index < 0 || index >= recentFiles.Entries().size() || !SaveModified()) return;
  const QString path = recentFiles.Entries()[index];
  if (!OpenDocumentFile(path)) {
    // A file that cannot be opened any more leaves the list.
    recentFiles.Remove(recentFiles.Entries().indexOf(path));
    frame->UpdateRecentFileMenu();
  }
}

void CpelkoApp::OnAppAbout() {
  CAboutDlg about(frame.get());
  about.exec();
}

bool CpelkoApp::OpenFiles(const QStringList &paths) {
  for (const QString &path : paths) {
    // Each opened file replaces the one before, so every file gets its own prompt. A cancel stops
    // the remaining files; a file that fails to open does not.
    if (!SaveModified()) return false;
    OpenDocumentFile(path);
  }
  return true;
}

bool CpelkoApp::SaveModified() {
  if (!doc->IsModified()) return true;
  const QString name = doc->GetPathName().empty() ? QString::fromStdString(doc->GetTitle())
                                                  : ShownPath(doc->GetPathName());
  switch (AskToSave(name, frame.get())) {
    case SaveAnswer::Yes:
      // A save that fails or is cancelled also returns false, so the caller's action is abandoned.
      return OnFileSave();
    case SaveAnswer::No:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

bool CpelkoApp::OpenDocumentFile(const QString &path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const LoadReport report = doc->OnOpenDocument(LocalPath(absolute));
  // Warnings are shown one by one even when the load succeeds, and any error comes after them.
  for (const std::string &text : report.warnings) ShowMessage(frame.get(), text);
  // The file's name on a line of its own: it may be long.
  if (!report.error.empty()) ShowMessage(frame.get(), report.error + "\n" + absolute.toStdString());
  if (report.ok) {
    recentFiles.Add(absolute);
    frame->UpdateRecentFileMenu();
  }
  // The frame is refreshed whether or not the load succeeded.
  frame->DocumentChanged();
  return report.ok;
}

bool CpelkoApp::DoSave(const QString &path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const std::string error = doc->OnSaveDocument(LocalPath(absolute));
  // An empty error string means the save succeeded.
  if (error.empty()) {
    recentFiles.Add(absolute);
    frame->UpdateRecentFileMenu();
    frame->DocumentSaved();
  } else {
    ShowMessage(frame.get(), error);
  }
  // The title is updated after both success and failure.
  frame->UpdateTitle();
  return error.empty();
}
