/*
 * Carries out the graph view's commands on one document and view. Dialog commands go through a
 * table indexed by DialogCommand. Each entry's runner builds one dialog for a single modal run and
 * reports whether it ended with OK; RunDialog repaints after OK where the entry asks, then always
 * calls changed. The other commands pick files with ChooseFile, draw through DrawGraph onto SVG,
 * an image or a printer, or edit the document's font and switches, marking it modified and
 * repainting.
 */
#include "gui/viewcommands.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "analysis/peakplacement.h"
#include "document/csvexport.h"
#include "document/textlengths.h"
#include "document/pelkodoc.h"
#include "document/replacefile.h"
#include "document/textcut.h"
#include "gui/datadlg.h"
#include "gui/delfitdlg.h"
#include "gui/filechooser.h"
#include "gui/funcdlg.h"
#include "gui/graphdlg.h"
#include "gui/guessdlg.h"
#include "gui/legenddlg.h"
#include "gui/manualfitdlg.h"
#include "gui/messagebox.h"
#include "gui/newfitdlg.h"
#include "gui/pelkoview.h"
#include "gui/plotdlg.h"
#include "gui/resultsdlg.h"
#include "gui/run/cgfitdlg.h"
#include "gui/run/lmfitdlg.h"
#include "gui/run/safitdlg.h"
#include "plot/plotmapping.h"
#include "plot/qt/graphexport.h"
#include "plot/qt/graphrender.h"

namespace {

using Repaint = std::function<void()>;
using DialogRunner = bool (*)(CpelkoDoc &doc, const Repaint &repaint, const RunStateSink &runState,
                              QWidget *owner);

// Runs one dialog for this command only; true when it ended with OK. Only
// the dialogs that repaint while open are given the repaint, and only the
// run dialogs tell of their runs' state.
template <class Dialog>
bool RunModal(CpelkoDoc &doc, const Repaint &repaint, const RunStateSink &runState,
              QWidget *owner) {
  // Chosen at compile time from the constructors each dialog type declares, so one template serves
  // dialogs with and without a repaint.
  const auto dialog = [&] {
    if constexpr (std::is_constructible_v<Dialog, CpelkoDoc &, Repaint, QWidget *>)
      return std::make_unique<Dialog>(doc, repaint, owner);
    else
      return std::make_unique<Dialog>(doc, owner);
  }();
  // Only run dialogs have RunStateChanged; for the others this connect is not compiled at all.
  if constexpr (std::is_base_of_v<CpelkoFitRunDlg, Dialog>)
    QObject::connect(dialog.get(), &CpelkoFitRunDlg::RunStateChanged, runState);
  // The unique_ptr destroys the dialog when the runner returns.
  return dialog->exec() == QDialog::Accepted;
}

// LM Fit, then the Results window on the fit its last run changed, once
// the run dialog is closed.
bool RunLMFit(CpelkoDoc &doc, const Repaint &repaint, const RunStateSink &runState,
              QWidget *owner) {
  // ran stays -1 unless LastRunFit gives a fit index. It is read inside the block, before the
  // dialog is destroyed.
  int ran = -1;
  {
    CpelkoLMFitDlg dialog(doc, repaint, owner);
    QObject::connect(&dialog, &CpelkoFitRunDlg::RunStateChanged, runState);
    dialog.exec();
    ran = dialog.LastRunFit();
  }
  // Results opens only once the run dialog is gone, on the fit its last run changed.
  if (ran >= 0) CpelkoResultsDlg(doc, ran, owner).exec();
  // Returning false means RunDialog adds no repaint of its own, whatever the dialogs ended with.
  return false;
}

// run opens the dialog. repaintAfterOk is set for the dialogs that do not repaint while open.
struct DialogEntry {
  DialogRunner run;
  bool repaintAfterOk;
};

// In DialogCommand order. The run dialogs and Manual Fit repaint the view
// themselves while they are open.
constexpr DialogEntry dialogs[] = {
    {RunModal<CpelkoGraphDlg>, true},       // Axis
    {RunModal<CpelkoPlotDlg>, true},        // Plot
    {RunModal<CpelkoLegendDlg>, true},      // Legend
    {RunModal<CpelkoNewFitDlg>, true},      // NewFit
    {RunModal<CpelkoDelFitDlg>, true},      // DeleteFit
    {RunModal<CpelkoDataDlg>, true},        // Data
    {RunModal<CpelkoFuncDlg>, true},        // Function
    {RunModal<CpelkoManualFitDlg>, false},  // ManualFit
    {RunModal<CpelkoCGFitDlg>, false},      // CGFit
    {RunModal<CpelkoSAFitDlg>, false},      // SAFit
    {RunLMFit, false},                      // LMFit
    {RunModal<CpelkoGuessDlg>, true},       // Guess
    {RunModal<CpelkoResultsDlg>, false},    // Results
};
// Keeps the table and the enum the same length, so Entry can index by the enum's value. It cannot
// check that their orders agree.
static_assert(std::size(dialogs) == static_cast<size_t>(DialogCommand::Results) + 1);

// No range check: command must be one of DialogCommand's values.
const DialogEntry &Entry(DialogCommand command) { return dialogs[static_cast<int>(command)]; }

}  // namespace

CViewCommands::CViewCommands(CpelkoDoc &doc, CpelkoView &view, QWidget *owner,
                             std::function<void()> changed, RunStateSink runState)
    : doc(doc),
      view(view),
      owner(owner),
      changed(std::move(changed)),
      runState(std::move(runState)) {}

CViewCommands::~CViewCommands() = default;

void CViewCommands::RunDialog(DialogCommand command) {
  const DialogEntry &entry = Entry(command);
  const bool ok = entry.run(
      doc, [this] { Repaint(); }, runState, owner);
  if (ok && entry.repaintAfterOk) Repaint();
  // changed runs whatever the dialog ended with.
  changed();
}

void CViewCommands::WriteCsv() {
  const QString path = ChooseFile({.mode = FileRequest::Mode::Save,
                                   .caption = QStringLiteral("Write CSV"),
                                   .filter = QStringLiteral("CSV (*.csv);;All (*)"),
                                   .defaultSuffix = QStringLiteral("csv")},
                                  owner);
  // An empty path writes nothing.
  if (path.isEmpty()) return;
  // An empty returned text means the export succeeded and shows nothing.
  ShowFailure(ExportCsvFile(doc, LocalPath(path)));
}

void CViewCommands::ExportGraph() {
  const QString path =
      ChooseFile({.mode = FileRequest::Mode::Save,
                  .caption = QStringLiteral("Export Graph"),
                  .filter = QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"),
                  .defaultSuffix = QStringLiteral("png")},
                 owner);
  // The :: prefix calls the free ExportGraph, not this member of the same name.
  if (!path.isEmpty()) ShowFailure(::ExportGraph(doc, LocalPath(path), view.GraphPixels()));
}

void CViewCommands::ShowFailure(const std::string &error) {
  if (!error.empty()) ShowMessage(owner, error);
}

void CViewCommands::CopyGraph() {
  // LastLayout is the layout of the last paint, so both copies match the screen without a new
  // layout pass.
  const GraphLayout &layout = view.LastLayout();
  const QSize pixels = view.GraphPixels();
  const int dpi = view.logicalDpiX();

  QBuffer svg;
  QSvgGenerator generator;
  generator.setOutputDevice(&svg);
  generator.setResolution(dpi);
  generator.setSize(pixels);
  // A view box equal to the pixel size makes one SVG unit one screen pixel.
  generator.setViewBox(QRect(QPoint(0, 0), pixels));
  generator.setTitle(QStringLiteral("pelko graph"));
  // One drawing routine for both outputs, so the SVG and the image show the same picture.
  auto draw = [this, &layout](QPaintDevice &device) {
    QPainter painter(&device);
    DrawGraph(painter, doc, layout);
  };
  draw(generator);

  QImage image(pixels, QImage::Format_RGB32);
  // The image has no alpha channel and starts with undefined pixels, so it is filled white before
  // the graph is drawn.
  image.fill(Qt::white);
  // Dots per inch to dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  draw(image);

  // setMimeData takes ownership of data, so it is not deleted here.
  auto *data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg.data());
  data->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(data);
}

Cfit *CViewCommands::PeakFit() const {
  Cpelkolib &fitlib = *doc.fitlib;
  // Searches from the last fit back, so the newest fit that places peaks wins.
  for (int i = fitlib.GetnFit() - 1; i >= 0; --i)
    if (PlacesPeaks(fitlib.GetFit(i)->GetType())) return fitlib.GetFit(i);
  return nullptr;
}

void CViewCommands::AddPeak(PlotValue at) {
  Cfit *fit = PeakFit();
  if (!fit) return;
  // Without data the width comes from the x range on show.
  const std::string error = AddPeakAt(*fit, at.x, at.y, doc.xMax - doc.xMin);
  if (!error.empty()) {
    ShowMessage(owner, error);
    return;
  }
  // The document is marked and repainted only after AddPeakAt reports no error.
  doc.SetModifiedFlag();
  Repaint();
}

void CViewCommands::Font() {
  // The dialog opens on the document's font; a zero height leaves the point size at the font's
  // default.
  QFont initial(QString::fromStdString(doc.fontFace));
  // Heights are stored negated (see below); abs gives points either way.
  if (doc.fontHeight != 0) initial.setPointSize(std::abs(doc.fontHeight));
  // Weights outside 1 to 1000 are clamped into the range QFont takes.
  initial.setWeight(static_cast<QFont::Weight>(std::clamp(doc.fontWeight, 1, 1000)));
  initial.setItalic(doc.fontItalic != 0);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, owner, QStringLiteral("Font"));
  if (!ok) return;
  const std::string family = chosen.family().toStdString();
  doc.fontFace = std::string(CutUtf8(family, kMaxFontFaceBytes));
  // The point size is rounded and stored negated: 10.5 pt is kept as -11.
  doc.fontHeight = -static_cast<int32_t>(std::lround(chosen.pointSizeF()));
  doc.fontWeight = chosen.weight();
  doc.fontItalic = chosen.italic() ? 1 : 0;
  doc.SetModifiedFlag();
  Repaint();
}

void CViewCommands::ToggleSwitch(int32_t CpelkoDoc::*shown) {
  // Any non-zero value counts as on and becomes 0; 0 becomes 1.
  doc.*shown = doc.*shown ? 0 : 1;
  doc.SetModifiedFlag();
  Repaint();
}

void CViewCommands::LoadFunction() {
  const QString path = ChooseFile({.mode = FileRequest::Mode::Open,
                                   .caption = QStringLiteral("Load Function"),
                                   .filter = QStringLiteral("Plug-in module (*.so);;All (*)")},
                                  owner);
  if (path.isEmpty()) return;
  // A false result from LoadDll is the only failure reported.
  if (!doc.fitlib->LoadDll(LocalPath(path).c_str())) ShowMessage(owner, "Can't load function.");
}

void CViewCommands::Print() {
  // The dialog edits the shared printer, so its choices hold for this print and later ones.
  QPrintDialog dialog(&Printer(), owner);
  if (dialog.exec() == QDialog::Accepted) PrintGraph(Printer());
}

void CViewCommands::PrintPreview() {
  QPrintPreviewDialog preview(&Printer(), owner);
  // The preview asks for its pages through paintRequested, and PrintGraph draws onto the printer
  // it is handed.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                   [this](QPrinter *target) { PrintGraph(*target); });
  preview.exec();
}

void CViewCommands::PrintSetup() {
  QPageSetupDialog dialog(&Printer(), owner);
  dialog.exec();
}

void CViewCommands::PrintGraph(QPrinter &target) {
  QPainter painter;
  // A failed begin is reported and nothing is drawn. On success, the page ends when painter goes
  // out of scope.
  if (!painter.begin(&target)) {
    ShowMessage(owner, "The graph could not be printed.");
    return;
  }
  DrawGraph(painter, doc, view.size());
}

QPrinter &CViewCommands::Printer() {
  if (!printer) printer = std::make_unique<QPrinter>();
  return *printer;
}

void CViewCommands::Repaint() {
  // update only schedules the repaint; changed runs straight after, so the title can follow.
  view.update();
  changed();
}
