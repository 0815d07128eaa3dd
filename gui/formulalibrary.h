// The user's own formulas, each under a name, kept in the settings beside
// the recent files so that New Fit offers them in every document.
#pragma once

#include <QString>
#include <vector>

struct NamedFormula {
  QString name;
  QString formula;
};

class CFormulaLibrary {
 public:
  static constexpr int maxEntries = 100;

  // Reads the library from the settings of pelko; entries that are empty or
  // repeat a name are passed over.
  CFormulaLibrary();

  const std::vector<NamedFormula> &Entries() const { return entries; }
  // Keeps formula under name, replacing what that name held (names match
  // without regard to case); the settings are written at once. False when
  // the library is full.
  bool Put(const QString &name, const QString &formula);
  void Remove(const QString &name);

 private:
  int Find(const QString &name) const;
  void Write() const;

  std::vector<NamedFormula> entries;
};
