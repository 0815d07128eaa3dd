// One step of the undo history: a change of the document's file pieces,
// undone and redone through the history that keeps the document's state.
#pragma once

#include <QUndoCommand>

#include "document/docchange.h"

class CUndoHistory;

class CDocStep : public QUndoCommand {
 public:
  CDocStep(CUndoHistory &history, const QString &name, DocChange change, bool joins);

  const DocChange &Change() const { return change; }
  bool Joins() const { return joins; }

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand *other) override;

 private:
  CUndoHistory &history;
  DocChange change;
  bool joins;
  bool done = true;  // pushed after the change was made: the first redo has nothing to do
};
