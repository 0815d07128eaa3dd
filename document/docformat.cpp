/*
 * Writes and reads the pelko document file and turns its parts into the document's state. The file
 * runs head, then each fit as front (name, type, parameters), points and back (CG and SA settings,
 * plot style), then legend and tail. Store marks each boundary so that a copy in memory can be cut
 * into those pieces. LoadFit takes each part from its own archive, so a single fit can be
 * reloaded. Read turns exceptions into a report and resets the document on failure; Open and Save
 * wrap reading and storing for files.
 */
#include "document/docformat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "document/archive.h"
#include "document/fitnamerules.h"
#include "document/fitplace.h"
#include "document/fitsettingsblock.h"
#include "document/openwithoutwaiting.h"
#include "document/pelkodoc.h"
#include "document/replacefile.h"
#include "document/textcut.h"
#include "document/textlengths.h"

namespace {

// Every file pelko (and the program before it) writes begins with the
// identification string "PELKO1", counted: these seven bytes.
constexpr std::string_view identification("\x06PELKO1", 7);

// Points read and added at once.
constexpr int pointBlock = 1024;

// Of a stream, the bytes after the document are counted as far as this.
constexpr std::size_t countedRest = std::size_t{1} << 20;

// A document ends at its last part: bytes after it are what is left of a
// damaged file (a count read wrong, a part cut short).
void NoteRest(CArchive &ar, std::vector<std::string> &warnings) {
  // Counting one byte past the limit tells "more than a megabyte" apart from exactly a megabyte.
  // Example: a rest of 1 reads "1 byte ... was", and 5 reads "5 bytes ... were".
  const uint64_t rest = ar.Rest(countedRest + 1);
  if (rest == 0) return;
  const std::string amount = rest > countedRest ? std::string("More than a megabyte")
                             : rest == 1        ? std::string("1 byte")
                                                : std::to_string(rest) + " bytes";
  warnings.push_back("This file is damaged. " + amount + " after the end of its document " +
                     (rest == 1 ? "was" : "were") + " not loaded.");
}

}  // namespace

// Marks fall after the head, after each of a fit's three parts (two inside StoreFit, one here) and
// after the legend. The order of the writes must match the order of Load's reads.
void DocFormat::Store(CArchive &ar) {
  StoreHead(ar);
  ar.Mark();
  for (int i = 0; i < doc.fitlib->GetnFit(); ++i) {
    StoreFit(ar, i);
    ar.Mark();
  }
  StoreLegend(ar);
  ar.Mark();
  StoreFitSettings(ar, *doc.fitlib, doc.runRecords, {doc.showResiduals, doc.showBand});
}

void DocFormat::StoreHead(CArchive &ar) {
  ar.WriteString("PELKO1");
  for (double v : {doc.xMin, doc.xMax, doc.yMin, doc.yMax, doc.xInc, doc.yInc}) ar.WriteDouble(v);
  for (int32_t v : {doc.xMinorTicks, doc.yMinorTicks, doc.xLog, doc.yLog}) ar.WriteInt(v);
  ar.WriteDouble(doc.xBase);
  ar.WriteDouble(doc.yBase);
  ar.WriteInt(doc.fixedWidth);
  ar.WriteDouble(doc.hwRatio);
  ar.WriteInt(doc.autoSize);
  for (const std::string *s : {&doc.xTitle, &doc.yTitle, &doc.xFormat, &doc.yFormat})
    ar.WriteString(*s);
  for (int32_t v : {doc.lineWidth, doc.nDivision, doc.legendPos, doc.legendFrame,
                    doc.legendMarkerWidth, doc.legendHMargin, doc.legendVMargin}) {
    ar.WriteInt(v);
  }
  ar.WriteString(doc.fontFace);
  ar.WriteByte(doc.fontCharSet);
  ar.WriteInt(doc.fontHeight);
  ar.WriteInt(doc.fontWeight);
  ar.WriteByte(doc.fontItalic);
  // The head ends with the fit count, which LoadHead returns to its callers.
  ar.WriteInt(doc.fitlib->GetnFit());
}

void DocFormat::StoreLegend(CArchive &ar) {
  // Clamped so that the written count is one LoadLegend accepts; a count of -3 is written as 0
  // with no items.
  const int nLegend = std::clamp<int32_t>(doc.nLegendItem, 0, CpelkoDoc::maxLegendItems);
  ar.WriteInt(nLegend);
  for (int i = 0; i < nLegend; ++i) {
    ar.WriteInt(doc.legendItem[i].fitIndex);
    ar.WriteInt(doc.legendItem[i].kind);
    ar.WriteString(doc.legendItem[i].title);
  }
}

void DocFormat::StoreFit(CArchive &ar, int index) {
  Cfit *fit = doc.fitlib->GetFit(index);
  ar.WriteString(fit->name);
  ar.WriteString(fit->GetType());
  const int nExp = fit->GetnExp(), nParm = fit->GetnParm();
  ar.WriteInt(nExp);
  ar.WriteInt(nParm);
  // The front holds nExp * nParm pairs of value and fixed flag, term by term.
  for (int t = 0; t < nExp; ++t) {
    for (int j = 0; j < nParm; ++j) {
      double value, grad;
      int fixed;
      fit->GetParm(t, j, &value, &grad, &fixed);
      ar.WriteDouble(value);
      ar.WriteInt(fixed);
    }
  }
  // These marks split the record into the front, points and back that a FitSource hands to
  // LoadFitBody.
  ar.Mark();
  const int nData = fit->GetnData();
  ar.WriteInt(nData);
  for (int k = 0; k < nData; ++k) {
    double point[4];
    fit->GetData(k, &point[0], &point[1], &point[2], &point[3]);
    ar.WriteDoubles(point, 4);
  }
  ar.Mark();
  double inc, tol, var, temp;
  int total, cool;
  fit->GetCGParm(&inc, &tol);
  fit->GetSAParm(&var, &temp, &total, &cool);
  for (double v : {inc, tol, var, temp}) ar.WriteDouble(v);
  ar.WriteInt(total);
  ar.WriteInt(cool);
  for (auto field : PlotStyle::fields) ar.WriteInt(doc.plotStyle[index].*field);
}

void DocFormat::Load(CArchive &ar, std::vector<std::string> &warnings) {
  // LoadHead throws for a foreign file before the fits are cleared, so such a file leaves the fits
  // as they were.
  const int32_t nFit = LoadHead(ar, warnings);
  doc.fitlib->ClearFit();
  doc.runRecords.Clear();
  // The legend stays empty, and the switches off, unless their sections are read.
  doc.nLegendItem = 0;
  doc.showResiduals = doc.showBand = 0;
  for (int g = 0; g < nFit; ++g) {
    // A file holds the three parts in sequence, so one archive serves all of them. A fit that
    // can't be added stops the load, and then the legend and tail are never read. The formulas
    // come from the tail, so formula fits already loaded lack their text and are dropped.
    if (!LoadFit({ar, ar, ar}, g, warnings)) return DropFitsWithoutFormula(warnings);
  }
  LoadLegend(ar, warnings);
  // Trailing bytes are reported only when the tail was read whole.
  if (LoadTail(ar, warnings)) NoteRest(ar, warnings);
}

void DocFormat::DropFitsWithoutFormula(std::vector<std::string> &warnings) {
  Cpelkolib &fits = *doc.fitlib;
  // The walk goes backwards, so removing a fit does not shift the fits still to be visited.
  for (int i = fits.GetnFit() - 1; i >= 0; --i) {
    auto *formula = dynamic_cast<Cformula *>(fits.GetFit(i));
    if (!formula || *formula->GetFormulaText()) continue;
    // The reason given is the formula's own error when it has one, else "missing".
    const std::string why = *formula->GetFormulaError() ? formula->GetFormulaError() : "missing";
    warnings.push_back("The formula of fit \"" + std::string(formula->name) +
                       "\" in this file cannot be used (" + why + "); the fit was not loaded.");
    doc.RemoveFit(i);
  }
}

bool DocFormat::LoadTail(CArchive &ar, std::vector<std::string> &warnings) {
  GraphSwitches switches;
  const bool whole = LoadFitSettings(ar, *doc.fitlib, doc.runRecords, switches, warnings);
  // The formula texts come from the block just read, so formula-less fits can only be judged after
  // it.
  DropFitsWithoutFormula(warnings);
  doc.showResiduals = switches.residuals;
  doc.showBand = switches.band;
  return whole;
}

int32_t DocFormat::LoadHead(CArchive &ar, std::vector<std::string> &warnings) {
  // Checked before anything else is read: nothing of the document changes
  // for a file of another kind.
  if (!ar.ReadExpected(identification)) throw CArchiveException(CArchiveException::badSignature, 0);
  for (double *v : {&doc.xMin, &doc.xMax, &doc.yMin, &doc.yMax, &doc.xInc, &doc.yInc})
    *v = ar.ReadDouble();
  for (int32_t *v : {&doc.xMinorTicks, &doc.yMinorTicks, &doc.xLog, &doc.yLog}) *v = ar.ReadInt();
  doc.xBase = ar.ReadDouble();
  doc.yBase = ar.ReadDouble();
  doc.fixedWidth = ar.ReadInt();
  doc.hwRatio = ar.ReadDouble();
  doc.autoSize = ar.ReadInt();
  for (std::string *s : {&doc.xTitle, &doc.yTitle, &doc.xFormat, &doc.yFormat})
    *s = ar.ReadString();
  for (int32_t *v : {&doc.lineWidth, &doc.nDivision, &doc.legendPos, &doc.legendFrame,
                     &doc.legendMarkerWidth, &doc.legendHMargin, &doc.legendVMargin}) {
    *v = ar.ReadInt();
  }
  doc.fontFace = ar.ReadString();
  // A face that is too long is replaced whole rather than cut, and the load goes on.
  if (doc.fontFace.size() > kMaxFontFaceBytes) {
    doc.fontFace = CpelkoDoc::defaultFontFace;
    warnings.push_back("The font name in this file is longer than " +
                       std::to_string(kMaxFontFaceBytes) + " characters; \"" +
                       CpelkoDoc::defaultFontFace + "\" is used.");
  }
  doc.fontCharSet = ar.ReadByte();
  doc.fontHeight = ar.ReadInt();
  doc.fontWeight = ar.ReadInt();
  doc.fontItalic = ar.ReadByte();
  // The stored fit count is not checked here; a negative one makes Load's loop read no fits.
  return ar.ReadInt();
}

DocFormat::FitHeader DocFormat::LoadFitHeader(CArchive &ar, std::vector<std::string> &warnings) {
  FitHeader header;
  header.name = ar.ReadString();
  // No type name is longer than a fit name; the message quotes at most that.
  header.type = CutUtf8(ar.ReadString(), kMaxFitNameBytes);
  if (header.name.size() > kMaxFitNameBytes) {
    header.name.resize(CutUtf8(header.name, kMaxFitNameBytes).size());
    warnings.push_back("A fit name in this file is longer than " +
                       std::to_string(kMaxFitNameBytes) + " characters; it was shortened.");
  }
  return header;
}

bool DocFormat::LoadFit(const FitSource &from, int index, std::vector<std::string> &warnings) {
  const FitHeader header = LoadFitHeader(from.front, warnings);
  // The engine knows the name as far as a NUL.
  const std::string name = header.name.c_str();
  // Returning false leaves the fit's body unread, so the archive is no longer at a record boundary
  // and callers stop reading it.
  if (const std::string problem = NewFitProblem(*doc.fitlib, name); !problem.empty()) {
    warnings.push_back(problem + " Fit \"" + name +
                       "\" and what follows it in this file were not loaded.");
    return false;
  }
  Cfit *fit = doc.fitlib->AddFit(name.c_str(), header.type.c_str());
  if (!fit) {
    warnings.push_back("Can't find a function, " + header.type + ".");
    return false;
  }
  LoadFitBody(from, *fit, index, warnings);
  return true;
}

bool DocFormat::ReplaceFit(const FitSource &from, int index, std::vector<std::string> &warnings) {
  Cpelkolib &fits = *doc.fitlib;
  // Out of the list while the new fit loads, so that the name is free for it.
  std::unique_ptr<Cfit> old = TakeFit(fits, index);
  // After TakeFit, the count is the index where AddFit appends the new fit, and so the one to
  // delete if loading throws.
  const int added = fits.GetnFit();
  bool loaded = false;
  try {
    loaded = LoadFit(from, index, warnings);
  } catch (...) {
    fits.DeleteFit(added);
    PutFit(fits, std::move(old), index);
    // On any exception the list is put back as it was and the exception passes on.
    throw;
  }
  if (!loaded) {
    PutFit(fits, std::move(old), index);
    return false;
  }
  // The new fit was appended last, and moving it to index restores the order. The old fit is freed
  // when old goes out of scope.
  MoveLastFit(fits, index);
  return true;
}

void DocFormat::LoadFitBody(const FitSource &from, Cfit &fit, int index,
                            std::vector<std::string> &warnings) {
  CArchive &ar = from.front;
  const int32_t nExp = ar.ReadInt(), nParm = ar.ReadInt();
  if (nExp < 0 || nParm < 0) throw CArchiveException(CArchiveException::badFormat, 0);
  // A formula fit's values come before its formula, which the block after
  // the legend holds.
  if (auto *formula = dynamic_cast<Cformula *>(&fit); formula && !formula->SetParmCount(nParm))
    throw CArchiveException(CArchiveException::badFormat, 0);
  // The product is taken in 64 bits: 65536 terms of 65536 parameters give 2^32, past int32.
  const uint64_t nValues = static_cast<uint64_t>(nExp) * static_cast<uint64_t>(nParm);
  // Each value takes twelve bytes: a double and an int32 flag.
  ar.Require(nValues, 8 + 4);
  // The file's parameters per term only count the values; the type groups
  // them. Values short of a whole term would join the next term added.
  const uint64_t perTerm = static_cast<uint64_t>(fit.GetnParm());
  // Example: 7 values with 3 per term keep 6 and drop 1. Every value is still read, so the archive
  // stays aligned for what follows.
  const uint64_t kept = nValues - nValues % perTerm;
  for (uint64_t k = 0; k < nValues; ++k) {
    const double value = ar.ReadDouble();
    const int32_t fixed = ar.ReadInt();
    if (k < kept && !fit.AddParm(value, fixed)) throw std::bad_alloc();
  }
  if (kept < nValues) {
    const uint64_t dropped = nValues - kept;
    warnings.push_back(
        "Fit \"" + std::string(fit.name) + "\" in this file has " + std::to_string(nValues) +
        " parameter values, not whole terms of " + std::to_string(perTerm) + "; the last " +
        (dropped == 1 ? std::string("value was") : std::to_string(dropped) + " values were") +
        " not loaded.");
  }
  CArchive &data = from.points;
  const int32_t nData = data.ReadInt();
  if (nData < 0) throw CArchiveException(CArchiveException::badFormat, 0);
  data.Require(static_cast<uint64_t>(nData), 4 * 8);
  if (!fit.ReserveData(nData)) throw std::bad_alloc();
  // One block is 1024 points of four doubles each, 32 KiB on the stack. Example: 2500 points
  // arrive as 1024, 1024 and 452.
  double points[4 * pointBlock];
  for (int32_t k = 0; k < nData; k += pointBlock) {
    const int n = std::min(nData - k, pointBlock);
    data.ReadDoubles(points, 4 * static_cast<std::size_t>(n));
    if (!fit.AddPoints(points, n)) throw std::bad_alloc();
  }
  CArchive &back = from.back;
  const double inc = back.ReadDouble(), tol = back.ReadDouble();
  fit.SetCGParm(inc, tol);
  const double var = back.ReadDouble(), temp = back.ReadDouble();
  const int32_t total = back.ReadInt(), cool = back.ReadInt();
  fit.SetSAParm(var, temp, total, cool);
  // The style goes to slot index, the fit's place in the document, which ReplaceFit keeps at the
  // old fit's position.
  for (auto field : PlotStyle::fields) doc.plotStyle[index].*field = back.ReadInt();
}

void DocFormat::LoadLegend(CArchive &ar, std::vector<std::string> &warnings) {
  // The count is reset first and advanced with each entry kept, so an exception midway leaves a
  // consistent legend.
  doc.nLegendItem = 0;
  const int32_t count = ar.ReadInt();
  if (count < 0 || count > CpelkoDoc::maxLegendItems) {
    warnings.push_back("The legend in this file is damaged; it was not loaded.");
    return;
  }
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t fitIndex = ar.ReadInt(), kind = ar.ReadInt();
    std::string title = ar.ReadString();
    // Each entry is read in full even when dropped, so the next one starts in the right place.
    // Kept entries are packed from slot 0.
    if (fitIndex < 0 || fitIndex >= doc.fitlib->GetnFit()) continue;
    doc.legendItem[kept].fitIndex = fitIndex;
    doc.legendItem[kept].kind = kind;
    doc.legendItem[kept].title = std::move(title);
    doc.nLegendItem = ++kept;
  }
  if (kept < count) warnings.push_back("Legend entries naming no fit of this file were removed.");
}

LoadReport DocFormat::Read(CArchive &ar) {
  const bool wasModified = doc.modified;
  // Not an edit: the flag only says that a load that fails halfway leaves
  // something else than the file.
  doc.modified = true;
  LoadReport report;
  try {
    Load(ar, report.warnings);
  } catch (const CArchiveException &e) {
    switch (e.cause) {
      case CArchiveException::badSignature:
        // A foreign file failed before anything was changed, so the old flag is restored and the
        // document is left alone.
        doc.modified = wasModified;
        report.error = "This is not a pelko document.";
        return report;
      case CArchiveException::readFault:
        report.error = std::string("Could not read the file: ") + std::strerror(e.error) + ".";
        break;
      case CArchiveException::endOfFile:
      case CArchiveException::badFormat:
        report.error = "Unexpected file format.";
        break;
    }
  } catch (const std::bad_alloc &) {
    report.error = "Allocation failure.";
  }
  if (!report.error.empty()) {
    // Any other failure may have changed part of the document, so it is reset to a new one.
    doc.OnNewDocument();
    return report;
  }
  doc.modified = false;
  // Warnings mark the document damaged until a successful Save clears the mark.
  doc.damaged = !report.warnings.empty();
  report.ok = true;
  return report;
}

LoadReport DocFormat::Open(const std::string &path) {
  struct stat st;
  const int fd = OpenWithoutWaiting(path, O_RDONLY, st);
  if (fd < 0) {
    LoadReport report;
    // OpenWithoutWaiting reports failure as a negative errno.
    report.error = std::string("Could not open the file: ") + std::strerror(-fd) + ".";
    return report;
  }
  // A regular file is read as far as its size; a stream to its end.
  const bool regular = S_ISREG(st.st_mode);
  if (regular) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  CArchive ar(fd, regular ? std::optional<uint64_t>(st.st_size) : std::nullopt);
  LoadReport report = Read(ar);
  ::close(fd);
  // What a stream held has no file to be saved back to.
  if (report.ok && regular) doc.SetPathName(path);
  return report;
}

std::string DocFormat::Save(PendingWrite &to) {
  // The writer gets an errno-style result: ENOMEM when storing runs out of memory, and 0 once the
  // last bytes are flushed.
  std::string error = to.Write([this](const ByteSink &put) {
    try {
      CArchive ar(put);
      Store(ar);
      ar.Flush();
    } catch (const std::bad_alloc &) {
      return ENOMEM;
    }
    return 0;
  });
  if (!error.empty()) return error;
  // The flags and the path change only after the write succeeded.
  doc.modified = false;
  doc.damaged = false;
  doc.SetPathName(to.Path());
  return {};
}
