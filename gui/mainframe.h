// The main window: the graph view, the menus, the toolbar, the accelerators
// and dropped files (documents, and data files as new fits). Commands go to
// the application (documents) or to the view's commands.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/recentfilelist.h"
#include "gui/viewcommands.h"
#include "plot/plotmapping.h"

class CpelkoApp;
class CpelkoDoc;
class CpelkoView;
class CUndoHistory;
class QLabel;
class QMenu;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CpelkoApp &app);
  ~CMainFrame() override;

  CpelkoView &View() { return *view; }
  CViewCommands &Commands() { return *commands; }
  CUndoHistory &History() { return *history; }

  // The title shows the document's name and whether it is modified.
  void UpdateTitle();
  // After New or Open: new title, an empty undo history, and the view
  // paints the new document.
  void DocumentChanged();
  // After a save: the undo history's clean state is the saved document.
  void DocumentSaved();
  void UpdateRecentFileMenu();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  struct CommandText {
    const char *name;     // objectName of the action
    const char *text;     // menu text with its mnemonic
    const char *icon;     // toolbar picture, or null
    const char *toolTip;  // or null
  };

  // Documents open as File > Open does, then data files become new fits,
  // each a step of the undo history named "Import Data".
  void OpenDropped(const QStringList &files);
  QAction *AddCommand(QMenu *menu, const CommandText &command, std::function<void()> handler);
  // A dialog's changes are undone as steps named step.
  QAction *AddDialogCommand(QMenu *menu, const CommandText &command, DialogCommand dialog,
                            const char *step);
  // A checkable command that toggles a switch of the document, undone as a
  // step named step.
  QAction *AddSwitch(QMenu *menu, const CommandText &command, int32_t CpelkoDoc::*shown,
                     const char *step);
  // The Fit menu's commands that work on a fit are enabled only when there
  // is one; the View menu's switches are checked as the document has them.
  void UpdateCommandStates();
  void CreateFileMenu();
  void CreateEditMenu();
  void CreateViewMenu();
  void CreateFitMenu();
  void CreateHelpMenu();
  // The graph's context menu, shown where the view is right-clicked.
  void CreateGraphMenu();
  void CreateToolBar();
  void CreateKeyOnlyCommands();

  CpelkoApp &app;
  CpelkoView *view;
  std::unique_ptr<CViewCommands> commands;
  std::unique_ptr<CUndoHistory> history;
  QLabel *readout;
  // Where the graph's context menu was opened, in data values.
  PlotValue menuValue;
  QAction *recentPlaceholder = nullptr;
  QAction *recentFile[CRecentFileList::maxEntries] = {};
};
