/*
 * Shows a file dialog built from a FileRequest, unless a chooser has been installed as a hook,
 * which then answers instead. LocalPath gives the local 8-bit encoding of a path for the
 * document's std::string paths.
 */
#include "gui/filechooser.h"

#include <QFile>
#include <QFileDialog>
#include <utility>

#include "gui/testhook.h"

QString ChooseFile(const FileRequest &request, QWidget *parent) {
  // An installed chooser replaces the dialog entirely.
  if (const FileChooser &chooser = InstalledHook<FileChooser>()) return chooser(request);
  QFileDialog dialog(parent, request.caption);
  // Filters are separated by ";;", so "Data files (*.txt);;All files (*)" becomes two entries.
  dialog.setNameFilters(request.filter.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (request.mode == FileRequest::Mode::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    // Open mode accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!request.initialPath.isEmpty()) dialog.selectFile(request.initialPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

std::string LocalPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

FileChooser SetFileChooser(FileChooser chooser) { return InstallHook(std::move(chooser)); }
