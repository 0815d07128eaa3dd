#include "cli/batchmode.h"

#include <strings.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "analysis/guess.h"
#include "cli/batchfit.h"
#include "cli/batchoptions.h"
#include "cli/formulafit.h"
#include "document/csvexport.h"
#include "document/pelkodoc.h"
#include "document/pluginscan.h"
#include "document/replacefile.h"
#include "pelko/pelkolib.h"
#include "plot/qt/graphexport.h"
#include "texts/datareader.h"
#include "texts/datatext.h"
#include "texts/fitnames.h"
#include "texts/formulacheck.h"
#include "texts/guesstext.h"
#include "texts/lmresult.h"
#include "texts/namedcolumns.h"
#include "texts/numbertext.h"
#include "texts/numericlocale.h"
#include "texts/parameternames.h"
#include "texts/parmtext.h"
#include "texts/reportjson.h"
#include "texts/reporttext.h"
#include "texts/runstate.h"

namespace {

constexpr int statusDone = 0;
constexpr int statusFailed = 1;
constexpr int statusBad = 2;
constexpr int statusIterationLimit = 3;

// One line on the error stream, whatever bytes a damaged file put into it.
void Complain(std::string problem) {
  for (char &c : problem) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  std::fprintf(stderr, "pelko: %s\n", problem.c_str());
}

std::string Quoted(const std::string &text) { return "'" + text + "'"; }

// The load report's texts name the problem; here they also name the file. Any warning means the
// file was not read as it is (a model type missing, a damaged legend, a name cut), and a script
// must not go on with a different document.
bool OpenDocument(CpelkoDoc &doc, const std::string &path) {
  const LoadReport report = doc.OnOpenDocument(path);
  for (const std::string &text : report.Messages()) Complain(path + ": " + text);
  return report.ok && report.warnings.empty();
}

std::string FitNames(Cpelkolib &fitlib) {
  std::string names;
  for (int i = 0; i < fitlib.GetnFit(); ++i)
    names += (i ? ", " : "") + Quoted(fitlib.GetFit(i)->name);
  return names.empty() ? "none" : names;
}

std::string TypeNames(Cpelkolib &fitlib) {
  std::string names;
  for (int i = 0; i < fitlib.GetnCreate(); ++i)
    names += std::string(i ? ", " : "") + fitlib.GettypeCreate(i);
  return names;
}

bool IsIndex(const std::string &text) {
  return !text.empty() && text.size() < 4 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// By name first; a name made of digits is also taken as a fit index.
Cfit *FindFit(Cpelkolib &fitlib, const std::string &name) {
  if (Cfit *fit = FitNamed(fitlib, name)) return fit;
  return IsIndex(name) ? fitlib.GetFit(std::stoi(name)) : nullptr;
}

// By name, then by name in any letter case, then by index; -1 when none.
int FindType(Cpelkolib &fitlib, const std::string &type) {
  for (int i = 0; i < fitlib.GetnCreate(); ++i) {
    if (type == fitlib.GettypeCreate(i)) return i;
  }
  for (int i = 0; i < fitlib.GetnCreate(); ++i) {
    if (strcasecmp(type.c_str(), fitlib.GettypeCreate(i)) == 0) return i;
  }
  if (IsIndex(type) && std::stoi(type) < fitlib.GetnCreate()) return std::stoi(type);
  return -1;
}

// Why a file of many columns is not read without --columns, naming those
// it has.
std::string UnnamedColumnsText(const std::string &path, const DataLayout &layout) {
  std::string found;
  for (int k = 0; k < layout.columns; ++k) {
    const std::string name = layout.Name(k);
    found += (k ? ", " : "") + std::to_string(k + 1) + (name.empty() ? "" : " " + Quoted(name));
  }
  return Quoted(path) + " has " + std::to_string(layout.columns) + " columns (" + found +
         ") and no header naming x and y: choose them with --columns X,Y[,SIGMA]";
}

// The names of a term's parameters, one term per line, in the order of the
// values of --parameters.
std::string TermNames(Cfit &fit) {
  const std::vector<std::string> names = ParameterNames(fit);
  const std::size_t perTerm = static_cast<std::size_t>(fit.GetnParm());
  if (names.empty()) return NameList(ParameterNames(fit.GetFormula(), fit.GetnParm())) + "\n";
  std::string lines;
  for (std::size_t k = 0; k < names.size(); k += perTerm) {
    const std::vector<std::string> term(names.begin() + k, names.begin() + k + perTerm);
    lines += NameList(term) + "\n";
  }
  return lines;
}

// --parameters into the fit; a count that makes no whole terms names them.
bool ApplyParameters(Cfit &fit, const BatchOptions &o) {
  if (!o.parameters) return true;
  const ParmTextRead parameters = ReadWholeParmText(*o.parameters, fit.GetnParm());
  if (!parameters.problem.empty()) {
    Complain("invalid --parameters: " + parameters.problem +
             " (a term: " + NameList(ParameterNames(fit.GetFormula(), fit.GetnParm())) + ")");
    return false;
  }
  ApplyParmEntries(fit, parameters.entries);
  return true;
}

// --formula for a fit the document has, then --parameters.
bool ChangeFormula(CpelkoDoc &doc, const BatchOptions &o) {
  Cpelkolib &fitlib = *doc.fitlib;
  const Cfit *found = FindFit(fitlib, o.fit);
  int index = 0;
  while (index < fitlib.GetnFit() && fitlib.GetFit(index) != found) ++index;
  if (!found) {
    Complain("no fit " + Quoted(o.fit) + " in the document (its fits: " + FitNames(fitlib) + ")");
    return false;
  }
  if (const std::string problem = GiveFormula(doc, index, o.formula); !problem.empty()) {
    Complain("invalid --formula: " + problem);
    return false;
  }
  return ApplyParameters(*fitlib.GetFit(index), o);
}

// --help-parameters: the names of the formula's, the type's or the fit's
// parameters on standard output.
int HelpParameters(CpelkoDoc &doc, const BatchOptions &o) {
  Cpelkolib &fitlib = *doc.fitlib;
  if (!o.formula.empty()) {
    const FormulaCheck check = CheckFormula(o.formula);
    if (!check.Ok()) {
      Complain("invalid --formula: " + check.error);
      return statusBad;
    }
    std::printf("%s\n", NameList(check.names).c_str());
    return statusDone;
  }
  if (!o.type.empty()) {
    const int type = FindType(fitlib, o.type);
    if (type < 0) {
      Complain("unknown model type " + Quoted(o.type) + " (known: " + TypeNames(fitlib) + ")");
      return statusBad;
    }
    const std::unique_ptr<Cfit> fit(fitlib.create[type]());
    std::fputs(TermNames(*fit).c_str(), stdout);
    return statusDone;
  }
  Cfit *fit = FindFit(fitlib, o.fit);
  if (!fit) {
    Complain("no fit " + Quoted(o.fit) + " in the document (its fits: " + FitNames(fitlib) + ")");
    return statusBad;
  }
  std::fputs(TermNames(*fit).c_str(), stdout);
  return statusDone;
}

// The fit the Data and Function dialogs would make of the file and the
// text (--guess comes later, in GuessParameters).
bool MakeFit(CpelkoDoc &doc, const BatchOptions &o) {
  Cpelkolib &fitlib = *doc.fitlib;
  const int type = FindType(fitlib, o.formula.empty() ? o.type : "Formula");
  if (type < 0) {
    Complain("unknown model type " + Quoted(o.type) + " (known: " + TypeNames(fitlib) + ")");
    return false;
  }
  if (const std::string problem = NewFitProblem(fitlib, o.fit); !problem.empty()) {
    Complain(problem);
    return false;
  }
  Cfit *fit = fitlib.AddFit(o.fit.c_str(), type);
  if (!fit) {
    Complain("Add new fit failed.");
    return false;
  }
  // A formula fit is nothing without its formula.
  if (auto *formula = dynamic_cast<Cformula *>(fit);
      formula && !formula->SetFormula(o.formula.c_str())) {
    Complain(o.formula.empty() ? std::string("the type Formula needs --formula")
                               : "invalid --formula: " + std::string(formula->GetFormulaError()));
    return false;
  }
  if (!ApplyParameters(*fit, o)) return false;
  // Read straight into the fit, so a large file is held once.
  std::string refused;
  const DataRead read = ReadDataFileIntoFit(doc, *fit, o.data, [&](const DataPreview &preview) {
    const DataLayout &layout = preview.layout;
    if (!o.columns) {
      const std::optional<DataColumns> named = LayoutColumns(layout);
      if (!named) refused = UnnamedColumnsText(o.data, layout);
      return named;
    }
    if (o.columns->Used() > layout.columns) {
      refused = "--columns asks for column " + std::to_string(o.columns->Used()) + " of " +
                Quoted(o.data) + ", which has " + std::to_string(layout.columns);
      return std::optional<DataColumns>();
    }
    return o.columns;
  });
  switch (read.status) {
    case DataStatus::read:
      break;
    case DataStatus::cannotOpen:
      Complain("cannot read the data file " + Quoted(o.data));
      return false;
    case DataStatus::notText:
      Complain(Quoted(o.data) + " is not a text file of numbers");
      return false;
    case DataStatus::cancelled:
      Complain(refused);
      return false;
    case DataStatus::noMemory:
      Complain("Allocation failure.");
      return false;
  }
  if (read.count == 0) {
    Complain("no data point in " + Quoted(o.data) + ": " + ReadSummary(read));
    return false;
  }
  if (read.skipped > 0) Complain(o.data + ": " + ReadSummary(read));
  return true;
}

// --guess, once --range is on the fit: the guess takes the points in use.
bool GuessParameters(CpelkoDoc &doc, const BatchOptions &o) {
  if (!o.guess) return true;
  Cfit *fit = FindFit(*doc.fitlib, o.fit);
  if (!fit) return false;
  // --seconds bounds the fits of "auto" as it bounds the run.
  std::stop_source stop;
  std::jthread timer;
  if (o.seconds) {
    timer = std::jthread([&stop, seconds = std::min(*o.seconds, 1e9)](std::stop_token ended) {
      std::mutex mutex;
      std::condition_variable_any wake;
      std::unique_lock<std::mutex> lock(mutex);
      if (!wake.wait_for(lock, ended, std::chrono::duration<double>(seconds),
                         [] { return false; }) &&
          !ended.stop_requested())
        stop.request_stop();
    });
  }
  const GuessResult guess = GuessFit(*fit, *o.guess, stop.get_token());
  timer = {};
  if (!guess.Ok()) {
    Complain(guess.error);
    return false;
  }
  std::fputs(GuessOutcomeText(guess).c_str(), stderr);
  return true;
}

// The fitted parameters on standard output: the parameter text of the
// Function dialog, which --parameters takes back; after an LM run a table
// with the standard errors.
void PrintParameters(Cfit &fit, std::optional<RunMethod> method) {
  if (method != RunMethod::LM) {
    std::string text = FormatParmText(fit);
    std::erase(text, '\r');
    std::fputs(text.c_str(), stdout);
    return;
  }
  const LMResultText result = LMResult(fit);
  if (!result.note.empty()) std::fprintf(stderr, "%s\n", result.note.c_str());
  auto printRow = [](const std::vector<std::string> &cells) {
    for (std::size_t j = 0; j < cells.size(); ++j)
      std::fprintf(stdout, "%s%s", j ? "\t" : "", cells[j].c_str());
    std::fputc('\n', stdout);
  };
  printRow(result.names);
  for (const auto &row : result.cells) printRow(row);
}

// --weights, --range and --errors, stored into the fit they name before any run.
bool StoreFitOptions(CpelkoDoc &doc, const BatchOptions &o) {
  if (!o.weights && !o.range && !o.errors) return true;
  Cfit *fit = FindFit(*doc.fitlib, o.fit);
  if (!fit) {
    Complain("no fit " + Quoted(o.fit) + " in the document (its fits: " + FitNames(*doc.fitlib) +
             ")");
    return false;
  }
  if ((o.weights && !fit->SetWeights(*o.weights)) ||
      (o.range && !fit->SetRange(o.range->first, o.range->second))) {
    Complain("Allocation failure.");
    return false;
  }
  if (o.errors) fit->SetErrorScaling(*o.errors);
  doc.SetModifiedFlag(true);
  return true;
}

// --bound, once the fit has its parameters: every entry is checked before
// any is stored, and a start outside its bounds is moved inside, saying so.
bool StoreBounds(CpelkoDoc &doc, const BatchOptions &o) {
  if (o.bounds.empty()) return true;
  Cfit *fit = FindFit(*doc.fitlib, o.fit);
  if (!fit) {
    Complain("no fit " + Quoted(o.fit) + " in the document (its fits: " + FitNames(*doc.fitlib) +
             ")");
    return false;
  }
  std::vector<int> indexes;
  for (const BoundOption &bound : o.bounds) {
    const std::string entry = "--bound " + Quoted(bound.entry) + ": ";
    if (bound.term >= fit->GetnExp()) {
      Complain(entry + "the fit " + Quoted(fit->name) + " has no term " +
               std::to_string(bound.term + 1));
      return false;
    }
    const int index = ParameterIndex(*fit, bound.term, bound.name);
    if (index < 0) {
      const std::vector<std::string> names = ParameterNames(*fit);
      std::string known;
      for (int j = 0; j < fit->GetnParm(); ++j)
        known += (j ? ", " : "") + names[static_cast<size_t>(bound.term) * fit->GetnParm() + j];
      Complain(entry + "term " + std::to_string(bound.term + 1) + " has no parameter " +
               Quoted(bound.name) + " (its parameters: " + known + ")");
      return false;
    }
    indexes.push_back(index);
  }
  for (std::size_t b = 0; b < indexes.size(); ++b) {
    const BoundOption &bound = o.bounds[b];
    if (!fit->SetBounds(bound.term, indexes[b], bound.lower, bound.upper)) {
      Complain("Allocation failure.");
      return false;
    }
    double start = 0, grad = 0, moved = 0;
    int fixed = 0;
    fit->GetParm(bound.term, indexes[b], &start, &grad, &fixed);
    if (!fit->MoveIntoBounds(bound.term, indexes[b])) continue;
    fit->GetParm(bound.term, indexes[b], &moved, &grad, &fixed);
    Complain("--bound " + Quoted(bound.entry) + ": the start " + FormatG(start) +
             " lies outside the bounds; moved to " + FormatG(moved));
  }
  doc.SetModifiedFlag(true);
  return true;
}

// Every fit of the document, with how it last ran.
std::string Report(CpelkoDoc &doc, const BatchOptions &o) {
  Cpelkolib &fitlib = *doc.fitlib;
  std::vector<FitReport> fits;
  for (int i = 0; i < fitlib.GetnFit(); ++i) {
    Cfit *fit = fitlib.GetFit(i);
    fits.push_back(MakeFitReport(*fit, doc.runRecords.Get(*fit)));
  }
  if (IsJsonReport(o.report)) return ReportJson(fits);
  std::string text;
  for (const FitReport &fit : fits) text += (text.empty() ? "" : "\n") + ReportText(fit);
  return text;
}

int RunFit(CpelkoDoc &doc, const BatchOptions &o) {
  Cpelkolib &fitlib = *doc.fitlib;
  Cfit *fit = FindFit(fitlib, o.fit);
  if (!fit) {
    Complain("no fit " + Quoted(o.fit) + " in the document (its fits: " + FitNames(fitlib) + ")");
    return statusBad;
  }
  if (fit->GetnExp() < 1 || fit->GetnData() < 1) {
    Complain("the fit " + Quoted(fit->name) + " cannot run: it has no data or no parameters");
    return statusBad;
  }
  if (const std::string problem = RunPointsProblem(*fit); !problem.empty()) {
    Complain("the fit " + Quoted(fit->name) + " cannot run: " + problem);
    return statusBad;
  }
  const RunSettings settings = WithOptions(RunSettings::Of(*fit), o);
  // Only --seconds ends a run of SA total steps 0.
  if (const std::string problem = settings.Problem(*o.method, o.seconds.has_value());
      !problem.empty()) {
    Complain(problem);
    return statusBad;
  }
  if (!settings.WriteTo(*fit)) {
    Complain("Allocation failure.");
    return statusBad;
  }
  // As a run dialog opening: every fit's parameters are saved.
  for (int i = 0; i < fitlib.GetnFit(); ++i) fitlib.GetFit(i)->SaveParm();
  const RunSummary run = RunBatchFit(*fit, o, stderr);
  if (run.ChangedFit()) doc.runRecords.Set(*fit, {MethodName(*o.method), run.outcome});
  doc.SetModifiedFlag(true);
  PrintParameters(*fit, o.method);
  std::fflush(stdout);
  if (run.HitIterationLimit()) return statusIterationLimit;
  return run.outcome == kFitFailed || run.outcome == kFitTooLarge ? statusFailed : statusDone;
}

// The files asked for, each looked at (a pipe opened) before the run.
struct Outputs {
  std::optional<PendingWrite> save, csv, graph, report;

  explicit Outputs(const BatchOptions &o) {
    for (auto [path, to] : {std::pair{&o.save, &save},
                            {&o.exportCsv, &csv},
                            {&o.exportGraph, &graph},
                            {&o.report, &report}}) {
      if (!path->empty()) to->emplace(*path);
    }
  }

  std::string Problem() const {
    for (const std::optional<PendingWrite> *to : {&save, &csv, &graph, &report}) {
      if (*to && !(*to)->Problem().empty()) return (*to)->Problem();
    }
    return {};
  }
};

// Every file asked for is tried; each failure is one line.
int WriteOutputs(CpelkoDoc &doc, const BatchOptions &o, Outputs &out) {
  std::vector<std::string> errors;
  if (out.save) errors.push_back(doc.OnSaveDocument(*out.save));
  if (out.csv) errors.push_back(ExportCsvFile(doc, *out.csv));
  if (out.graph) errors.push_back(ExportGraph(doc, *out.graph, QSize(o.width, o.height)));
  if (out.report) {
    try {
      const std::string report = Report(doc, o);
      errors.push_back(out.report->Write([&report](const ByteSink &put) {
        put(report);
        return 0;
      }));
    } catch (const std::bad_alloc &) {
      errors.push_back("Allocation failure.");
    }
  }
  int status = statusDone;
  for (const std::string &error : errors) {
    if (error.empty()) continue;
    Complain(error);
    status = statusBad;
  }
  return status;
}

// Everything after the options: the document, the fit, the run, the files.
int Run(const BatchOptions &o, char *programName) {
  // Checked before a run that may be long.
  Outputs out(o);
  if (const std::string why = out.Problem(); !why.empty()) {
    Complain(why);
    return statusBad;
  }

  CpelkoDoc doc;
  LoadPlugins(*doc.fitlib, ExecutableDir());  // the model types of the modules beside the program
  if (o.document.empty()) {
    doc.OnNewDocument();
  } else if (!OpenDocument(doc, o.document)) {
    return statusBad;
  }
  if (o.helpParameters) return HelpParameters(doc, o);
  if (!o.data.empty() ? !MakeFit(doc, o) : !o.formula.empty() && !ChangeFormula(doc, o))
    return statusBad;
  if (!StoreFitOptions(doc, o)) return statusBad;
  if (!GuessParameters(doc, o)) return statusBad;
  if (!StoreBounds(doc, o)) return statusBad;
  int status = statusDone;
  if (o.method) {
    status = RunFit(doc, o);
    if (status == statusBad) return status;
  }
  // Drawing needs Qt's fonts and painting, not a display: whatever the
  // caller's environment, no window system is used.
  int qtArgc = 1;
  char *qtArgv[] = {programName, nullptr};
  std::optional<QGuiApplication> qapp;
  if (!o.exportGraph.empty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qapp.emplace(qtArgc, qtArgv);
    UseCNumericLocale();
  }
  return WriteOutputs(doc, o, out) == statusBad ? statusBad : status;
}

}  // namespace

int RunBatch(int argc, char *argv[]) {
  const BatchParse parse = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parse.error.empty()) {
    Complain(parse.error);
    return statusBad;
  }
  return Run(parse.options, argv[0]);
}
