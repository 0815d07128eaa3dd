/*
 * Wraps a DocChange in a QUndoCommand: undo and redo hand the change to the history. Joining steps
 * merge into the step before them.
 */
#include "gui/docstep.h"

#include <utility>

#include "gui/undohistory.h"

namespace {

// Every joining step shares this id, so QUndoStack offers each one to merge with the joining step
// just before it.
constexpr int kJoiningStep = 1;

}  // namespace

CDocStep::CDocStep(CUndoHistory &history, const QString &name, DocChange change, bool joins)
    : QUndoCommand(name), history(history), change(std::move(change)), joins(joins) {}

void CDocStep::undo() {
  // Clearing done lets the next redo apply the change again.
  done = false;
  history.Apply(change, true);
}

void CDocStep::redo() {
  if (done) return;
  done = true;
  history.Apply(change, false);
}

int CDocStep::id() const { return joins ? kJoiningStep : -1; }

bool CDocStep::mergeWith(const QUndoCommand *other) {
  const auto *later = static_cast<const CDocStep *>(other);
  // Qt calls mergeWith only with a command of the same id. If the combined change is empty, the
  // step is marked obsolete and the stack drops it.
  if (!change.Absorb(later->change)) return false;
  setObsolete(change.IsEmpty());
  return true;
}
