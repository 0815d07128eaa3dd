#include "document/fitsettingsblock.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "document/archive.h"
#include "document/runrecords.h"
#include "pelko/pelkolib.h"

namespace {

constexpr std::string_view kTag = "PELKOX";
// Version 2 appended the switches to the block, version 3 the last run to
// each record, version 4 the scaling of the standard errors, version 5 the
// formula of a formula fit, version 6 the bounds of parameters; earlier
// blocks still load. A document writes the earliest version that holds what
// it has: without a formula fit or a bound, version 4, byte for byte as
// before.
constexpr int32_t kFirstVersion = 1;
constexpr int32_t kRunVersion = 3;
constexpr int32_t kErrorsVersion = 4;
constexpr int32_t kFormulaVersion = 5;
constexpr int32_t kBoundsVersion = 6;
// A bounded slot: its flat index, lower and upper bound.
constexpr int32_t kBoundBytes = 4 + 8 + 8;
constexpr int32_t kSwitchBytes = 4 + 4;
// The first version's fields; the last run's follow from version 3 on.
constexpr int32_t kRecordBytes = 4 + 8 + 8 + 4 + 8;
// A method is a short name: a longer one is cut.
constexpr std::size_t kMaxMethodBytes = 16;

// The bounds of one parameter slot that has any.
struct SlotBounds {
  int32_t slot = 0;
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();

  bool operator==(const SlotBounds &) const = default;
};

struct FitSettings {
  int32_t weights = kWeightsNone;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  int32_t maxIterations = kLMMaxIterationsDefault;
  double tolerance = kLMToleranceDefault;
  LastRun run;  // no method when the fit has no run to show
  int32_t errors = kErrorsScaled;
  std::string formula;             // a formula fit's; empty for other types
  std::vector<SlotBounds> bounds;  // in slot order

  bool operator==(const FitSettings &) const = default;
};

FitSettings SettingsOf(Cfit &fit, const RunRecords &runs) {
  FitSettings s;
  s.weights = fit.GetWeights();
  fit.GetRange(&s.lo, &s.hi);
  int maxIterations = 0;
  fit.GetLMParm(&maxIterations, &s.tolerance);
  s.maxIterations = maxIterations;
  s.errors = fit.GetErrorScaling();
  if (auto *formula = dynamic_cast<Cformula *>(&fit)) s.formula = formula->GetFormulaText();
  const int nParm = fit.GetnParm();
  for (int t = 0; t < fit.GetnExp(); ++t) {
    for (int j = 0; j < nParm; ++j) {
      SlotBounds b{static_cast<int32_t>(t * nParm + j)};
      fit.GetBounds(t, j, &b.lower, &b.upper);
      if (!(b == SlotBounds{b.slot})) s.bounds.push_back(b);
    }
  }
  if (const std::optional<LastRun> run = runs.Get(fit)) {
    s.run = *run;
    if (s.run.method.size() > kMaxMethodBytes) s.run.method.resize(kMaxMethodBytes);
  }
  return s;
}

// A record's length after its own.
int32_t RecordBytes(const FitSettings &s, int32_t version) {
  uint64_t bytes = kRecordBytes + CArchive::StringBytes(s.run.method.size()) + 4 + 4;
  if (version >= kFormulaVersion) bytes += CArchive::StringBytes(s.formula.size());
  if (version >= kBoundsVersion) bytes += 4 + uint64_t{kBoundBytes} * s.bounds.size();
  return static_cast<int32_t>(bytes);
}

// Into a fit whose data is loaded; false when memory ran out.
bool Apply(const FitSettings &s, Cfit &fit, RunRecords &runs) {
  // A formula the fit refuses leaves it without one: the document drops it.
  if (auto *formula = dynamic_cast<Cformula *>(&fit); formula && !s.formula.empty())
    formula->SetFormula(s.formula.c_str());
  if (!fit.SetWeights(s.weights) || !fit.SetRange(s.lo, s.hi)) return false;
  fit.SetLMParm(s.maxIterations, s.tolerance);
  fit.SetErrorScaling(s.errors);
  // Bounds the fit's parameters do not hold, or that hold no value, are dropped.
  const int nParm = fit.GetnParm();
  for (int k = 0; nParm > 0 && k < fit.GetnExp() * nParm; ++k)
    fit.SetBounds(k / nParm, k % nParm, -std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity());
  for (const SlotBounds &b : s.bounds)
    if (nParm > 0) fit.SetBounds(b.slot / nParm, b.slot % nParm, b.lower, b.upper);
  // The record holds for the fit as the file has it, weights and range set.
  if (s.run.method.empty())
    runs.Forget(fit.name);
  else
    runs.Set(fit, s.run);
  return true;
}

// The next n bytes, checked to be there before anything is allocated.
std::string ReadPiece(CArchive &ar, std::size_t n) {
  ar.Require(n, 1);
  std::string bytes(n, '\0');
  ar.ReadBytes(bytes.data(), n);
  return bytes;
}

struct BlockContents {
  std::vector<FitSettings> fits;
  GraphSwitches switches;
};

// Reads the block's body; throws CArchiveException when it is damaged.
BlockContents ReadBody(CArchive &body) {
  const int32_t version = body.ReadInt(), nFit = body.ReadInt();
  if (version < kFirstVersion || nFit < 0) throw CArchiveException(CArchiveException::badFormat, 0);
  body.Require(static_cast<uint64_t>(nFit), 4 + kRecordBytes);
  std::vector<FitSettings> all(nFit);
  for (FitSettings &s : all) {
    const int32_t length = body.ReadInt();
    if (length < kRecordBytes) throw CArchiveException(CArchiveException::badFormat, 0);
    const std::string bytes = ReadPiece(body, static_cast<std::size_t>(length));
    CArchive record(bytes.data(), bytes.size());
    s.weights = record.ReadInt();
    s.lo = record.ReadDouble();
    s.hi = record.ReadDouble();
    s.maxIterations = record.ReadInt();
    s.tolerance = record.ReadDouble();
    if (version >= kRunVersion) {
      s.run.method = record.ReadString();
      s.run.result = record.ReadInt();
      if (s.run.method.size() > kMaxMethodBytes) s.run.method.resize(kMaxMethodBytes);
    }
    if (version >= kErrorsVersion) s.errors = record.ReadInt();
    if (version >= kFormulaVersion) s.formula = record.ReadString();
    if (version >= kBoundsVersion) {
      const int32_t n = record.ReadInt();
      if (n < 0) throw CArchiveException(CArchiveException::badFormat, 0);
      record.Require(static_cast<uint64_t>(n), kBoundBytes);
      s.bounds.resize(static_cast<std::size_t>(n));
      for (SlotBounds &b : s.bounds) {
        b.slot = record.ReadInt();
        b.lower = record.ReadDouble();
        b.upper = record.ReadDouble();
      }
    }
  }
  GraphSwitches switches;
  if (version >= 2) {
    switches.residuals = body.ReadInt();
    switches.band = body.ReadInt();
  }
  return {std::move(all), switches};
}

}  // namespace

void StoreFitSettings(CArchive &ar, Cpelkolib &fits, const RunRecords &runs,
                      const GraphSwitches &switches) {
  const int nFit = fits.GetnFit();
  std::vector<FitSettings> all;
  all.reserve(static_cast<std::size_t>(nFit));
  bool any = !(switches == GraphSwitches{});
  for (int i = 0; i < nFit; ++i) {
    all.push_back(SettingsOf(*fits.GetFit(i), runs));
    any = any || !(all.back() == FitSettings{});
  }
  if (!any) return;
  int32_t version = kErrorsVersion;
  for (const FitSettings &s : all) {
    if (!s.formula.empty()) version = std::max(version, kFormulaVersion);
    if (!s.bounds.empty()) version = kBoundsVersion;
  }
  int32_t length = 4 + 4 + kSwitchBytes;
  for (const FitSettings &s : all) length += 4 + RecordBytes(s, version);
  ar.WriteString(kTag);
  ar.WriteInt(length);
  ar.WriteInt(version);
  ar.WriteInt(nFit);
  for (const FitSettings &s : all) {
    ar.WriteInt(RecordBytes(s, version));
    ar.WriteInt(s.weights);
    ar.WriteDouble(s.lo);
    ar.WriteDouble(s.hi);
    ar.WriteInt(s.maxIterations);
    ar.WriteDouble(s.tolerance);
    ar.WriteString(s.run.method);
    ar.WriteInt(s.run.result);
    ar.WriteInt(s.errors);
    if (version >= kFormulaVersion) ar.WriteString(s.formula);
    if (version >= kBoundsVersion) {
      ar.WriteInt(static_cast<int32_t>(s.bounds.size()));
      for (const SlotBounds &b : s.bounds) {
        ar.WriteInt(b.slot);
        ar.WriteDouble(b.lower);
        ar.WriteDouble(b.upper);
      }
    }
  }
  ar.WriteInt(switches.residuals);
  ar.WriteInt(switches.band);
}

bool LoadFitSettings(CArchive &ar, Cpelkolib &fits, RunRecords &runs, GraphSwitches &switches,
                     std::vector<std::string> &warnings) {
  // The tag as a counted string; anything else after the legend is not ours.
  const std::string tag = static_cast<char>(kTag.size()) + std::string(kTag);
  const std::string_view ahead = ar.Ahead(tag.size());
  if (ahead.empty() || !std::string_view(tag).starts_with(ahead)) return true;
  BlockContents contents;
  try {
    if (!ar.ReadExpected(tag)) throw CArchiveException(CArchiveException::endOfFile, 0);
    const int32_t length = ar.ReadInt();
    if (length < 0) throw CArchiveException(CArchiveException::badFormat, 0);
    const std::string bytes = ReadPiece(ar, static_cast<std::size_t>(length));
    CArchive body(bytes.data(), bytes.size());
    contents = ReadBody(body);
  } catch (const CArchiveException &) {
    warnings.push_back(
        "The fit settings at the end of this file are damaged; weights, fit ranges, LM "
        "settings and the residual and band switches were not loaded.");
    return false;
  }
  const std::vector<FitSettings> &all = contents.fits;
  for (int i = 0; i < fits.GetnFit() && i < static_cast<int>(all.size()); ++i)
    if (!Apply(all[i], *fits.GetFit(i), runs)) throw std::bad_alloc();
  switches = contents.switches;
  return true;
}

void ClearFitSettings(Cpelkolib &fits, RunRecords &runs) {
  for (int i = 0; i < fits.GetnFit(); ++i)
    if (!Apply(FitSettings{}, *fits.GetFit(i), runs)) throw std::bad_alloc();
}
