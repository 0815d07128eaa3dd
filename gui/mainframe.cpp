#include "gui/mainframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <utility>

#include "document/pelkodoc.h"
#include "gui/cpelkoapp.h"
#include "gui/pelkoview.h"

namespace {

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

}  // namespace

CMainFrame::CMainFrame(CpelkoApp &app) : app(app), view(new CpelkoView(app.Doc(), this)) {
  setObjectName(QStringLiteral("mainFrame"));
  setCentralWidget(view);
  commands = std::make_unique<CViewCommands>(app.Doc(), *view, this, [this] { UpdateTitle(); });
  CreateFileMenu();
  CreateViewMenu();
  CreateFitMenu();
  CreateHelpMenu();
  CreateToolBar();
  CreateKeyOnlyCommands();
  UpdateRecentFileMenu();
  UpdateTitle();
  setAcceptDrops(true);
  resize(700, 600);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::UpdateTitle() {
  QString name = QString::fromStdString(app.Doc().GetTitle());
  // "[*]" is the window's modified mark; a literal one in a file name is doubled.
  name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(name + QStringLiteral("[*] - pelko"));
  setWindowModified(app.Doc().IsModified());
}

void CMainFrame::DocumentChanged() { commands->Repaint(); }

void CMainFrame::UpdateRecentFileMenu() {
  const QStringList &entries = app.RecentFiles().Entries();
  recentPlaceholder->setVisible(entries.isEmpty());
  for (int i = 0; i < CRecentFileList::maxEntries; ++i) {
    recentFile[i]->setVisible(i < entries.size());
    if (i < entries.size()) recentFile[i]->setText(app.RecentFiles().MenuText(i));
  }
}

void CMainFrame::closeEvent(QCloseEvent *event) {
  if (app.SaveModified())
    event->accept();
  else
    event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  activateWindow();
  // Opened after the drop has ended, so the save prompt does not hold up
  // the program the files came from.
  QTimer::singleShot(0, this, [this, files] { app.OpenFiles(files); });
}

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

QAction *CMainFrame::AddDialogCommand(QMenu *menu, const CommandText &command,
                                      DialogCommand dialog) {
  return AddCommand(menu, command, [this, dialog] { commands->RunDialog(dialog); });
}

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
  for (int i = 0; i < CRecentFileList::maxEntries; ++i) {
    recentFile[i] = menu->addAction(QString());
    recentFile[i]->setObjectName(QStringLiteral("actionRecentFile%1").arg(i + 1));
    connect(recentFile[i], &QAction::triggered, this, [this, i] {
      app.OnOpenRecentFile(i);
      UpdateTitle();
    });
  }
  menu->addSeparator();
  AddCommand(menu, {"actionExit", "E&xit", nullptr, nullptr}, [this] { close(); });
}

void CMainFrame::CreateViewMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&View"));
  menu->setObjectName(QStringLiteral("viewMenu"));
  AddDialogCommand(menu, {"actionAxis", "&Axis...", "axis", "Axis"}, DialogCommand::Axis);
  AddCommand(menu, {"actionFont", "&Font...", nullptr, nullptr}, [this] { commands->Font(); });
  AddDialogCommand(menu, {"actionPlot", "&Plot...", "plot", "Plot"}, DialogCommand::Plot);
  AddDialogCommand(menu, {"actionLegend", "&Legend...", "legend", "Legend"}, DialogCommand::Legend);
  AddCommand(menu, {"actionCopyGraph", "&Copy Graph", nullptr, nullptr},
             [this] { commands->CopyGraph(); });
}

void CMainFrame::CreateFitMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("F&it"));
  menu->setObjectName(QStringLiteral("fitMenu"));
  AddDialogCommand(menu, {"actionNewFit", "&New Fit...", "newfit", "New Fit"},
                   DialogCommand::NewFit);
  AddDialogCommand(menu, {"actionDeleteFit", "D&elete Fit...", nullptr, nullptr},
                   DialogCommand::DeleteFit);
  AddDialogCommand(menu, {"actionData", "&Data...", "data", "Data"}, DialogCommand::Data);
  AddDialogCommand(menu, {"actionFunction", "&Function...", "function", "Function"},
                   DialogCommand::Function);
  AddDialogCommand(menu, {"actionManualFit", "Manual Fit...", "manualfit", "Manual Fit"},
                   DialogCommand::ManualFit);
  AddDialogCommand(menu, {"actionCGFit", "&CG Fit...", "cgfit", "CG"}, DialogCommand::CGFit);
  AddDialogCommand(menu, {"actionSAFit", "&SA Fit...", "safit", "SA"}, DialogCommand::SAFit);
  AddDialogCommand(menu, {"actionLMFit", "&LM Fit...", "lmfit", "LM"}, DialogCommand::LMFit);
  AddDialogCommand(menu, {"actionResults", "&Results...", nullptr, nullptr},
                   DialogCommand::Results);
}

void CMainFrame::CreateHelpMenu() {
  QMenu *menu = menuBar()->addMenu(QStringLiteral("&Help"));
  menu->setObjectName(QStringLiteral("helpMenu"));
  AddCommand(menu, {"actionAbout", "&About pelko...", "about", "About"},
             [this] { app.OnAppAbout(); });
}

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

void CMainFrame::CreateKeyOnlyCommands() {
  AddCommand(nullptr, {"actionPrint", "Print", nullptr, nullptr}, [this] {
    commands->Print();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

  // Undo, Cut, Copy, Paste and the pane keys have no command in pelko; they
  // are taken here so that no widget acts on them (Ctrl+C must not copy).
  auto *none = new QAction(this);
  none->setObjectName(QStringLiteral("actionNoCommand"));
  none->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace),
                      QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                      QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                      QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
  addAction(none);
}
