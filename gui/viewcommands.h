// The commands the graph view carries out: the dialogs of the View and Fit
// menus, Write CSV, Copy Graph, Font, Load Function and printing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Cfit;
class CpelkoDoc;
class CpelkoView;
struct PlotValue;
class QPrinter;
class QWidget;

enum class DialogCommand {
  Axis,
  Plot,
  Legend,
  NewFit,
  DeleteFit,
  Data,
  Function,
  ManualFit,
  CGFit,
  SAFit,
  LMFit,
  Guess,
  Results,
};

// Takes the state of a run going on, and an empty text when it ends.
using RunStateSink = std::function<void(const QString &)>;

class CViewCommands {
 public:
  // owner, the main window, owns the dialogs; changed runs after anything
  // that may have changed the document (the window title follows its
  // modified flag); runState is told of the run dialogs' runs.
  CViewCommands(CpelkoDoc &doc, CpelkoView &view, QWidget *owner, std::function<void()> changed,
                RunStateSink runState);
  ~CViewCommands();
  CViewCommands(const CViewCommands &) = delete;
  CViewCommands &operator=(const CViewCommands &) = delete;

  // Runs the command's dialog modally and repaints after OK where the
  // command asks for it.
  void RunDialog(DialogCommand command);

  void WriteCsv();
  // File > Export Graph...: the graph at the size it has on screen.
  void ExportGraph();
  // The graph as last painted on screen, as SVG of its size on screen and
  // as a PNG image for programs that take only pictures.
  void CopyGraph();
  void Font();
  void LoadFunction();
  // View > Residuals and View > Confidence Band: turns the document's
  // switch (showResiduals or showBand) on when it is off and off when on.
  void ToggleSwitch(int32_t CpelkoDoc::*shown);

  // The fit Add Peak Here places a peak in: the last fit whose model type
  // takes placed peaks; null when there is none.
  Cfit *PeakFit() const;
  // Add Peak Here at the graph's value at: a peak term in PeakFit, a few of
  // its data spacings wide; a message says why when none fits there.
  void AddPeak(PlotValue at);

  // Print shows the print dialog first; all three use one printer, so the
  // page setup holds for the next print.
  void Print();
  void PrintPreview();
  void PrintSetup();
  // One page: the graph laid out for the view's size in the printer's
  // pixels, at the top left of the printable area.
  void PrintGraph(QPrinter &printer);

  // Invalidates the whole view so the next paint draws the document anew.
  void Repaint();

 private:
  QPrinter &Printer();
  // A failed output's text in a message box; nothing for an empty text.
  void ShowFailure(const std::string &error);

  CpelkoDoc &doc;
  CpelkoView &view;
  QWidget *owner;
  std::function<void()> changed;
  RunStateSink runState;
  std::unique_ptr<QPrinter> printer;  // made at the first print command
};
