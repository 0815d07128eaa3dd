// One edit of the document, both ways: the pieces of the document's file
// (DocSnapshot) that the edit changed, as they were before and after it.
// Pieces it left alone are not kept, and a run of fits is kept only where
// it differs: adding or deleting a fit keeps that fit's record alone, and
// an edit of a fit's parameters or settings keeps no points.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/docsnapshot.h"

class CpelkoDoc;

class DocChange {
 public:
  DocChange() = default;
  // What turned before into after.
  static DocChange Between(const DocSnapshot &before, const DocSnapshot &after);
  // An edit of the settings only, from the heads before and after it.
  static DocChange OfHead(std::string before, std::string after);

  bool IsEmpty() const;
  // The bytes it keeps.
  std::size_t Size() const;

  // Takes a later edit of the settings only into this one, which then
  // leads from its own start to that edit's end; false, with nothing
  // changed, when either edit touches more than the settings.
  bool Absorb(const DocChange &later);

  // Puts doc, and state (the snapshot that describes doc), into the state
  // before or after the edit. A fit whose record changed is loaded anew in
  // its place, and the settings after the legend are loaded again; the
  // other fits stay the same objects, with what the file does not hold
  // (their last LM run's uncertainties). Fits added or removed reload the
  // whole document from state.
  // False when the document could not be rebuilt (memory ran out): doc then
  // holds what could be loaded, and state what it should have held.
  bool Undo(CpelkoDoc &doc, DocSnapshot &state) const;
  bool Redo(CpelkoDoc &doc, DocSnapshot &state) const;

 private:
  // The pieces of one fit's record on one side; empty ones were left
  // alone. A fit added or removed has all of them.
  struct FitSide {
    std::optional<std::string> front;
    std::shared_ptr<const std::string> points;
    std::optional<std::string> back;
    bool Changed() const { return front || points || back; }
    std::size_t Size() const;
  };

  // The pieces of one side; an empty optional is a piece left alone.
  struct Side {
    std::optional<std::string> head, legend, tail, spareStyles;
    std::vector<FitSide> fits;  // the changed run of fit records
    std::size_t Size() const;
  };

  bool Apply(CpelkoDoc &doc, DocSnapshot &state, const Side &to, const Side &from) const;
  bool OnlyHead() const;

  Side before, after;
  std::size_t firstFit = 0;  // where the changed run of fits starts
};
