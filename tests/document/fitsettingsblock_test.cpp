// The per-fit settings block after the legend: written only when needed,
// read when present, skipped by readers that do not know it or its later
// fields, and ignored with a message when damaged or followed by more.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/pelkodoc.h"
#include "tests/document/bytes.h"
#include "tests/document/savedbytes.h"
#include "tests/support/nonfinite.h"

namespace {

const char *const damaged =
    "The fit settings at the end of this file are damaged; weights, fit ranges, LM settings and "
    "the residual and band switches were not loaded.";

// Two fits with data and error bars, their settings as a new fit has them.
void FillTwoFits(CpelkoDoc &doc) {
  for (const char *name : {"A", "B"}) {
    Cfit *fit = doc.fitlib->AddFit(name, "Gauss");
    for (double p : {1.0, 2.0, 0.5}) fit->AddParm(p, 0);
    for (int k = 0; k < 5; ++k) fit->AddData(k, k * k, k * k - 0.5, k * k + 0.5);
  }
  doc.nLegendItem = 1;
  doc.legendItem[0] = {1, 0, "B"};
}

Bytes Record(int32_t weights, double lo, double hi, int32_t maxIterations, double tolerance) {
  return Bytes().I32(32).I32(weights).F64(lo).F64(hi).I32(maxIterations).F64(tolerance);
}

// A record from version 3 on: the first version's fields, then the last
// run's method and result.
Bytes RunRecord(int32_t weights, double lo, double hi, int32_t maxIterations, double tolerance,
                const std::string &method = "", int32_t result = 0) {
  const int32_t length = 32 + 1 + static_cast<int32_t>(method.size()) + 4;
  return Bytes()
      .I32(length)
      .I32(weights)
      .F64(lo)
      .F64(hi)
      .I32(maxIterations)
      .F64(tolerance)
      .Str(method)
      .I32(result);
}

// A record as this version writes it: a version 3 record, then how the
// standard errors are scaled.
Bytes Current(const Bytes &record3, int32_t errors = kErrorsScaled) {
  Bytes record = record3;
  record.data.replace(0, 4, Bytes().I32(static_cast<int32_t>(record3.data.size()) - 4 + 4).data);
  return record.I32(errors);
}

// A record of version 6 on: a version 4 record, a formula (none), then the
// bounds as given (their count and entries, and anything a later version
// appends).
Bytes Sixth(const Bytes &record4, const Bytes &bounds) {
  Bytes record = record4;
  record.Str("").Append(bounds);
  record.data.replace(0, 4, Bytes().I32(static_cast<int32_t>(record.data.size()) - 4).data);
  return record;
}

Bytes Block(int32_t version, const std::vector<Bytes> &records, const Bytes &later = Bytes()) {
  Bytes body;
  body.I32(version).I32(static_cast<int32_t>(records.size()));
  for (const Bytes &r : records) body.Append(r);
  body.Append(later);
  return Bytes().Str("PELKOX").I32(static_cast<int32_t>(body.data.size())).Append(body);
}

Bytes Switches(int32_t residuals, int32_t band) { return Bytes().I32(residuals).I32(band); }

const Bytes kDefaultRecord = Record(0, -inf, inf, 1000, 1e-10);
const Bytes kChangedRecord = Record(1, 2.0, inf, 50, 1e-8);
const Bytes kDefaultRecord3 = RunRecord(0, -inf, inf, 1000, 1e-10);
const Bytes kChangedRecord3 = RunRecord(1, 2.0, inf, 50, 1e-8);
const Bytes kDefaultRecord4 = Current(kDefaultRecord3);
const Bytes kChangedRecord4 = Current(kChangedRecord3);

void ExpectDefaults(Cfit *fit) {
  double lo = 0, hi = 0, tol = 0;
  int iterations = 0;
  fit->GetRange(&lo, &hi);
  fit->GetLMParm(&iterations, &tol);
  EXPECT_EQ(fit->GetWeights(), kWeightsNone);
  EXPECT_EQ(lo, -inf);
  EXPECT_EQ(hi, inf);
  EXPECT_EQ(iterations, kLMMaxIterationsDefault);
  EXPECT_EQ(tol, kLMToleranceDefault);
}

void ExpectChanged(Cfit *fit) {
  double lo = 0, hi = 0, tol = 0;
  int iterations = 0;
  fit->GetRange(&lo, &hi);
  fit->GetLMParm(&iterations, &tol);
  EXPECT_EQ(fit->GetWeights(), kWeightsBars);
  EXPECT_EQ(lo, 2.0);
  EXPECT_EQ(hi, inf);
  EXPECT_EQ(iterations, 50);
  EXPECT_EQ(tol, 1e-8);
  EXPECT_EQ(fit->GetnUsed(), 3);
}

// Loads bytes into doc, which takes them without a message, fit A at its
// defaults, B with the changed settings, and the switches as given.
void ExpectLoadsChanged(CpelkoDoc &doc, const std::string &bytes, int32_t residuals, int32_t band) {
  const LoadReport report = doc.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  ExpectDefaults(doc.fitlib->GetFit(0));
  ExpectChanged(doc.fitlib->GetFit(1));
  EXPECT_EQ(doc.showResiduals, residuals);
  EXPECT_EQ(doc.showBand, band);
}

class FitSettingsBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTwoFits(plain);
    old = Saved(plain);
  }
  CpelkoDoc plain;
  std::string old;  // the file as a document without the new settings writes it
};

TEST_F(FitSettingsBlock, SettingsAtTheirDefaultsWriteTheFileAsBefore) {
  CpelkoDoc doc;
  FillTwoFits(doc);
  Cfit *fit = doc.fitlib->GetFit(1);
  fit->SetWeights(kWeightsBars);
  fit->SetRange(1, 2);
  fit->SetLMParm(5, 1e-3);
  fit->SetWeights(kWeightsNone);
  fit->SetRange(-inf, inf);
  fit->SetLMParm(kLMMaxIterationsDefault, kLMToleranceDefault);
  doc.showResiduals = doc.showBand = 1;
  doc.showResiduals = doc.showBand = 0;
  EXPECT_EQ(Saved(doc), old);
}

TEST_F(FitSettingsBlock, ChangedSettingsFollowTheLegendAndComeBack) {
  CpelkoDoc doc;
  FillTwoFits(doc);
  Cfit *fit = doc.fitlib->GetFit(1);
  fit->SetWeights(kWeightsBars);
  fit->SetRange(2.0, std::nan(""));
  fit->SetLMParm(50, 1e-8);
  const std::string bytes = Saved(doc);
  EXPECT_EQ(bytes, old + Block(4, {kDefaultRecord4, kChangedRecord4}, Switches(0, 0)).data);

  CpelkoDoc back;
  ExpectLoadsChanged(back, bytes, 0, 0);
  EXPECT_EQ(Saved(back), bytes);
}

// Poisson weights are the record's weights 2, in the block of today;
// they come back as they went.
TEST_F(FitSettingsBlock, PoissonWeightsComeBack) {
  CpelkoDoc doc;
  FillTwoFits(doc);
  doc.fitlib->GetFit(1)->SetWeights(kWeightsPoisson);
  const std::string bytes = Saved(doc);
  EXPECT_EQ(bytes, old + Block(4, {kDefaultRecord4, Current(RunRecord(2, -inf, inf, 1000, 1e-10))},
                               Switches(0, 0))
                             .data);
  CpelkoDoc back;
  const LoadReport report = back.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  EXPECT_EQ(back.fitlib->GetFit(1)->GetWeights(), kWeightsPoisson);
  EXPECT_EQ(back.fitlib->GetFit(0)->GetWeights(), kWeightsNone);
  EXPECT_EQ(Saved(back), bytes);
}

// Absolute standard errors are the record's last field from version 4 on;
// a fit of an earlier block has them scaled.
TEST_F(FitSettingsBlock, AbsoluteErrorsComeBack) {
  CpelkoDoc doc;
  FillTwoFits(doc);
  doc.fitlib->GetFit(1)->SetErrorScaling(kErrorsAbsolute);
  const std::string bytes = Saved(doc);
  EXPECT_EQ(bytes, old + Block(4, {kDefaultRecord4, Current(kDefaultRecord3, kErrorsAbsolute)},
                               Switches(0, 0))
                             .data);
  CpelkoDoc back;
  ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), bytes.size()).ok);
  EXPECT_EQ(back.fitlib->GetFit(0)->GetErrorScaling(), kErrorsScaled);
  EXPECT_EQ(back.fitlib->GetFit(1)->GetErrorScaling(), kErrorsAbsolute);
  EXPECT_EQ(Saved(back), bytes);

  const std::string third = old + Block(3, {kChangedRecord3, kChangedRecord3}, Switches(0, 0)).data;
  CpelkoDoc earlier;
  ASSERT_TRUE(earlier.LoadFromBuffer(third.data(), third.size()).ok);
  EXPECT_EQ(earlier.fitlib->GetFit(1)->GetErrorScaling(), kErrorsScaled);
  ExpectChanged(earlier.fitlib->GetFit(1));
}

struct SwitchCase {
  const char *name;
  int32_t residuals, band;
  bool changedFit;  // fit B's settings changed too
};

class SwitchRoundTrip : public FitSettingsBlock,
                        public ::testing::WithParamInterface<SwitchCase> {};

// A switch that is on writes the block even when every fit keeps its
// defaults, and a document opens with its switches as they were saved.
TEST_P(SwitchRoundTrip, SwitchesOnWriteTheBlockAndOpenOn) {
  const SwitchCase &c = GetParam();
  CpelkoDoc doc;
  FillTwoFits(doc);
  if (c.changedFit) {
    doc.fitlib->GetFit(1)->SetWeights(kWeightsBars);
    doc.fitlib->GetFit(1)->SetRange(2.0, inf);
    doc.fitlib->GetFit(1)->SetLMParm(50, 1e-8);
  }
  doc.showResiduals = c.residuals;
  doc.showBand = c.band;
  const std::string bytes = Saved(doc);
  const Bytes second = c.changedFit ? kChangedRecord4 : kDefaultRecord4;
  EXPECT_EQ(bytes, old + Block(4, {kDefaultRecord4, second}, Switches(c.residuals, c.band)).data);

  CpelkoDoc back;
  back.showResiduals = back.showBand = 1;  // an open replaces what was shown
  ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), bytes.size()).ok);
  EXPECT_EQ(back.showResiduals, c.residuals);
  EXPECT_EQ(back.showBand, c.band);
  if (c.changedFit) ExpectChanged(back.fitlib->GetFit(1));
  EXPECT_EQ(Saved(back), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchRoundTrip,
                         ::testing::Values(SwitchCase{"residuals", 1, 0, false},
                                           SwitchCase{"band", 0, 1, false},
                                           SwitchCase{"bothWithChangedFit", 1, 1, true},
                                           SwitchCase{"noneWithChangedFit", 0, 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A block of the first version, without switches, still loads its fit
// settings; the switches are then off.
TEST_F(FitSettingsBlock, AFirstVersionBlockLoadsWithTheSwitchesOff) {
  const std::string bytes = old + Block(1, {kDefaultRecord, kChangedRecord}).data;
  CpelkoDoc doc;
  doc.showResiduals = doc.showBand = 1;
  ExpectLoadsChanged(doc, bytes, 0, 0);
}

// A reader that stops after the legend sees the file as it was; this one
// reads an old file with every setting at its default.
TEST_F(FitSettingsBlock, OldFilesLoadWithDefaults) {
  CpelkoDoc doc;
  const LoadReport report = doc.LoadFromBuffer(old.data(), old.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  EXPECT_FALSE(doc.IsDamaged());
  for (int i = 0; i < 2; ++i) ExpectDefaults(doc.fitlib->GetFit(i));
  EXPECT_EQ(Saved(doc), old);
}

// A document ends at the legend or at the block's stated end: bytes after
// either are left of a damaged file, which loads what it can and says how
// much it left out.
TEST_F(FitSettingsBlock, BytesAfterTheLastPartAreADamagedFile) {
  const std::string block = Block(1, {kDefaultRecord, kChangedRecord}).data;
  const struct {
    const char *name;
    std::string bytes;
    std::string message;
    bool changed;
  } cases[] = {
      {"otherBytesAfterTheLegend", old + "\x05OTHER and more",
       "This file is damaged. 15 bytes after the end of its document were not loaded.", false},
      {"anotherTag", old + "\x06PELKOY" + block,
       "This file is damaged. " + std::to_string(7 + block.size()) +
           " bytes after the end of its document were not loaded.",
       false},
      {"oneByteAfterTheBlock", old + block + "x",
       "This file is damaged. 1 byte after the end of its document was not loaded.", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CpelkoDoc doc;
    const LoadReport report = doc.LoadFromBuffer(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(doc.IsDamaged());
    ASSERT_EQ(doc.fitlib->GetnFit(), 2);
    EXPECT_EQ(doc.fitlib->GetFit(1)->GetnData(), 5);
    EXPECT_EQ(doc.nLegendItem, 1);
    ExpectDefaults(doc.fitlib->GetFit(0));
    if (c.changed)
      ExpectChanged(doc.fitlib->GetFit(1));
    else
      ExpectDefaults(doc.fitlib->GetFit(1));
  }
}

TEST_F(FitSettingsBlock, LaterFieldsAreSkippedByTheirLengths) {
  // A version 4 record with a fit's formula (none) and bounds (none), as
  // version 6 has them, then what a later version may append.
  const auto later = [](const Bytes &record4, const Bytes &appended) {
    return Sixth(record4, Bytes().I32(0).Append(appended));
  };
  const std::string bytes =
      old + Block(7,
                  {later(kDefaultRecord4, Bytes()), later(kChangedRecord4, Bytes().F64(7.5).I32(3)),
                   later(kChangedRecord4, Bytes())},
                  Switches(0, 1).I32(99).Str("later"))
                .data;
  CpelkoDoc doc;
  ExpectLoadsChanged(doc, bytes, 0, 1);
}

// How each fit's last run ended goes with the document, whatever the
// result's code; a block of an earlier version has no runs, and a fit
// changed since its run writes none.
TEST_F(FitSettingsBlock, TheLastRunOfEachFitComesBack) {
  const struct {
    const char *name;
    LastRun run;
  } cases[] = {{"stopped", {"cg", kFitStopped}},
               {"finished", {"lm", kFitFinished}},
               {"failed", {"sa", kFitFailed}},
               {"unknownResult", {"lm", 77}},
               {"negativeResult", {"sa", -5}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CpelkoDoc doc;
    FillTwoFits(doc);
    doc.runRecords.Set(*doc.fitlib->GetFit(1), c.run);
    const std::string bytes = Saved(doc);
    EXPECT_EQ(bytes, old + Block(4,
                                 {kDefaultRecord4, Current(RunRecord(0, -inf, inf, 1000, 1e-10,
                                                                     c.run.method, c.run.result))},
                                 Switches(0, 0))
                               .data);
    CpelkoDoc back;
    ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), bytes.size()).ok);
    EXPECT_EQ(back.runRecords.Get(*back.fitlib->GetFit(0)), std::nullopt);
    EXPECT_EQ(back.runRecords.Get(*back.fitlib->GetFit(1)), c.run);
    EXPECT_EQ(Saved(back), bytes);

    doc.fitlib->GetFit(1)->UpdateParm(0, 0, 1.5, 0);
    EXPECT_EQ(Saved(doc).size(), old.size()) << "a fit changed since its run claims none";
  }
  // Weights and range are set before the record is taken: it holds for the
  // fit as loaded.
  CpelkoDoc doc;
  FillTwoFits(doc);
  Cfit *fit = doc.fitlib->GetFit(1);
  fit->SetWeights(kWeightsBars);
  fit->SetRange(2.0, inf);
  doc.runRecords.Set(*fit, {"lm", kFitStopped});
  const std::string bytes = Saved(doc);
  CpelkoDoc back;
  ASSERT_TRUE(back.LoadFromBuffer(bytes.data(), bytes.size()).ok);
  EXPECT_EQ(back.runRecords.Get(*back.fitlib->GetFit(1)), (LastRun{"lm", kFitStopped}));

  for (int version : {1, 2}) {
    const std::string earlier = old + Block(version, {kDefaultRecord, kChangedRecord},
                                            version == 2 ? Switches(0, 0) : Bytes())
                                          .data;
    CpelkoDoc loaded;
    ExpectLoadsChanged(loaded, earlier, 0, 0);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(loaded.runRecords.Get(*loaded.fitlib->GetFit(i)), std::nullopt);
  }
}

struct DamagedBlockCase {
  const char *name;
  std::string block;
};

class DamagedBlock : public FitSettingsBlock,
                     public ::testing::WithParamInterface<DamagedBlockCase> {};

TEST_P(DamagedBlock, IsIgnoredWithAMessageAndTheRestLoads) {
  const std::string bytes = old + GetParam().block;
  CpelkoDoc doc;
  const LoadReport report = doc.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.Messages(), std::vector<std::string>{damaged});
  EXPECT_TRUE(doc.IsDamaged());
  ASSERT_EQ(doc.fitlib->GetnFit(), 2);
  EXPECT_EQ(doc.fitlib->GetFit(1)->GetnData(), 5);
  EXPECT_EQ(doc.nLegendItem, 1);
  for (int i = 0; i < 2; ++i) ExpectDefaults(doc.fitlib->GetFit(i));
}

const std::string kGood = Block(1, {kChangedRecord, kChangedRecord}).data;

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBlock,
    ::testing::Values(
        DamagedBlockCase{"cutInTheTag", kGood.substr(0, 4)},
        DamagedBlockCase{"cutAfterTheTag", kGood.substr(0, 7)},
        DamagedBlockCase{"cutShort", kGood.substr(0, kGood.size() - 3)},
        DamagedBlockCase{"noLength", kGood.substr(0, 9)},
        DamagedBlockCase{"negativeLength", Bytes().Str("PELKOX").I32(-4).I32(1).data},
        DamagedBlockCase{"versionZero", Block(0, {kChangedRecord}).data},
        DamagedBlockCase{"switchesCutShort",
                         Block(2, {kChangedRecord, kChangedRecord}, Bytes().I32(1)).data},
        DamagedBlockCase{"negativeFitCount", Bytes().Str("PELKOX").I32(8).I32(1).I32(-1).data},
        DamagedBlockCase{
            "fitCountBeyondTheBlock",
            Bytes().Str("PELKOX").I32(8 + 36).I32(1).I32(1000).Append(kChangedRecord).data},
        DamagedBlockCase{"recordTooShort",
                         Block(1, {kChangedRecord, Bytes().I32(12).I32(1).F64(2.0)}).data},
        DamagedBlockCase{"thirdVersionRecordWithoutItsRun",
                         Block(3, {kChangedRecord3, kChangedRecord}, Switches(0, 0)).data},
        DamagedBlockCase{"fourthVersionRecordWithoutItsErrors",
                         Block(4, {kChangedRecord4, kChangedRecord3}, Switches(0, 0)).data},
        DamagedBlockCase{"negativeBoundCount",
                         Block(6, {Sixth(kChangedRecord4, Bytes().I32(-1))}, Switches(0, 0)).data},
        DamagedBlockCase{
            "boundsBeyondTheRecord",
            Block(6, {Sixth(kChangedRecord4, Bytes().I32(2).I32(1).F64(0).F64(1))}, Switches(0, 0))
                .data},
        DamagedBlockCase{"methodBeyondTheRecord",
                         Block(3, {kChangedRecord3, Record(1, 2.0, inf, 50, 1e-8).Str("lm").I32(1)},
                               Switches(0, 0))
                             .data},
        DamagedBlockCase{
            "recordBeyondTheBlock",
            Block(1, {kChangedRecord, Bytes().I32(1000).Append(kChangedRecord)}).data}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Bounds of each fit's parameters reopen as they were saved, and save to the
// same bytes; they drop none of the other settings.
TEST_F(FitSettingsBlock, BoundsReopenAsSaved) {
  CpelkoDoc doc;
  FillTwoFits(doc);
  Cfit *b = doc.fitlib->GetFit(1);
  b->SetWeights(kWeightsBars);
  ASSERT_EQ(b->SetBounds(0, 2, 0.25, 1.5), 1);
  ASSERT_EQ(b->SetBounds(0, 0, -inf, 3), 1);
  const std::string bytes = Saved(doc);
  CpelkoDoc again;
  const LoadReport report = again.LoadFromBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(report.ok);
  EXPECT_TRUE(report.Messages().empty());
  for (int f = 0; f < 2; ++f) {
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(std::to_string(f) + "." + std::to_string(j));
      double lo[2] = {0, 0}, hi[2] = {0, 0};
      doc.fitlib->GetFit(f)->GetBounds(0, j, &lo[0], &hi[0]);
      again.fitlib->GetFit(f)->GetBounds(0, j, &lo[1], &hi[1]);
      EXPECT_EQ(lo[1], lo[0]);
      EXPECT_EQ(hi[1], hi[0]);
    }
  }
  EXPECT_EQ(again.fitlib->GetFit(1)->GetWeights(), kWeightsBars);
  EXPECT_EQ(Saved(again), bytes);
  // Without bounds the file is as before them.
  ASSERT_EQ(b->SetBounds(0, 2, -inf, inf), 1);
  ASSERT_EQ(b->SetBounds(0, 0, -inf, inf), 1);
  b->SetWeights(kWeightsNone);
  EXPECT_EQ(Saved(doc), old);
}

}  // namespace
