/*
 * Records edits as steps by comparing snapshots. Record takes a DocSnapshot, diffs it against
 * state and pushes the difference as a CDocStep; undo or redo comes back through Apply. The busy
 * flag keeps the document's own notices from being recorded again while recording, applying or
 * setting the modified flag. The stack's clean state drives that flag, and DropOldest keeps the
 * steps' bytes under the limit.
 */
#include "gui/undohistory.h"

#include <utility>
#include <vector>

#include "document/pelkodoc.h"
#include "gui/docstep.h"

namespace {

// Every command on this stack is a CDocStep pushed by this class, so the cast holds.
const CDocStep &StepAt(const QUndoStack &stack, int index) {
  return *static_cast<const CDocStep *>(stack.command(index));
}

}  // namespace

CUndoHistory::CUndoHistory(CpelkoDoc &doc, std::function<void(bool)> applied,
                           std::size_t limitBytes, QObject *parent)
    : QObject(parent), doc(doc), applied(std::move(applied)), limit(limitBytes) {
  // Each edit the document reports outside recording or applying becomes a step. It is named after
  // the step Run is running, or Edit when no command runs.
  doc.SetEditListener([this] {
    if (!busy) Record(runningStep.isEmpty() ? QStringLiteral("Edit") : runningStep);
  });
  connect(&stack, &QUndoStack::cleanChanged, this, [this] { SyncModifiedFlag(); });
  // Reset takes the first snapshot that later records are compared against.
  Reset();
}

CUndoHistory::~CUndoHistory() { doc.SetEditListener(nullptr); }

std::size_t CUndoHistory::Size() const {
  std::size_t total = 0;
  // Walks every step on each call, summing the bytes each change keeps.
  for (int i = 0; i < stack.count(); ++i) total += StepAt(stack, i).Change().Size();
  return total;
}

void CUndoHistory::Reset() {
  stack.clear();
  state = DocSnapshot::Of(doc);
  // resetClean leaves the stack with no clean state, so an already modified document keeps its
  // flag until a save.
  if (doc.IsModified()) stack.resetClean();
}

void CUndoHistory::MarkSaved() {
  // Any change not yet recorded becomes a step first, so the clean point lands after it.
  Record(QStringLiteral("Edit"));
  stack.setClean();
  SyncModifiedFlag();
}

void CUndoHistory::Run(const QString &step, const std::function<void()> &command) {
  // A nested Run restores the outer name when it returns, so later edits of the outer command
  // carry the outer name again.
  const QString outer = std::exchange(runningStep, step);
  command();
  runningStep = outer;
  // Catches what the command changed without a notice once it returns.
  Record(step);
}

void CUndoHistory::Record(const QString &step, bool joins) {
  if (busy) return;
  busy = true;
  DocSnapshot now = DocSnapshot::Of(doc, &state);
  DocChange change = DocChange::Between(state, now);
  const bool changed = !change.IsEmpty();
  if (changed) {
    // state moves only when something changed, so it stays the document as the top step leaves it.
    state = std::move(now);
    stack.push(new CDocStep(*this, step, std::move(change), joins));
    DropOldest();
  }
  busy = false;
  // A notice of no change leaves the flag as the editor set it.
  if (changed) SyncModifiedFlag();
}

void CUndoHistory::Apply(const DocChange &change, bool undo) {
  busy = true;
  // busy keeps the edits that Undo or Redo make from being recorded as new steps.
  const bool ok = undo ? change.Undo(doc, state) : change.Redo(doc, state);
  busy = false;
  applied(ok);
}

void CUndoHistory::SyncModifiedFlag() {
  if (busy) return;
  busy = true;
  // busy keeps any notice raised by setting the flag from becoming a step.
  doc.SetModifiedFlag(!stack.isClean());
  busy = false;
}

// QUndoStack drops old steps only by a count fixed while it is empty, so
// the steps that fit are pushed again onto a cleared stack; being done
// already, they leave the document alone.
void CUndoHistory::DropOldest() {
  // Trims only when no redo steps lie above the current one, because each kept step is pushed back
  // as done.
  if (stack.index() != stack.count() || Size() <= limit) return;
  struct Kept {
    QString name;
    DocChange change;
    bool joins;
  };
  std::vector<Kept> kept;
  std::size_t total = 0;
  int first = stack.count();
  // first counts down from the newest step while the kept total stays within limit, and it stops
  // at 1, so the oldest step always goes. Example: limit 100 and sizes 60, 30, 50 from oldest to
  // newest. Adding 50 and then 30 gives a total of 80; first reaches 1 and the loop ends, keeping
  // the last two steps.
  while (first > 1) {
    const std::size_t size = StepAt(stack, first - 1).Change().Size();
    if (total + size > limit) break;
    total += size;
    --first;
  }
  // The newest step stays even when it alone is over the limit.
  if (first == stack.count()) --first;
  for (int i = first; i < stack.count(); ++i) {
    const CDocStep &step = StepAt(stack, i);
    kept.push_back({step.text(), step.Change(), step.Joins()});
  }
  // clean is the clean point's place in the rebuilt stack: 0 before the first kept step, i + 1
  // after kept step i. A clean point among the dropped steps, or none (-1), gives a negative value
  // that no push matches, so the stack stays unclean.
  const int clean = stack.cleanIndex() - first;
  stack.clear();
  stack.resetClean();
  // A clean index of 0 set on the empty stack makes the first push leave the stack unclean, as the
  // dropped steps did.
  if (clean == 0) stack.setClean();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    stack.push(new CDocStep(*this, kept[i].name, std::move(kept[i].change), kept[i].joins));
    if (clean == static_cast<int>(i) + 1) stack.setClean();
  }
}
