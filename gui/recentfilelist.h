// The most recently used documents, newest first, kept in the settings so
// that the File menu shows them again after a restart.
#pragma once

#include <QString>
#include <QStringList>

class CRecentFileList {
 public:
  static constexpr int maxEntries = 4;

  // Reads the list from the settings of pelko.
  CRecentFileList();

  const QStringList &Entries() const { return entries; }
  // Puts path first (as an absolute path), dropping an older copy of it and
  // the oldest entry beyond the four; the settings are written at once.
  void Add(const QString &path);
  void Remove(int index);
  // The text of entry index in the menu: "&1 " and the path, with '&' doubled.
  QString MenuText(int index) const;

 private:
  void Write() const;

  QStringList entries;
};
