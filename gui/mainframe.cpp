/*
 * Builds the main window around the graph view. It creates the view's commands and the undo
 * history before the menus, then builds the toolbar and graph menu from actions that the menus
 * created, looked up by object name. Every command made by AddCommand calls UpdateTitle after its
 * handler, which also refreshes the enabled and checked state of the fit and view actions.
 * Commands that change the document run inside `history->Run`, so each becomes an undo step. Edits
 * made in the view itself are recorded afterwards with Record. Dropped files are handled after the
 * drop has ended.
 */
#include "gui/mainframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <utility>

#include "document/pelkodoc.h"
#include "gui/cpelkoapp.h"
#include "gui/dataimport.h"
#include "gui/messagebox.h"
#include "gui/pelkoview.h"
#include "gui/undohistory.h"

namespace {

// Null MIME data gives an empty list, and URLs that are not local files are skipped.
QStringList LocalFiles(const QMimeData *data) {
  QStringList files;
  if (!data) return files;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  return files;
}

// The toolbar, left to right; null marks a separator.
const char *const toolBarCommands[] = {
    "actionNew",      "actionOpen",      "actionSave",  nullptr,        "actionAxis",
    "actionPlot",     "actionLegend",    nullptr,       "actionNewFit", "actionData",
    "actionFunction", "actionManualFit", "actionCGFit", "actionSAFit",  "actionLMFit",
    nullptr,          "actionAbout",
};

// The Fit menu's commands that need a fit to work on.
const char *const fitCommands[] = {
    "actionDeleteFit", "actionData",  "actionFunction", "actionManualFit", "actionGuess",
    "actionCGFit",     "actionSAFit", "actionLMFit",    "actionResults",
};

// The View menu's switches and the document's settings they show.
const std::pair<const char *, int32_t CpelkoDoc::*> panelSwitches[] = {
    {"actionResiduals", &CpelkoDoc::showResiduals},
    {"actionConfidenceBand", &CpelkoDoc::showBand},
};

}  // namespace

// The commands and history must exist before the menus, because the menu handlers and the Edit
// menu's undo actions use them. The toolbar and graph menu come after the File, View, Fit and Help
// menus because they look up those menus' actions by name.
CMainFrame::CMainFrame(CpelkoApp &app) : app(app), view(new CpelkoView(app.Doc(), this)) {
  setObjectName(QStringLiteral("mainFrame"));
  setCentralWidget(view);
  // The last callback shows the view's state text in the status bar, and an empty text clears the
  // message.
  commands = std::make_unique<CViewCommands>(
      app.Doc(), *view, this, [this] { UpdateTitle(); },
      [this](const QString &state) {
        if (state.isEmpty())
          statusBar()->clearMessage();
        else
          statusBar()->showMessage(state);
      });
  // The callback repaints after undo or redo. When the history reports an incomplete restore, the
  // user is told.
  history = std::make_unique<CUndoHistory>(app.Doc(), [this](bool complete) {
    commands->Repaint();
    if (!complete) ShowMessage(this, "Not enough memory to restore the document in full.");
  });
  // The stack tells of a new index before a new clean state, after which the
  // history has set the modified flag.
  connect(&history->Stack(), &QUndoStack::indexChanged, this, [this] { UpdateTitle(); });
  connect(&history->Stack(), &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
  // Edits made directly in the graph are recorded after they happen, unlike menu commands, which
  // wrap their change in Run. The `joins` flag is passed on to Record unchanged.
  connect(view, &CpelkoView::Edited, this, [this](const QString &step, bool joins) {
    history->Record(step, joins);
    UpdateTitle();
  });
  // A permanent widget is not hidden by the temporary status messages shown elsewhere in this
  // window.
  readout = new QLabel(this);
  readout->setObjectName(QStringLiteral("cursorReadout"));
  statusBar()->addPermanentWidget(readout);
  connect(view, &CpelkoView::CursorMoved, readout, &QLabel::setText);
  CreateFileMenu();
  CreateEditMenu();
  CreateViewMenu();
  CreateFitMenu();
  CreateHelpMenu();
  CreateGraphMenu();
  CreateToolBar();
  CreateKeyOnlyCommands();
  // Comes after CreateFileMenu, which creates the recent-file actions this fills in.
  UpdateRecentFileMenu();
  UpdateTitle();
  setAcceptDrops(true);
  resize(700, 600);
}

CMainFrame::~CMainFrame() = default;

// For example, a title "a[*]b" becomes "a[*][*]b[*] - pelko". Only the last "[*]" becomes the
// modified mark, and the doubled one is shown as a literal "[*]".
void CMainFrame::UpdateTitle() {
  QString name = QString::fromStdString(app.Doc().GetTitle());
  // "[*]" is the window's modified mark; a literal one in a file name is doubled.
  name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(name + QStringLiteral("[*] - pelko"));
  setWindowModified(app.Doc().IsModified());
  UpdateCommandStates();
}

// Each action is looked up by object name. The first call comes from the constructor's
// UpdateTitle, after every menu exists.
void CMainFrame::UpdateCommandStates() {
  const bool anyFit = app.Doc().fitlib->GetnFit() > 0;
  for (const char *name : fitCommands)
    findChild<QAction *>(QString::fromUtf8(name))->setEnabled(anyFit);
  // Reads each switch through its member pointer, so the check marks match the document after undo
  // or open as well as after a click.
  for (const auto &[name, shown] : panelSwitches)
    findChild<QAction *>(QString::fromUtf8(name))->setChecked(app.Doc().*shown != 0);
}

// The history is emptied because the old steps belong to the previous document.
void CMainFrame::DocumentChanged() {
  history->Reset();
  commands->Repaint();
  UpdateCommandStates();
}

// MarkSaved comes first, so UpdateTitle then finds the modified mark cleared.
void CMainFrame::DocumentSaved() {
  history->MarkSaved();
  UpdateTitle();
}

// The "Recent File" placeholder shows only when the list is empty. Slots past the end of the list
// are hidden, and each shown slot takes its text from the list.
void CMainFrame::UpdateRecentFileMenu() {
  const QStringList &entries = app.RecentFiles().Entries();
  recentPlaceholder->setVisible(entries.isEmpty());
  for (int i = 0; i < CRecentFileList::maxEntries; ++i) {
    recentFile[i]->setVisible(i < entries.size());
    if (i < entries.size()) recentFile[i]->setText(app.RecentFiles().MenuText(i));
  }
}

// When SaveModified returns false, the event is ignored and the window stays open.
void CMainFrame::closeEvent(QCloseEvent *event) {
  if (app.SaveModified())
    event->accept();
  else
    event->ignore();
}

// The drag is accepted only if it carries at least one local file; otherwise the drop is refused.
void CMainFrame::dragEnterEvent(QDragEnterEvent *event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  activateWindow();
  // Opened after the drop has ended, so the save prompt and the import
  // preview do not hold up the program the files came from.
  QTimer::singleShot(0, this, [this, files] { OpenDropped(files); });
}

// If the documents fail to open, no data files are imported. All data files are imported inside
// one Run named "Import Data". Only the last file that reports something appears in the summary:
// for two such files, only the second one's text is shown, for 10 seconds.
void CMainFrame::OpenDropped(const QStringList &files) {
  QStringList documents, dataFiles;
  for (const QString &file : files) (IsDataFileName(file) ? dataFiles : documents).append(file);
  // Documents first, so that the data join the document left open.
  if (!documents.isEmpty() && !app.OpenFiles(documents)) return;
  if (dataFiles.isEmpty()) return;
  QString summary;
  history->Run(QStringLiteral("Import Data"), [&] {
    for (const QString &file : dataFiles) {
      const std::string read = ImportDataFile(app.Doc(), file, this);
      if (!read.empty())
        summary = QFileInfo(file).fileName() + QStringLiteral(": ") + QString::fromStdString(read);
    }
  });
  commands->Repaint();
  UpdateTitle();
  if (!summary.isEmpty()) statusBar()->showMessage(summary, 10000);
}

// A null menu adds the action to the window itself, so its shortcut works without any menu entry.
// The icon is read from the resource path ":/icons/<icon>.svg". UpdateTitle runs after every
// handler, so the title and action states never lag behind a command.
QAction *CMainFrame::AddCommand(QMenu *menu, const CommandText &command,
                                std::function<void()> handler) {
  auto *action = new QAction(QString::fromUtf8(command.text), this);
  action->setObjectName(QString::fromUtf8(command.name));
  if (command.icon)
    action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromUtf8(command.icon))));
  if (command.toolTip) action->setToolTip(QString::fromUtf8(command.toolTip));
  connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
    handler();
    UpdateTitle();
  });
  if (menu)
    menu->addAction(action);
  else
    addAction(action);
  return action;
}

// The fit count is taken before the dialog runs, so a lower count afterwards means the dialog
// deleted a fit, and the status bar then points to Undo.
QAction *CMainFrame::AddDialogCommand(QMenu *menu, const CommandText &command, DialogCommand dialog,
                                      const char *step) {
  return AddCommand(menu, command, [this, dialog, step] {
    const int fits = app.Doc().fitlib->GetnFit();
    history->Run(QString::fromUtf8(step), [this, dialog] { commands->RunDialog(dialog); });
    // Deleting asks nothing more: undo is the way back, and this says so.
    if (app.Doc().fitlib->GetnFit() < fits)
      statusBar()->showMessage(
          QStringLiteral("The fit was deleted. Edit > Undo (Ctrl+Z) brings it back."), 10000);
  });
}

// Qt flips the check mark itself when the action is clicked. The UpdateTitle call after the
// handler then sets it from the document again, so the mark shows the document's value rather than
// just the click.
QAction *CMainFrame::AddSwitch(QMenu *menu, const CommandText &command, int32_t CpelkoDoc::*shown,
                               const char *step) {
  // The check mark follows the document (UpdateCommandStates), also after
  // undo and open.
  QAction *action = AddCommand(menu, command, [this, shown, step] {
    history->Run(QString::fromUtf8(step), [this, shown] { commands->ToggleSwitch(shown); });
  });
  action->setCheckable(true);
  return action;
}

// New, Open and Save call the application directly and are not undo steps.
void CMainFrame::CreateFileMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&File"));
  menu->setObjectName(QStringLiteral("fileMenu"));
  AddCommand(menu, {"actionNew", "&New", "new", "New"}, [this] {
    app.OnFileNew();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  AddCommand(menu, {"actionOpen", "&Open...", "open", "Open"}, [this] {
    app.OnFileOpen();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  AddCommand(menu, {"actionSave", "&Save", "save", "Save"}, [this] {
    app.OnFileSave();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  AddCommand(menu, {"actionSaveAs", "Save &As...", nullptr, nullptr},
             [this] { app.OnFileSaveAs(); });
  menu->addSeparator();
  AddCommand(menu, {"actionWriteCsv", "&Write CSV...", nullptr, nullptr},
             [this] { commands->WriteCsv(); });
  AddCommand(menu, {"actionExportGraph", "Export &Graph...", nullptr, nullptr},
             [this] { commands->ExportGraph(); });
  AddCommand(menu, {"actionLoadFunction", "&Load Function...", nullptr, nullptr},
             [this] { commands->LoadFunction(); });
  menu->addSeparator();
  recentPlaceholder = menu->addAction(QStringLiteral("Recent File"));
  recentPlaceholder->setObjectName(QStringLiteral("actionRecentFile"));
  recentPlaceholder->setEnabled(false);
  // Each slot has a fixed index `i`, so selecting it opens whatever entry is at that position when
  // clicked. These actions bypass AddCommand, so they call UpdateTitle themselves.
  for (int i = 0; i < CRecentFileList::maxEntries; ++i) {
    recentFile[i] = menu->addAction(QString());
    recentFile[i]->setObjectName(QStringLiteral("actionRecentFile%1").arg(i + 1));
    connect(recentFile[i], &QAction::triggered, this, [this, i] {
      app.OnOpenRecentFile(i);
      UpdateTitle();
    });
  }
  menu->addSeparator();
  // close() passes through closeEvent, so Exit asks about unsaved changes as closing the window
  // does.
  AddCommand(menu, {"actionExit", "E&xit", nullptr, nullptr}, [this] { close(); });
}

void CMainFrame::CreateEditMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&Edit"));
  menu->setObjectName(QStringLiteral("editMenu"));
  // Actions made by QUndoStack track the stack themselves: they are disabled when there is nothing
  // to undo or redo, and their text names the next step.
  QAction *undo = history->Stack().createUndoAction(this, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("actionUndo"));
  undo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  QAction *redo = history->Stack().createRedoAction(this, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("actionRedo"));
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  menu->addAction(undo);
  menu->addAction(redo);
}

void CMainFrame::CreateViewMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&View"));
  menu->setObjectName(QStringLiteral("viewMenu"));
  AddDialogCommand(menu, {"actionAxis", "&Axis...", "axis", "Axis"}, DialogCommand::Axis,
                   "Axis Settings");
  // Font is not a dialog command, so the deleted-fit notice does not apply; it still runs inside
  // Run as a single step named "Font".
  AddCommand(menu, {"actionFont", "&Font...", nullptr, nullptr},
             [this] { history->Run(QStringLiteral("Font"), [this] { commands->Font(); }); });
  AddDialogCommand(menu, {"actionPlot", "&Plot...", "plot", "Plot"}, DialogCommand::Plot,
                   "Plot Settings");
  AddDialogCommand(menu, {"actionLegend", "&Legend...", "legend", "Legend"}, DialogCommand::Legend,
                   "Legend Settings");
  menu->addSeparator();
  AddSwitch(menu, {"actionResiduals", "&Residuals", nullptr, nullptr}, &CpelkoDoc::showResiduals,
            "Residuals");
  AddSwitch(menu, {"actionConfidenceBand", "Confidence &Band", nullptr, nullptr},
            &CpelkoDoc::showBand, "Confidence Band");
  menu->addSeparator();
  AddCommand(menu, {"actionCopyGraph", "&Copy Graph", nullptr, nullptr},
             [this] { commands->CopyGraph(); });
}

void CMainFrame::CreateFitMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("F&it"));
  menu->setObjectName(QStringLiteral("fitMenu"));
  AddDialogCommand(menu, {"actionNewFit", "&New Fit...", "newfit", "New Fit"},
                   DialogCommand::NewFit, "New Fit");
  AddDialogCommand(menu, {"actionDeleteFit", "D&elete Fit...", nullptr, nullptr},
                   DialogCommand::DeleteFit, "Delete Fit");
  AddDialogCommand(menu, {"actionData", "&Data...", "data", "Data"}, DialogCommand::Data,
                   "Apply Data");
  AddDialogCommand(menu, {"actionFunction", "&Function...", "function", "Function"},
                   DialogCommand::Function, "Apply Function");
  AddDialogCommand(menu, {"actionGuess", "&Guess...", nullptr, nullptr}, DialogCommand::Guess,
                   "Guess");
  AddDialogCommand(menu, {"actionManualFit", "Manual Fit...", "manualfit", "Manual Fit"},
                   DialogCommand::ManualFit, "Manual Fit");
  AddDialogCommand(menu, {"actionCGFit", "&CG Fit...", "cgfit", "CG"}, DialogCommand::CGFit,
                   "CG Fit");
  AddDialogCommand(menu, {"actionSAFit", "&SA Fit...", "safit", "SA"}, DialogCommand::SAFit,
                   "SA Fit");
  AddDialogCommand(menu, {"actionLMFit", "&LM Fit...", "lmfit", "LM"}, DialogCommand::LMFit,
                   "LM Fit");
  AddDialogCommand(menu, {"actionResults", "&Results...", nullptr, nullptr}, DialogCommand::Results,
                   "Results");
}

void CMainFrame::CreateHelpMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&Help"));
  menu->setObjectName(QStringLiteral("helpMenu"));
  AddCommand(menu, {"actionAbout", "&About pelko...", "about", "About"},
             [this] { app.OnAppAbout(); });
}

// The menu belongs to the window and not to the menu bar. It reuses actions made by the File, View
// and Fit menus, so it must be built after them.
void CMainFrame::CreateGraphMenu() {
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("graphMenu"));
  AddCommand(menu, {"actionAutoscale", "&Autoscale", nullptr, nullptr},
             [this] { view->Autoscale(); });
  QAction *addPeak =
      AddCommand(menu, {"actionAddPeak", "Add &Peak Here", nullptr, nullptr}, [this] {
        history->Run(QStringLiteral("Add Peak"), [this] { commands->AddPeak(menuValue); });
      });
  menu->addSeparator();
  menu->addAction(findChild<QAction *>(QStringLiteral("actionCopyGraph")));
  menu->addAction(findChild<QAction *>(QStringLiteral("actionExportGraph")));
  menu->addSeparator();
  menu->addAction(findChild<QAction *>(QStringLiteral("actionResults")));
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, menu,
          [this, menu, addPeak](const QPoint &at) {
            menuValue = view->ValueAt(at);
            addPeak->setEnabled(view->InPlot(at) && commands->PeakFit());
            menu->popup(view->mapToGlobal(at));
          });
}

// Each name in toolBarCommands must already belong to an action made by a menu; a null entry
// becomes a separator.
void CMainFrame::CreateToolBar() {
  QToolBar *toolBar = addToolBar(QStringLiteral("Toolbar"));
  toolBar->setObjectName(QStringLiteral("toolBar"));
  toolBar->setIconSize(QSize(16, 16));
  for (const char *name : toolBarCommands) {
    if (name)
      toolBar->addAction(findChild<QAction *>(QString::fromUtf8(name)));
    else
      toolBar->addSeparator();
  }
}

// Print has no menu entry; AddCommand with a null menu leaves it reachable only by Ctrl+P.
void CMainFrame::CreateKeyOnlyCommands() {
  AddCommand(nullptr, {"actionPrint", "Print", nullptr, nullptr}, [this] {
    commands->Print();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

  // Cut, Copy, Paste and the pane keys have no command in pelko; they are
  // taken here so that no widget acts on them (Ctrl+C must not copy).
  auto *none = new QAction(this);
  // This action has no handler, so these keys are taken and nothing happens.
  none->setObjectName(QStringLiteral("actionNoCommand"));
  none->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                      QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                      QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
  addAction(none);
}
