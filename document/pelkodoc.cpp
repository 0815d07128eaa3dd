#include "document/pelkodoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "document/archive.h"
#include "document/fitnamerules.h"
#include "document/fitsettingsblock.h"
#include "document/openwithoutwaiting.h"
#include "document/replacefile.h"
#include "document/textcut.h"
#include "document/textlengths.h"

namespace fs = std::filesystem;

namespace {
const char *const defaultFace = "Arial";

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
  const uint64_t rest = ar.Rest(countedRest + 1);
  if (rest == 0) return;
  const std::string amount = rest > countedRest ? std::string("More than a megabyte")
                             : rest == 1        ? std::string("1 byte")
                                                : std::to_string(rest) + " bytes";
  warnings.push_back("This file is damaged. " + amount + " after the end of its document " +
                     (rest == 1 ? "was" : "were") + " not loaded.");
}

// Axis range and tick step covering lo .. hi. A zero span is widened by a
// tenth of the value (or by 1 around 0); when no data was seen, or the
// result would not be finite, the axis keeps its current values.
void ScaleAxis(bool seen, double lo, double hi, double &min, double &max, double &inc) {
  if (!seen) return;
  if (hi == lo) {
    const double widen = lo != 0 ? std::fabs(lo) * 0.1 : 1.0;
    lo -= widen;
    hi += widen;
  }
  const double step = RoundOneDigit((hi - lo) / 5, 0.5);
  const double low = std::floor(lo / step) * step;
  const double high = std::ceil(hi / step) * step;
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high) ||
      !(low < high)) {
    return;
  }
  inc = step;
  min = low;
  max = high;
}
}  // namespace

int32_t PlotStyle::*const PlotStyle::fields[13] = {
    &PlotStyle::marker,    &PlotStyle::dataLine,  &PlotStyle::markerWidth, &PlotStyle::markerSize,
    &PlotStyle::dataColor, &PlotStyle::errorBars, &PlotStyle::capSize,     &PlotStyle::funcLine,
    &PlotStyle::funcWidth, &PlotStyle::funcColor, &PlotStyle::eachLine,    &PlotStyle::eachWidth,
    &PlotStyle::eachColor};

PlotStyle PlotStyle::Default(int slot) {
  return PlotStyle{.marker = slot < 14 ? slot + 1 : slot - 13,
                   .dataLine = 0,
                   .markerWidth = 1,
                   .markerSize = 12,
                   .dataColor = 0x000000,
                   .errorBars = 0,
                   .capSize = 10,
                   .funcLine = 1,
                   .funcWidth = 1,
                   .funcColor = 0x0000FF,
                   .eachLine = 1,
                   .eachWidth = 1,
                   .eachColor = 0xFF0000};
}

double RoundOneDigit(double a, double h) {
  if (a == 0 || !std::isfinite(a)) return a;
  const double d = std::fabs(a);
  double e = std::trunc(std::log10(d));
  if (d <= 1) e -= 1;
  const double t = a * std::pow(10.0, -e);
  const double n = std::trunc(a >= 0 ? t + h : t - h);
  return n * std::pow(10.0, e);
}

CpelkoDoc::CpelkoDoc() {
  ResetSettings();
  fitlib = std::make_unique<Cpelkolib>();
}

CpelkoDoc::~CpelkoDoc() = default;

void CpelkoDoc::ResetSettings() {
  xMin = 0.0;
  xMax = 1.0;
  yMin = 0.0;
  yMax = 1.0;
  xInc = 0.2;
  yInc = 0.2;
  xMinorTicks = 1;
  yMinorTicks = 1;
  xLog = 0;
  yLog = 0;
  xBase = 10.0;
  yBase = 10.0;
  fixedWidth = 550;
  hwRatio = 1.41;
  autoSize = 1;
  xTitle = defaultXTitle;
  yTitle = defaultYTitle;
  xFormat = "%g";
  yFormat = "%g";
  lineWidth = 1;
  nDivision = 200;
  nLegendItem = 0;
  legendPos = 1;
  legendFrame = 1;
  legendMarkerWidth = 50;
  legendHMargin = 20;
  legendVMargin = 20;
  for (int i = 0; i < maxStyles; ++i) plotStyle[i] = PlotStyle::Default(i);
  fontFace = defaultFace;
  fontCharSet = 0;
  fontHeight = -19;
  fontWeight = 400;
  fontItalic = 0;
  showResiduals = 0;
  showBand = 0;
}

bool CpelkoDoc::OnNewDocument() {
  modified = false;
  damaged = false;
  pathName.clear();
  ResetSettings();
  fitlib->ClearFit();
  runRecords.Clear();
  return true;
}

void CpelkoDoc::SetModifiedFlag(bool modified) {
  this->modified = modified;
  if (modified && editListener) editListener();
}

void CpelkoDoc::SetEditListener(std::function<void()> listener) {
  editListener = std::move(listener);
}

void CpelkoDoc::SetPathName(const std::string &path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  pathName = ec ? path : absolute.string();
}

std::string CpelkoDoc::GetTitle() const {
  return pathName.empty() ? "Untitled" : fs::path(pathName).filename().string();
}

void CpelkoDoc::RemoveFit(int index) {
  if (index < 0) return;
  if (Cfit *fit = fitlib->GetFit(index)) runRecords.Forget(fit->name);
  fitlib->DeleteFit(index);
  for (int k = index; k < maxStyles - 1; ++k) plotStyle[k] = plotStyle[k + 1];
  int i = 0;
  while (i < nLegendItem) {
    if (legendItem[i].fitIndex == index) {
      std::move(legendItem + i + 1, legendItem + nLegendItem, legendItem + i);
      --nLegendItem;
      continue;
    }
    if (legendItem[i].fitIndex > index) --legendItem[i].fitIndex;
    ++i;
  }
}

void CpelkoDoc::AutoScale() {
  double xlo = 1e32, xhi = -1e32, ylo = 1e32, yhi = -1e32;
  bool xSeen = false, ySeen = false;
  for (int f = 0; f < fitlib->GetnFit(); ++f) {
    Cfit *fit = fitlib->GetFit(f);
    for (int k = 0; k < fit->GetnData(); ++k) {
      double x, y;
      fit->GetData(k, &x, &y);
      // An infinite value would make the axis undrawable; NaN compares false.
      if (std::isfinite(x)) {
        xSeen = true;
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
      }
      if (std::isfinite(y)) {
        ySeen = true;
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
      }
    }
  }
  ScaleAxis(xSeen, xlo, xhi, xMin, xMax, xInc);
  ScaleAxis(ySeen, ylo, yhi, yMin, yMax, yInc);
}

void CpelkoDoc::Serialize(CArchive &ar, std::vector<std::string> &warnings) {
  if (ar.IsStoring()) {
    Store(ar);
  } else {
    Load(ar, warnings);
  }
}

void CpelkoDoc::Store(CArchive &ar) {
  StoreHead(ar);
  ar.Mark();
  for (int i = 0; i < fitlib->GetnFit(); ++i) {
    StoreFit(ar, i);
    ar.Mark();
  }
  StoreLegend(ar);
  ar.Mark();
  StoreFitSettings(ar, *fitlib, runRecords, {showResiduals, showBand});
}

void CpelkoDoc::StoreHead(CArchive &ar) {
  ar.WriteString("PELKO1");
  for (double v : {xMin, xMax, yMin, yMax, xInc, yInc}) ar.WriteDouble(v);
  for (int32_t v : {xMinorTicks, yMinorTicks, xLog, yLog}) ar.WriteInt(v);
  ar.WriteDouble(xBase);
  ar.WriteDouble(yBase);
  ar.WriteInt(fixedWidth);
  ar.WriteDouble(hwRatio);
  ar.WriteInt(autoSize);
  for (const std::string *s : {&xTitle, &yTitle, &xFormat, &yFormat}) ar.WriteString(*s);
  for (int32_t v : {lineWidth, nDivision, legendPos, legendFrame, legendMarkerWidth, legendHMargin,
                    legendVMargin}) {
    ar.WriteInt(v);
  }
  ar.WriteString(fontFace);
  ar.WriteByte(fontCharSet);
  ar.WriteInt(fontHeight);
  ar.WriteInt(fontWeight);
  ar.WriteByte(fontItalic);
  ar.WriteInt(fitlib->GetnFit());
}

void CpelkoDoc::StoreLegend(CArchive &ar) {
  const int nLegend = std::clamp<int32_t>(nLegendItem, 0, maxLegendItems);
  ar.WriteInt(nLegend);
  for (int i = 0; i < nLegend; ++i) {
    ar.WriteInt(legendItem[i].fitIndex);
    ar.WriteInt(legendItem[i].kind);
    ar.WriteString(legendItem[i].title);
  }
}

void CpelkoDoc::StoreFit(CArchive &ar, int index) {
  Cfit *fit = fitlib->GetFit(index);
  ar.WriteString(fit->name);
  ar.WriteString(fit->GetType());
  const int nExp = fit->GetnExp(), nParm = fit->GetnParm();
  ar.WriteInt(nExp);
  ar.WriteInt(nParm);
  for (int t = 0; t < nExp; ++t) {
    for (int j = 0; j < nParm; ++j) {
      double value, grad;
      int fixed;
      fit->GetParm(t, j, &value, &grad, &fixed);
      ar.WriteDouble(value);
      ar.WriteInt(fixed);
    }
  }
  const int nData = fit->GetnData();
  ar.WriteInt(nData);
  for (int k = 0; k < nData; ++k) {
    double point[4];
    fit->GetData(k, &point[0], &point[1], &point[2], &point[3]);
    ar.WriteDoubles(point, 4);
  }
  double inc, tol, var, temp;
  int total, cool;
  fit->GetCGParm(&inc, &tol);
  fit->GetSAParm(&var, &temp, &total, &cool);
  for (double v : {inc, tol, var, temp}) ar.WriteDouble(v);
  ar.WriteInt(total);
  ar.WriteInt(cool);
  for (auto field : PlotStyle::fields) ar.WriteInt(plotStyle[index].*field);
}

void CpelkoDoc::Load(CArchive &ar, std::vector<std::string> &warnings) {
  const int32_t nFit = LoadHead(ar, warnings);
  fitlib->ClearFit();
  runRecords.Clear();
  // The legend stays empty, and the switches off, unless their sections are read.
  nLegendItem = 0;
  showResiduals = showBand = 0;
  for (int g = 0; g < nFit; ++g) {
    if (!LoadFit(ar, g, warnings)) return;
  }
  LoadLegend(ar, warnings);
  if (LoadTail(ar, warnings)) NoteRest(ar, warnings);
}

bool CpelkoDoc::LoadTail(CArchive &ar, std::vector<std::string> &warnings) {
  GraphSwitches switches;
  const bool whole = LoadFitSettings(ar, *fitlib, runRecords, switches, warnings);
  showResiduals = switches.residuals;
  showBand = switches.band;
  return whole;
}

int32_t CpelkoDoc::LoadHead(CArchive &ar, std::vector<std::string> &warnings) {
  // Checked before anything else is read: nothing of the document changes
  // for a file of another kind.
  if (!ar.ReadExpected(identification)) throw CArchiveException(CArchiveException::badSignature, 0);
  for (double *v : {&xMin, &xMax, &yMin, &yMax, &xInc, &yInc}) *v = ar.ReadDouble();
  for (int32_t *v : {&xMinorTicks, &yMinorTicks, &xLog, &yLog}) *v = ar.ReadInt();
  xBase = ar.ReadDouble();
  yBase = ar.ReadDouble();
  fixedWidth = ar.ReadInt();
  hwRatio = ar.ReadDouble();
  autoSize = ar.ReadInt();
  for (std::string *s : {&xTitle, &yTitle, &xFormat, &yFormat}) *s = ar.ReadString();
  for (int32_t *v : {&lineWidth, &nDivision, &legendPos, &legendFrame, &legendMarkerWidth,
                     &legendHMargin, &legendVMargin}) {
    *v = ar.ReadInt();
  }
  fontFace = ar.ReadString();
  if (fontFace.size() > kMaxFontFaceBytes) {
    fontFace = defaultFace;
    warnings.push_back("The font name in this file is longer than " +
                       std::to_string(kMaxFontFaceBytes) + " characters; \"" + defaultFace +
                       "\" is used.");
  }
  fontCharSet = ar.ReadByte();
  fontHeight = ar.ReadInt();
  fontWeight = ar.ReadInt();
  fontItalic = ar.ReadByte();
  return ar.ReadInt();
}

CpelkoDoc::FitHeader CpelkoDoc::LoadFitHeader(CArchive &ar, std::vector<std::string> &warnings) {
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

bool CpelkoDoc::LoadFit(CArchive &ar, int index, std::vector<std::string> &warnings) {
  const FitHeader header = LoadFitHeader(ar, warnings);
  // The engine knows the name as far as a NUL.
  const std::string name = header.name.c_str();
  if (const std::string problem = NewFitProblem(*fitlib, name); !problem.empty()) {
    warnings.push_back(problem + " Fit \"" + name +
                       "\" and what follows it in this file were not loaded.");
    return false;
  }
  Cfit *fit = fitlib->AddFit(name.c_str(), header.type.c_str());
  if (!fit) {
    warnings.push_back("Can't find a function, " + header.type + ".");
    return false;
  }
  LoadFitBody(ar, *fit, index, warnings);
  return true;
}

bool CpelkoDoc::ReloadFit(CArchive &ar, int index) {
  std::vector<std::string> warnings;
  const FitHeader header = LoadFitHeader(ar, warnings);
  Cfit *fit = fitlib->GetFit(index);
  if (!fit || header.name != fit->name || header.type != fit->GetType()) return false;
  fit->ClearParm();
  fit->ClearData();
  LoadFitBody(ar, *fit, index, warnings);
  return true;
}

void CpelkoDoc::LoadFitBody(CArchive &ar, Cfit &fit, int index,
                            std::vector<std::string> &warnings) {
  const int32_t nExp = ar.ReadInt(), nParm = ar.ReadInt();
  if (nExp < 0 || nParm < 0) throw CArchiveException(CArchiveException::badFormat, 0);
  const uint64_t nValues = static_cast<uint64_t>(nExp) * static_cast<uint64_t>(nParm);
  ar.Require(nValues, 8 + 4);
  // The file's parameters per term only count the values; the type groups
  // them. Values short of a whole term would join the next term added.
  const uint64_t perTerm = static_cast<uint64_t>(fit.GetnParm());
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
  const int32_t nData = ar.ReadInt();
  if (nData < 0) throw CArchiveException(CArchiveException::badFormat, 0);
  ar.Require(static_cast<uint64_t>(nData), 4 * 8);
  if (!fit.ReserveData(nData)) throw std::bad_alloc();
  double points[4 * pointBlock];
  for (int32_t k = 0; k < nData; k += pointBlock) {
    const int n = std::min(nData - k, pointBlock);
    ar.ReadDoubles(points, 4 * static_cast<std::size_t>(n));
    if (!fit.AddPoints(points, n)) throw std::bad_alloc();
  }
  const double inc = ar.ReadDouble(), tol = ar.ReadDouble();
  fit.SetCGParm(inc, tol);
  const double var = ar.ReadDouble(), temp = ar.ReadDouble();
  const int32_t total = ar.ReadInt(), cool = ar.ReadInt();
  fit.SetSAParm(var, temp, total, cool);
  for (auto field : PlotStyle::fields) plotStyle[index].*field = ar.ReadInt();
}

void CpelkoDoc::LoadLegend(CArchive &ar, std::vector<std::string> &warnings) {
  nLegendItem = 0;
  const int32_t count = ar.ReadInt();
  if (count < 0 || count > maxLegendItems) {
    warnings.push_back("The legend in this file is damaged; it was not loaded.");
    return;
  }
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t fitIndex = ar.ReadInt(), kind = ar.ReadInt();
    std::string title = ar.ReadString();
    if (fitIndex < 0 || fitIndex >= fitlib->GetnFit()) continue;
    legendItem[kept].fitIndex = fitIndex;
    legendItem[kept].kind = kind;
    legendItem[kept].title = std::move(title);
    nLegendItem = ++kept;
  }
  if (kept < count) warnings.push_back("Legend entries naming no fit of this file were removed.");
}

LoadReport CpelkoDoc::Read(CArchive &ar) {
  const bool wasModified = modified;
  // Not an edit: the flag only says that a load that fails halfway leaves
  // something else than the file.
  modified = true;
  LoadReport report;
  try {
    Serialize(ar, report.warnings);
  } catch (const CArchiveException &e) {
    switch (e.cause) {
      case CArchiveException::badSignature:
        modified = wasModified;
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
    OnNewDocument();
    return report;
  }
  modified = false;
  damaged = !report.warnings.empty();
  report.ok = true;
  return report;
}

LoadReport CpelkoDoc::LoadFromBuffer(const void *data, std::size_t size) {
  CArchive ar(data, size);
  return Read(ar);
}

LoadReport CpelkoDoc::OnOpenDocument(const std::string &path) {
  struct stat st;
  const int fd = OpenWithoutWaiting(path, O_RDONLY, st);
  if (fd < 0) {
    LoadReport report;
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
  if (report.ok && regular) SetPathName(path);
  return report;
}

std::string CpelkoDoc::OnSaveDocument(const std::string &path) {
  PendingWrite to(path);
  return OnSaveDocument(to);
}

std::string CpelkoDoc::OnSaveDocument(PendingWrite &to) {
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
  modified = false;
  damaged = false;
  SetPathName(to.Path());
  return {};
}
