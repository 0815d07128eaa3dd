// The file dialogs of the program's commands (Open, Save As, Write CSV, Load
// Function). Tests install a chooser that names the file without a dialog.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

// Each member has a default, so that a request names only what it sets.
struct FileRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  QString caption{};
  QString filter{};         // Qt form: "A (*.a);;B (*)"
  QString defaultSuffix{};  // appended by Save when the name has none
  QString initialPath{};    // file or directory to start at
};

// The chosen path, or an empty string when the user cancelled.
using FileChooser = std::function<QString(const FileRequest &request)>;

QString ChooseFile(const FileRequest &request, QWidget *parent);
// A chosen path as the plain C++ layers take file names: local 8-bit bytes.
std::string LocalPath(const QString &path);
// Installs a chooser and returns the previous one; an empty chooser restores
// the file dialog.
FileChooser SetFileChooser(FileChooser chooser);
