/*
 * Keeps the named formulas in a vector and mirrors them into the "Formula Library" array of the
 * program's settings. The constructor reads the array once. Put and Remove change the vector and
 * then rewrite the whole array, so after either call the settings hold exactly the vector's
 * entries, in its order. Find matches names without regard to case, so no two entries share a name
 * in that sense.
 */
#include "gui/formulalibrary.h"

#include <QSettings>

#include "gui/settings.h"

namespace {
const QString group = QStringLiteral("Formula Library");
const QString nameKey = QStringLiteral("Name");
const QString formulaKey = QStringLiteral("Formula");
}  // namespace

CFormulaLibrary::CFormulaLibrary() {
  QSettings settings = PelkoSettings();
  const int size = settings.beginReadArray(group);
  // Reading stops once maxEntries are kept, so any entries past that point in a longer settings
  // array are not loaded.
  for (int i = 0; i < size && static_cast<int>(entries.size()) < maxEntries; ++i) {
    settings.setArrayIndex(i);
    NamedFormula entry{settings.value(nameKey).toString().trimmed(),
                       settings.value(formulaKey).toString()};
    if (!entry.name.isEmpty() && !entry.formula.isEmpty() && Find(entry.name) < 0)
      entries.push_back(std::move(entry));
  }
  settings.endArray();
}

bool CFormulaLibrary::Put(const QString &name, const QString &formula) {
  if (const int at = Find(name); at >= 0) {
    // A replacement also takes the new spelling of the name, so Put("peak") over "Peak" stores
    // "peak".
    entries[at] = {name, formula};
  } else if (static_cast<int>(entries.size()) < maxEntries) {
    entries.push_back({name, formula});
  } else {
    return false;
  }
  Write();
  return true;
}

void CFormulaLibrary::Remove(const QString &name) {
  const int at = Find(name);
  if (at < 0) return;
  entries.erase(entries.begin() + at);
  Write();
}

int CFormulaLibrary::Find(const QString &name) const {
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void CFormulaLibrary::Write() const {
  QSettings settings = PelkoSettings();
  // Removing the group first drops stale indices when the list has shrunk, for example the fifth
  // entry left over after a Remove from five to four.
  settings.remove(group);
  settings.beginWriteArray(group, static_cast<int>(entries.size()));
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    settings.setArrayIndex(i);
    settings.setValue(nameKey, entries[i].name);
    settings.setValue(formulaKey, entries[i].formula);
  }
  settings.endArray();
}
