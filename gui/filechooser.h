// The file dialogs of the program's commands (Open, Save As, Write CSV, Load
// Function). Tests install a chooser that names the file without a dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;

struct FileRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  QString caption;
  QString filter;         // Qt form: "A (*.a);;B (*)"
  QString defaultSuffix;  // appended by Save when the name has none
  QString initialPath;    // file or directory to start at
};

// The chosen path, or an empty string when the user cancelled.
using FileChooser = std::function<QString(const FileRequest &request)>;

QString ChooseFile(const FileRequest &request, QWidget *parent);
// Installs a chooser and returns the previous one; an empty chooser restores
// the file dialog.
FileChooser SetFileChooser(FileChooser chooser);
