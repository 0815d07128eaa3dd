// The document's state in the bytes of its own file, cut where one edit's
// changes begin and end: the head with every setting, each fit's record,
// the legend, and whatever the file holds after it. Undo compares two
// snapshots and keeps only the pieces that differ (DocChange), so that a
// setting kept in the file is undone with no code of its own.
#pragma once

#include <string>
#include <vector>

class CpelkoDoc;

struct DocSnapshot {
  std::string head;               // identification, settings, number of fits
  std::vector<std::string> fits;  // one record per fit, its plot style included
  std::string legend;
  std::string tail;  // what the file holds after the legend
  // The plot styles of the slots no fit uses: not in the file, but a new
  // fit takes the style its slot holds.
  std::string spareStyles;

  static DocSnapshot Of(CpelkoDoc &doc);
  // The head alone, for edits of the settings only (zooming).
  static std::string HeadOf(CpelkoDoc &doc);
  // The spare styles of doc as it stands.
  static std::string SpareStylesOf(const CpelkoDoc &doc);

  // The document file these pieces make.
  std::string FileBytes() const;

  bool operator==(const DocSnapshot &) const = default;
};
