// The main window: the graph view, the menus, the toolbar, the accelerators
// and dropped files. Commands go to the application (documents) or to the
// view's commands.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "gui/recentfilelist.h"
#include "gui/viewcommands.h"

class CpelkoApp;
class CpelkoView;
class QMenu;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CpelkoApp &app);
  ~CMainFrame() override;

  CpelkoView &View() { return *view; }
  CViewCommands &Commands() { return *commands; }

  // The title shows the document's name and whether it is modified.
  void UpdateTitle();
  // After New or Open: new title, and the view paints the new document.
  void DocumentChanged();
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

  QAction *AddCommand(QMenu *menu, const CommandText &command, std::function<void()> handler);
  QAction *AddDialogCommand(QMenu *menu, const CommandText &command, DialogCommand dialog);
  void CreateFileMenu();
  void CreateViewMenu();
  void CreateFitMenu();
  void CreateHelpMenu();
  void CreateToolBar();
  void CreateKeyOnlyCommands();

  CpelkoApp &app;
  CpelkoView *view;
  std::unique_ptr<CViewCommands> commands;
  QAction *recentPlaceholder = nullptr;
  QAction *recentFile[CRecentFileList::maxEntries] = {};
};
