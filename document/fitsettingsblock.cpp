#include "document/fitsettingsblock.h"

#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "document/archive.h"
#include "pelko/pelkolib.h"

namespace {

constexpr std::string_view kTag = "PELKOX";
// Version 2 appended the switches to the block; version 1 blocks still load.
constexpr int32_t kVersion = 2;
constexpr int32_t kFirstVersion = 1;
constexpr int32_t kSwitchBytes = 4 + 4;
constexpr int32_t kRecordBytes = 4 + 8 + 8 + 4 + 8;

struct FitSettings {
  int32_t weights = kWeightsNone;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  int32_t maxIterations = kLMMaxIterationsDefault;
  double tolerance = kLMToleranceDefault;

  bool operator==(const FitSettings &) const = default;
};

FitSettings SettingsOf(Cfit &fit) {
  FitSettings s;
  s.weights = fit.GetWeights();
  fit.GetRange(&s.lo, &s.hi);
  int maxIterations = 0;
  fit.GetLMParm(&maxIterations, &s.tolerance);
  s.maxIterations = maxIterations;
  return s;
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
  }
  GraphSwitches switches;
  if (version >= 2) {
    switches.residuals = body.ReadInt();
    switches.band = body.ReadInt();
  }
  return {std::move(all), switches};
}

}  // namespace

void StoreFitSettings(CArchive &ar, Cpelkolib &fits, const GraphSwitches &switches) {
  const int nFit = fits.GetnFit();
  bool any = !(switches == GraphSwitches{});
  for (int i = 0; i < nFit && !any; ++i) any = !(SettingsOf(*fits.GetFit(i)) == FitSettings{});
  if (!any) return;
  ar.WriteString(kTag);
  ar.WriteInt(4 + 4 + nFit * (4 + kRecordBytes) + kSwitchBytes);
  ar.WriteInt(kVersion);
  ar.WriteInt(nFit);
  for (int i = 0; i < nFit; ++i) {
    const FitSettings s = SettingsOf(*fits.GetFit(i));
    ar.WriteInt(kRecordBytes);
    ar.WriteInt(s.weights);
    ar.WriteDouble(s.lo);
    ar.WriteDouble(s.hi);
    ar.WriteInt(s.maxIterations);
    ar.WriteDouble(s.tolerance);
  }
  ar.WriteInt(switches.residuals);
  ar.WriteInt(switches.band);
}

void LoadFitSettings(CArchive &ar, Cpelkolib &fits, GraphSwitches &switches,
                     std::vector<std::string> &warnings) {
  // The tag as a counted string; anything else after the legend is not ours.
  const std::string tag = static_cast<char>(kTag.size()) + std::string(kTag);
  if (!ar.ReadExpected(tag)) return;
  BlockContents contents;
  try {
    const int32_t length = ar.ReadInt();
    if (length < 0) throw CArchiveException(CArchiveException::badFormat, 0);
    const std::string bytes = ReadPiece(ar, static_cast<std::size_t>(length));
    CArchive body(bytes.data(), bytes.size());
    contents = ReadBody(body);
  } catch (const CArchiveException &) {
    warnings.push_back(
        "The fit settings at the end of this file are damaged; weights, fit ranges, LM "
        "settings and the residual and band switches were not loaded.");
    return;
  }
  const std::vector<FitSettings> &all = contents.fits;
  for (int i = 0; i < fits.GetnFit() && i < static_cast<int>(all.size()); ++i) {
    Cfit *fit = fits.GetFit(i);
    const FitSettings &s = all[i];
    if (!fit->SetWeights(s.weights) || !fit->SetRange(s.lo, s.hi)) throw std::bad_alloc();
    fit->SetLMParm(s.maxIterations, s.tolerance);
  }
  switches = contents.switches;
}
