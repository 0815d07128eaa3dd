/*
 * Keeps the recent paths in memory and mirrors them to one settings group, one key per entry. The
 * constructor reads the group once. Add and Remove change the list and then rewrite the whole
 * group, so the stored keys always match the list's order.
 */
#include "gui/recentfilelist.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "gui/settings.h"

namespace {
const QString group = QStringLiteral("Recent File List");

// Keys are one-based: index 0 is stored as "File1" and index 3 as "File4".
QString Key(int index) { return QStringLiteral("File%1").arg(index + 1); }
}  // namespace

CRecentFileList::CRecentFileList() {
  QSettings settings = PelkoSettings();
  settings.beginGroup(group);
  for (int i = 0; i < maxEntries; ++i) {
    const QString path = settings.value(Key(i)).toString();
    // Empty values and repeats are skipped, so a key missing from the middle leaves no blank entry
    // in the menu.
    if (!path.isEmpty() && !entries.contains(path)) entries.append(path);
  }
}

void CRecentFileList::Add(const QString &path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  entries.removeAll(absolute);
  entries.prepend(absolute);
  while (entries.size() > maxEntries) entries.removeLast();
  Write();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= entries.size()) return;
  entries.removeAt(index);
  Write();
}

QString CRecentFileList::MenuText(int index) const {
  QString path = QDir::toNativeSeparators(entries.value(index));
  const QString home = QDir::toNativeSeparators(QDir::homePath());
  // The trailing separator stops a sibling folder whose name merely begins with the home folder's
  // name from being shortened.
  if (path.startsWith(home + QDir::separator())) path = QLatin1Char('~') + path.mid(home.size());
  path.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}

void CRecentFileList::Write() const {
  QSettings settings = PelkoSettings();
  settings.beginGroup(group);
  // Removing the empty key clears the whole group first, so a key left over from a longer list
  // (File4 after a Remove) does not survive.
  settings.remove(QString());
  for (int i = 0; i < entries.size(); ++i) settings.setValue(Key(i), entries[i]);
}
