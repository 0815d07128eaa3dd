/*
 * Runs a data-file reading under a wait cursor and turns its status into either the points or a
 * message. The column chooser it hands to the reading lifts the wait cursor while the import
 * preview is open and sets it again afterwards, for the rest of the read.
 */
#include "gui/datafileread.h"

#include "gui/filechooser.h"
#include "gui/importdlg.h"
#include "gui/messagebox.h"
#include "gui/waitcursor.h"

std::optional<DataRead> ReadDataFileFor(const QString &path, QWidget *parent,
                                        const DataFileReading &reading) {
  DataRead read;
  {
    const WaitCursor wait;
    read = reading(LocalPath(path), [parent](const DataPreview &preview) {
      // The preview waits for the user, not for the file.
      QGuiApplication::restoreOverrideCursor();
      std::optional<DataColumns> chosen = ChooseColumns(preview, parent);
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      return chosen;
    });
  }
  switch (read.status) {
    case DataStatus::cancelled:
      // A cancelled preview returns without a message.
      return std::nullopt;
    case DataStatus::cannotOpen:
      ShowMessage(parent, "Cannot read " + LocalPath(path) + ".");
      return std::nullopt;
    case DataStatus::notText:
      ShowMessage(parent, LocalPath(path) + " is not a text file of numbers.");
      return std::nullopt;
    case DataStatus::noMemory:
      ShowMessage(parent, "Allocation failure.");
      return std::nullopt;
    case DataStatus::read:
      break;
  }
  // A file that was read but yielded no point shows the summary of why, then returns none like a
  // failed read.
  if (read.count == 0) {
    ShowMessage(parent, ReadSummary(read));
    return std::nullopt;
  }
  return read;
}
