// The document's undo history: every change to the document is one named
// step on a QUndoStack, kept as the pieces of the document's file it
// changed (DocChange). The document's modified flag follows the stack's
// clean state, and a limit on the bytes kept drops the oldest steps.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <functional>

#include "document/docchange.h"
#include "document/docsnapshot.h"

class CpelkoDoc;

class CUndoHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kDefaultLimit = std::size_t{256} << 20;

  // applied runs after undo or redo changed the document, with false when
  // the document could not be rebuilt in full (memory ran out).
  CUndoHistory(CpelkoDoc &doc, std::function<void(bool)> applied,
               std::size_t limitBytes = kDefaultLimit, QObject *parent = nullptr);
  ~CUndoHistory() override;

  QUndoStack &Stack() { return stack; }
  // The bytes the steps keep.
  std::size_t Size() const;

  // After New or Open: no steps; the document as it stands is the start.
  void Reset();
  // After a save: the document as it stands is the saved one.
  void MarkSaved();

  // Runs a command whose changes are steps named step: each change the
  // document is told of while it runs, and what it left changed at its end.
  void Run(const QString &step, const std::function<void()> &command);
  // What changed since the last step, as one step; nothing when nothing
  // changed. A step that joins continues the step before it when that one
  // joins too and changed the settings only (the wheel's notches).
  void Record(const QString &step, bool joins = false);

  // Called by the steps themselves.
  void Apply(const DocChange &change, bool undo);

 private:
  void SyncModifiedFlag();
  void DropOldest();

  CpelkoDoc &doc;
  std::function<void(bool)> applied;
  std::size_t limit;
  QUndoStack stack;
  DocSnapshot state;  // the document as the steps leave it
  QString runningStep;
  bool busy = false;  // recording or applying: the document's notices are ours
};
