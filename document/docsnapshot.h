// The document's state in the bytes of its own file, cut where one edit's
// changes begin and end: the head with every setting, each fit's record
// (cut around its points), the legend, and whatever the file holds after
// it. Undo compares two snapshots and keeps only the pieces that differ
// (DocChange), so that a setting kept in the file is undone with no code
// of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CpelkoDoc;

struct DocSnapshot {
  // One fit's record. Its points, nearly all of its bytes, are never
  // copied: snapshots and undo steps share them while they are the same.
  struct Fit {
    std::string front;                          // name, type and parameters
    std::shared_ptr<const std::string> points;  // the number of points and the points
    std::string back;                           // run settings and plot style

    bool SamePoints(const Fit &other) const;
    bool operator==(const Fit &other) const;
  };

  std::string head;  // identification, settings, number of fits
  std::vector<Fit> fits;
  std::string legend;
  std::string tail;  // what the file holds after the legend
  // The plot styles of the slots no fit uses: not in the file, but a new
  // fit takes the style its slot holds.
  std::string spareStyles;

  // Points equal to those of a fit of earlier share its bytes.
  static DocSnapshot Of(CpelkoDoc &doc, const DocSnapshot *earlier = nullptr);
  // The head alone, for edits of the settings only (zooming).
  static std::string HeadOf(CpelkoDoc &doc);
  // The spare styles of doc as it stands.
  static std::string SpareStylesOf(const CpelkoDoc &doc);

  // The document file these pieces make.
  std::string FileBytes() const;

  bool operator==(const DocSnapshot &) const = default;
};
