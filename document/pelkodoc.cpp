/*
 * Implements the document: default settings, removing a fit while keeping styles and legend
 * entries in step with fit indices, axis scaling from the data, and the modified flag with its
 * listener. Reading and writing go through a DocFormat built over the document, which as a friend
 * reaches its private parts. Tick steps come from RoundOneDigit.
 */
#include "document/pelkodoc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "document/archive.h"
#include "document/docformat.h"
#include "document/replacefile.h"

namespace fs = std::filesystem;

namespace {
// Axis range and tick step covering lo .. hi. A zero span is widened by a
// tenth of the value (or by 1 around 0); when no data was seen, or the
// result would not be finite, the axis keeps its current values.
void ScaleAxis(bool seen, double lo, double hi, double &min, double &max, double &inc) {
  // Without any finite value on this axis, min, max and inc stay untouched instead of taking the
  // 1e32 sentinels.
  if (!seen) return;
  // Equal ends would give a zero step: 5..5 becomes 4.5..5.5, and 0..0 becomes -1..1.
  if (hi == lo) {
    const double widen = lo != 0 ? std::fabs(lo) * 0.1 : 1.0;
    lo -= widen;
    hi += widen;
  }
  // About five ticks at one significant digit: 0..7.3 gives 1.46, rounded to step 1, so the axis
  // runs 0..8; 4.5..5.5 gives step 0.2 and axis 4.4..5.6.
  const double step = RoundOneDigit((hi - lo) / 5, 0.5);
  const double low = std::floor(lo / step) * step;
  const double high = std::ceil(hi / step) * step;
  // A step that rounded to zero, or bounds that overflowed, return before any assignment, so the
  // current axis stays.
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
  // Slots 0..13 take markers 1..14 and slots 14..19 take 1..6 again, so no slot starts with marker
  // 0.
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

// h is added to the magnitude before truncating, so 0.5 rounds to nearest and 0 truncates toward
// zero.
double RoundOneDigit(double a, double h) {
  if (a == 0 || !std::isfinite(a)) return a;
  const double d = std::fabs(a);
  // For d <= 1 the truncated logarithm is one too high: 0.37 gives 0, so e becomes -1, t is 3.7,
  // 3.7 + 0.5 truncates to 4, and the result is 0.4.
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
  fontFace = defaultFontFace;
  fontCharSet = 0;
  fontHeight = -19;
  fontWeight = 400;
  fontItalic = 0;
  showResiduals = 0;
  showBand = 0;
}

bool CpelkoDoc::OnNewDocument() {
  // Clearing damaged means a previous load's warnings no longer hold back saving; the fits and run
  // records of the last document go too.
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
  // Only setting the flag reaches the listener; clearing it, as after a save, records no edit.
  if (modified && editListener) editListener();
}

void CpelkoDoc::SetEditListener(std::function<void()> listener) {
  editListener = std::move(listener);
}

void CpelkoDoc::SetPathName(const std::string &path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // When the path cannot be made absolute, the given text is kept as it is.
  pathName = ec ? path : absolute.string();
}

std::string CpelkoDoc::GetTitle() const {
  return pathName.empty() ? "Untitled" : fs::path(pathName).filename().string();
}

void CpelkoDoc::RemoveFit(int index) {
  if (index < 0) return;
  // The record is forgotten by the fit's name before DeleteFit, while the fit can still be looked
  // up.
  if (Cfit *fit = fitlib->GetFit(index)) runRecords.Forget(fit->name);
  fitlib->DeleteFit(index);
  // Later styles move down one slot, so each remaining fit keeps its own style at its new index.
  for (int k = index; k < maxStyles - 1; ++k) plotStyle[k] = plotStyle[k + 1];
  int i = 0;
  while (i < nLegendItem) {
    if (legendItem[i].fitIndex == index) {
      // i is not advanced, so the entry shifted into place is checked as well.
      std::move(legendItem + i + 1, legendItem + nLegendItem, legendItem + i);
      --nLegendItem;
      continue;
    }
    // Entries of later fits follow the renumbering: removing fit 1 turns an entry for fit 3 into
    // fit 2.
    if (legendItem[i].fitIndex > index) --legendItem[i].fitIndex;
    ++i;
  }
}

void CpelkoDoc::Serialize(CArchive &ar, std::vector<std::string> &warnings) {
  DocFormat format(*this);
  if (ar.IsStoring()) {
    format.Store(ar);
  } else {
    format.Load(ar, warnings);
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

LoadReport CpelkoDoc::LoadFromBuffer(const void *data, std::size_t size) {
  CArchive ar(data, size);
  return DocFormat(*this).Read(ar);
}

LoadReport CpelkoDoc::OnOpenDocument(const std::string &path) {
  return DocFormat(*this).Open(path);
}

std::string CpelkoDoc::OnSaveDocument(const std::string &path) {
  PendingWrite to(path);
  return OnSaveDocument(to);
}

std::string CpelkoDoc::OnSaveDocument(PendingWrite &to) { return DocFormat(*this).Save(to); }
